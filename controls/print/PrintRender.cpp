/*
 * Turns a template and its data into placed lines, then into ink. LayOut gives the device its
 * paper and calls Paginate, which fixes scale_ and fills pages_ with line numbers, positions and
 * evaluation contexts; PaintPage only reads these, so it draws nothing before pagination has run.
 * Cell texts are evaluated during painting from the context stored with each placed line, which
 * gives the same cell a different page number or running sum in each place. Lines are placed in
 * unscaled template pixels: the page size is divided by scale_ first, and the painter is scaled by
 * it afterwards.
 */
#include "controls/print/PrintRender.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRectF>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// Names match in any letter case; an empty or unknown name falls through to A4.
QPageSize PageSizeOf(const QString& paper)
{
    if (paper.compare(QStringLiteral("A5"), Qt::CaseInsensitive) == 0)
        return QPageSize(QPageSize::A5);
    if (paper.compare(QStringLiteral("B5"), Qt::CaseInsensitive) == 0)
        return QPageSize(QPageSize::B5);
    if (paper.compare(QStringLiteral("Letter"), Qt::CaseInsensitive) == 0)
        return QPageSize(QPageSize::Letter);
    return QPageSize(QPageSize::A4);
}

// Left and vertically centred are the fallbacks for values not tested here.
Qt::Alignment AlignmentOf(const TReportCell& c)
{
    Qt::Alignment a = c.HAlign == THAlign::Center  ? Qt::AlignHCenter
                    : c.HAlign == THAlign::Right   ? Qt::AlignRight
                                                   : Qt::AlignLeft;
    a |= c.VAlign == TVAlign::Top ? Qt::AlignTop : c.VAlign == TVAlign::Bottom ? Qt::AlignBottom
                                                                             : Qt::AlignVCenter;
    return a;
}

QPen SidePen(const TFrameSide& side)
{
    QPen pen(side.Color);
    // A side of width 2 gives a pen of 1.5 units, which the painter's scale enlarges with the rest
    // of the page.
    pen.setWidthF(side.Width * 0.75);
    pen.setStyle(side.Style == TPenStyle::psDot ? Qt::DotLine : Qt::SolidLine);
    return pen;
}

// A template names the font it was designed with, often a Windows Chinese font (宋体) that is not
// installed here. Such text prints in the system's Chinese font, which holds the Latin letters and
// digits too, as 宋体 does: otherwise the font matcher takes a Latin default and falls back to the
// Chinese font for every Chinese character, and each printed document embeds both fonts.
QFont CellFont(const TCellFont& spec)
{
    QFont font;
    font.setFamilies({spec.Family, QStringLiteral("WenQuanYi Micro Hei")});
    // Points become pixels at 96 per inch: 9 pt gives 12, 10.5 pt gives 14. A pixel size follows
    // the painter's scale, while a point size would be converted by the device's resolution as
    // well. Qt rejects a pixel size of zero or less, hence the minimum of 1.
    font.setPixelSize(qMax(1, int(std::lround(spec.Size * 96.0 / 72.0))));
    font.setBold(spec.Bold);
    font.setItalic(spec.Italic);
    return font;
}

}  // namespace

// What painting one page keeps from cell to cell. The frame lines are gathered by pen and drawn
// once per pen after the cells: a page of a voucher has hundreds of sides in a few pens, and each
// separate line would cost the printer (and the PDF) a pen change of its own. The font changes
// only where a cell's font differs from the one before.
class TPageInk {
public:
    // The remembered font holds only while nothing else sets the painter's font, so cells must set
    // theirs through here. PaintPage starts each page with new ink because its restore() discards
    // the font.
    void UseFont(QPainter& painter, const TCellFont& font)
    {
        if (font_ && *font_ == font)
            return;
        painter.setFont(CellFont(font));
        font_ = font;
    }
    void AddSide(const TFrameSide& side, QPointF a, QPointF b)
    {
        // A zero width must not reach the pen: Qt draws it as a cosmetic line one device pixel
        // wide, not as nothing.
        if (side.Style == TPenStyle::psNone || side.Width <= 0)
            return;
        // Groups stay in the order their pens were first seen, which is also the order they are
        // drawn in, so a later pen covers an earlier one where they cross.
        for (Group& group : groups_)
            if (group.Side == side) {
                group.Lines.append(QLineF(a, b));
                return;
            }
        groups_.append({side, {QLineF(a, b)}});
    }
    // Must run while the page scale is still on the painter, because the lines were gathered in
    // template pixels. Coming after the cells, it also keeps a neighbour's background from
    // covering a line.
    void DrawFrames(QPainter& painter) const
    {
        for (const Group& group : groups_) {
            painter.setPen(SidePen(group.Side));
            painter.drawLines(group.Lines);
        }
    }

private:
    struct Group {
        TFrameSide Side;
        QList<QLineF> Lines;
    };
    QList<Group> groups_;
    std::optional<TCellFont> font_;
};

namespace {

// Code 39: every character is five bars and four spaces, three of them wide. A character is
// found by its group (which space is wide) and by the two wide bars of its place in the group.
const char* const kCode39Groups[4] = {"1234567890", "ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ-. *"};
// The space is counted from 0, so the 2 for letters A to J puts it after the third bar.
const int kCode39WideSpace[4] = {1, 2, 3, 0};
// Indexed by the place in the group, so the order must match the strings above: 1, A, K and U all
// take "10001".
const char* const kCode39Bars[10] = {"10001", "01001", "11000", "00101", "10100",
                                     "01100", "00011", "10010", "01010", "00110"};

// Nine element widths (1 narrow, 3 wide) of a character; empty when it has no code.
QList<int> Code39Elements(QChar ch)
{
    const char c = char(ch.toUpper().toLatin1());
    for (int g = 0; g < 4; ++g) {
        // toLatin1 gives 0 for a character outside Latin-1, and strchr would find that 0 at the
        // string's end, yielding index 10, past the last bar pattern.
        const char* p = c ? std::strchr(kCode39Groups[g], c) : nullptr;
        if (!p)
            continue;
        const char* bars = kCode39Bars[p - kCode39Groups[g]];
        QList<int> e;
        // Bars and spaces alternate, starting and ending with a bar. A has bars 10001 and wide
        // space 2, giving 3 1 1 1 1 3 1 1 3, 15 units in all.
        for (int i = 0; i < 5; ++i) {
            e.append(bars[i] == '1' ? 3 : 1);
            if (i < 4)
                e.append(i == kCode39WideSpace[g] ? 3 : 1);
        }
        return e;
    }
    return {};
}

}  // namespace

void PaintCode39(QPainter& painter, const QRectF& rect, const QString& text)
{
    QList<int> elements;
    // The asterisks are the start and stop marks a scanner needs; the caption below the bars uses
    // the plain text.
    const QString coded = QLatin1Char('*') + text + QLatin1Char('*');
    for (QChar ch : coded) {
        const QList<int> e = Code39Elements(ch);
        if (e.isEmpty())
            continue;
        elements += e;
        elements.append(1);  // the gap between characters
    }
    int units = 0;
    for (int w : elements)
        units += w;
    if (units == 0)
        return;
    const double textHeight = qMin(rect.height() / 4, 14.0);
    const QRectF bars(rect.left() + 2, rect.top() + 2, rect.width() - 4,
                      rect.height() - textHeight - 4);
    // The code is stretched to fill the width. A character takes 15 units plus 1 for its gap, so
    // "A" with its two asterisks makes 48 units, and a rectangle 100 wide leaves 96 for them: 2
    // per unit.
    const double unit = bars.width() / units;
    double x = bars.left();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (int i = 0; i < elements.size(); ++i) {
        const double w = elements[i] * unit;
        // A character and its gap take ten elements, so even places are bars and odd ones are
        // spaces or the gap. This holds only while the gap is appended after each character.
        if (i % 10 % 2 == 0 && i % 10 != 9)
            painter.drawRect(QRectF(x, bars.top(), w, bars.height()));
        x += w;
    }
    // The caption needs a pen again, and the black fill must not stay on the painter for what is
    // drawn next.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(rect.left(), bars.bottom(), rect.width(), textHeight + 2),
                     Qt::AlignCenter, text);
}

// Both arguments are kept by reference and must outlive the renderer.
TReportRenderer::TReportRenderer(const TReportDocument& doc, const TPrintDataList& data)
    : doc_(doc), data_(data)
{
}

QString TReportRenderer::FormatNumber(double value)
{
    // The tolerance absorbs binary rounding: 0.1 + 0.2 counts as whole hundredths and prints 0.30.
    // A value such as 1.23456 fails the test, becomes "1.234560" and then loses its trailing zero.
    if (std::fabs(value * 100 - std::round(value * 100)) < 1e-6)
        return QString::number(value, 'f', 2);
    QString s = QString::number(value, 'f', 6);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    return s;
}

int TReportRenderer::DetailRowCount() const
{
    const TDataPacket* ds = data_.Find(doc_.DetailDataSet);
    return ds ? int(ds->Rows.size()) : 0;
}

QVariant TReportRenderer::FieldValue(const TFieldRef& ref, int record) const
{
    const TDataPacket* ds = data_.Find(ref.DataSet);
    const int f = data_.FieldIndex(ref.DataSet, ref.Field);
    if (!ds || f < 0 || ds->Rows.isEmpty())
        return {};
    // Only the detail dataset moves with the record. Other datasets, and detail fields outside the
    // detail band where the record is -1, read their first row.
    const bool detail = ref.DataSet.compare(doc_.DetailDataSet, Qt::CaseInsensitive) == 0;
    const int row = detail && record >= 0 ? record : 0;
    if (row >= ds->Rows.size())
        return {};
    return ds->Rows[row].value(f);
}

double TReportRenderer::SumValue(const QString& sumSet, const TFieldRef& ref, int printedRows) const
{
    const TDataPacket* ds = data_.Find(ref.DataSet);
    const int f = data_.FieldIndex(ref.DataSet, ref.Field);
    if (!ds || f < 0)
        return 0;
    // The sum is a running one only when both the sum's set and the field's set are the detail;
    // otherwise the whole dataset is added up. With 25 records at 10 a page, a footer on page 2
    // sums the first 20, not just that page's 10.
    const bool detail = sumSet.compare(doc_.DetailDataSet, Qt::CaseInsensitive) == 0
                        && ref.DataSet.compare(doc_.DetailDataSet, Qt::CaseInsensitive) == 0;
    const int rows = detail ? qMin(printedRows, int(ds->Rows.size())) : int(ds->Rows.size());
    double sum = 0;
    for (int r = 0; r < rows; ++r)
        sum += ds->Rows[r].value(f).toDouble();
    return sum;
}

QString TReportRenderer::CellValue(const TReportCell& cell, const TPrintContext& context) const
{
    const TCellExpression e = ParseCellText(cell.Text);
    switch (e.kind) {
    case TCellExpression::PageNumber:
        return QString::number(context.Page);
    case TCellExpression::PageCount:
        return QString::number(context.PageCount);
    case TCellExpression::Sum:
        return FormatNumber(SumValue(e.SumSet, e.Ref, context.PrintedRows));
    case TCellExpression::Field: {
        const QVariant v = FieldValue(e.Ref, context.Record);
        if (v.isNull())
            return {};
        const TDataPacket* ds = data_.Find(e.Ref.DataSet);
        // The lookups need no check here: FieldValue returns a non-null value only when the
        // dataset and the field both exist.
        const TFieldType type = ds->Fields[data_.FieldIndex(e.Ref.DataSet, e.Ref.Field)].DataType;
        if (type == TFieldType::ftFloat)
            return FormatNumber(v.toDouble());
        if (type == TFieldType::ftBlob)
            return {};
        return v.toString();
    }
    case TCellExpression::Literal:
        break;
    }
    return e.Text;
}

QStringList TReportRenderer::UnboundFields() const
{
    QStringList unbound;
    for (const TFieldRef& ref : doc_.FieldRefs()) {
        const QString name = ref.DataSet + QLatin1Char('.') + ref.Field;
        if (data_.FieldIndex(ref.DataSet, ref.Field) < 0 && !unbound.contains(name))
            unbound.append(name);
    }
    return unbound;
}

double TReportRenderer::SpanHeight(int line, int span) const
{
    double h = 0;
    // A span reaching past the last line of the template is cut off there.
    for (int l = line; l < line + span && l < doc_.Lines.size(); ++l)
        h += doc_.Lines[l].Height;
    return h;
}

// Moves the caller's y past the placed lines, so successive calls stack downwards. Each line gets
// its own copy of the context, whose page numbers Paginate fills in later.
void TReportRenderer::PlaceLines(QList<Placed>& page, const QList<int>& lines, double x, double& y,
                                 const TPrintContext& context) const
{
    for (int l : lines) {
        page.append({l, x, y, context});
        y += doc_.Lines[l].Height;
    }
}

void TReportRenderer::Paginate(double pageWidth, double pageHeight)
{
    pages_.clear();
    // Starting from 1 keeps the division below defined for a template without lines or width.
    int widest = 1;
    for (const TReportLine& line : doc_.Lines)
        widest = qMax(widest, line.Width());
    // A template 1000 wide on a page of 800 gets scale 0.8, and a page height of 1000 then has
    // room for 1250 template pixels.
    scale_ = widest > pageWidth ? pageWidth / widest : 1.0;
    // A fixed number of rows must fit whatever their height, because PaginateList then counts rows
    // and does not measure them. The smaller of the two scales satisfies both width and height.
    if (doc_.Layout == TLayoutStyle::List && doc_.RowsPerPage > 0)
        scale_ = qMin(scale_, pageHeight / FullPageHeight());
    if (doc_.Layout == TLayoutStyle::Label)
        PaginateLabels(pageWidth / scale_, pageHeight / scale_);
    else
        PaginateList(pageHeight / scale_);
    if (pages_.isEmpty())
        pages_.append(QList<Placed>());
    // The page count is known only after all lines are placed, so both numbers are written in a
    // second pass.
    for (int p = 0; p < pages_.size(); ++p)
        for (Placed& placed : pages_[p]) {
            placed.Context.Page = p + 1;
            placed.Context.PageCount = int(pages_.size());
        }
}

// The first page holding RowsPerPage detail records: the title, the page header, the records
// and the page footer.
double TReportRenderer::FullPageHeight() const
{
    double height = 0;
    for (const TReportLine& line : doc_.Lines)
        if (line.Band == TBand::Detail)
            height += line.Height * doc_.RowsPerPage;
        else if (line.Band != TBand::Summary)
            height += line.Height;
    // The result is a divisor in Paginate, so it must not be zero.
    return qMax(1.0, height);
}

void TReportRenderer::PaginateList(double pageHeight)
{
    QList<int> title, header, detail, summary, footer;
    for (int l = 0; l < doc_.Lines.size(); ++l) {
        switch (doc_.Lines[l].Band) {
        case TBand::Title: title.append(l); break;
        case TBand::PageHeader: header.append(l); break;
        case TBand::Detail: detail.append(l); break;
        case TBand::Summary: summary.append(l); break;
        case TBand::PageFooter: footer.append(l); break;
        }
    }
    auto heightOf = [this](const QList<int>& lines) {
        double h = 0;
        for (int l : lines)
            h += doc_.Lines[l].Height;
        return h;
    };
    const double footerHeight = heightOf(footer);
    const double detailHeight = heightOf(detail);
    const double summaryHeight = heightOf(summary);
    const double bottom = pageHeight - footerHeight;
    // Without detail lines no records are walked, and the summary can follow on the first page.
    const int rows = detail.isEmpty() ? 0 : DetailRowCount();

    int row = 0;
    bool summaryDone = false;
    // Each turn builds one page, and the loop ends with the page that takes the summary. With 25
    // records and RowsPerPage 10, the pages hold 10, 10 and 5.
    while (!summaryDone) {
        QList<Placed> page;
        double y = 0;
        TPrintContext context;
        // Sums in the title and page header cover the records of earlier pages only.
        context.PrintedRows = row;
        if (pages_.isEmpty())
            PlaceLines(page, title, 0, y, context);
        PlaceLines(page, header, 0, y, context);
        int rowsOnPage = 0;
        const auto roomForRow = [&] {
            return doc_.RowsPerPage > 0 ? rowsOnPage < doc_.RowsPerPage : y + detailHeight <= bottom;
        };
        // The first row of a page goes in even when it is too tall; otherwise such a row would
        // never be placed and the loop would not end.
        while (row < rows && (rowsOnPage == 0 || roomForRow())) {
            TPrintContext rowContext;
            rowContext.Record = row;
            rowContext.PrintedRows = row + 1;
            PlaceLines(page, detail, 0, y, rowContext);
            ++row;
            ++rowsOnPage;
        }
        // A summary that does not fit below the rows moves to another page, with header and footer
        // but no records. There it is placed whatever its height, which guarantees the end of the
        // loop.
        if (row >= rows && (y + summaryHeight <= bottom || rowsOnPage == 0)) {
            context.PrintedRows = row;
            PlaceLines(page, summary, 0, y, context);
            summaryDone = true;
        }
        // The footer sits at the page's bottom edge, or directly below content that has run past
        // it.
        double footerY = qMax(y, bottom);
        // Set again because a page without the summary still carries the count from its start.
        context.PrintedRows = row;
        PlaceLines(page, footer, 0, footerY, context);
        pages_.append(page);
    }
}

void TReportRenderer::PaginateLabels(double pageWidth, double pageHeight)
{
    double labelHeight = 0;
    int labelWidth = 1;
    QList<int> all;
    for (int l = 0; l < doc_.Lines.size(); ++l) {
        all.append(l);
        labelHeight += doc_.Lines[l].Height;
        labelWidth = qMax(labelWidth, doc_.Lines[l].Width());
    }
    const TDataPacket* ds = data_.Find(doc_.DetailDataSet);
    // A missing or empty dataset still gives one label, so the fixed texts print.
    const int labels = ds && !ds->Rows.isEmpty() ? int(ds->Rows.size()) : 1;
    // Lines of all bands together form one label. A page of 800 by 1100 with labels of 250 by 200
    // holds 3 across and 5 down; label 7, counted from 0, lands in row 2, column 1, at x 250, y
    // 400. The minimum of 1 covers a label taller than the page and a quotient rounded just below
    // 1.
    const int across = qMax(1, int(pageWidth / labelWidth));
    const int down = qMax(1, int(pageHeight / qMax(1.0, labelHeight)));
    for (int i = 0; i < labels; ++i) {
        const int onPage = i % (across * down);
        if (onPage == 0)
            pages_.append(QList<Placed>());
        TPrintContext context;
        context.Record = i;
        context.PrintedRows = i + 1;
        double y = (onPage / across) * labelHeight;
        PlaceLines(pages_.last(), all, (onPage % across) * labelWidth, y, context);
    }
}

void TReportRenderer::PaintCell(QPainter& painter, const TReportCell& cell, const QRectF& rect,
                                const TPrintContext& context, TPageInk& ink) const
{
    // The background goes first, under the text; the sides are only collected here and drawn after
    // the last cell.
    if (cell.Background.isValid())
        painter.fillRect(rect, cell.Background);
    const QString value = CellValue(cell, context);
    if (cell.BarCode) {
        ink.UseFont(painter, cell.Font);
        PaintCode39(painter, rect, value);
    } else if (!value.isEmpty()) {
        ink.UseFont(painter, cell.Font);
        painter.setPen(Qt::black);
        QString text = value;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // The inset keeps the text clear of the frame lines.
        painter.drawText(rect.adjusted(2, 1, -2, -1), int(AlignmentOf(cell)), text);
    }
    ink.AddSide(cell.Left, rect.topLeft(), rect.bottomLeft());
    ink.AddSide(cell.Top, rect.topLeft(), rect.topRight());
    ink.AddSide(cell.Right, rect.topRight(), rect.bottomRight());
    ink.AddSide(cell.Bottom, rect.bottomLeft(), rect.bottomRight());
}

void TReportRenderer::PaintPage(QPainter& painter, int page) const
{
    if (page < 0 || page >= pages_.size())
        return;
    painter.save();
    painter.scale(scale_, scale_);
    TPageInk ink;
    for (const Placed& placed : pages_[page]) {
        const TReportLine& line = doc_.Lines[placed.Line];
        double x = placed.X;
        for (const TReportCell& cell : line.Cells) {
            if (!cell.Covered) {
                const QRectF rect(x, placed.Y, cell.Width, SpanHeight(placed.Line, cell.RowSpan));
                PaintCell(painter, cell, rect, placed.Context, ink);
            }
            // A covered cell is not painted but still takes up its width, which keeps the cells
            // after it in their columns.
            x += cell.Width;
        }
    }
    ink.DrawFrames(painter);
    painter.restore();
}

void TReportRenderer::LayOut(QPagedPaintDevice& device)
{
    // Template margins are tenths of a millimetre: 150 means 15 mm.
    const QMarginsF margins(doc_.MarginLeft / 10.0, doc_.MarginTop / 10.0, doc_.MarginRight / 10.0,
                            doc_.MarginBottom / 10.0);
    device.setPageLayout(QPageLayout(PageSizeOf(doc_.Paper),
                                     doc_.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     margins, QPageLayout::Millimeter));
    // The area is read back from the device, so pagination follows the layout actually in force. A
    // width of 180 mm becomes about 680 pixels.
    const QRectF paintMm = device.pageLayout().paintRect(QPageLayout::Millimeter);
    Paginate(paintMm.width() / 25.4 * 96, paintMm.height() / 25.4 * 96);
}

void TReportRenderer::Render(QPagedPaintDevice& device)
{
    // Must come before the painter opens: once painting has begun, a new layout applies only from
    // the next page.
    LayOut(device);
    QPainter painter(&device);
    // At 600 dots per inch the factor is 6.25; PaintPage multiplies its own scale onto it.
    const double toDevice = device.logicalDpiX() / 96.0;
    painter.scale(toDevice, device.logicalDpiY() / 96.0);
    for (int p = 0; p < PageCount(); ++p) {
        if (p > 0)
            device.newPage();
        PaintPage(painter, p);
    }
    painter.end();
}
