/*
 * Keeps a print template as lines of cells, edits it, and turns it into JSON text and back.
 * Editing calls work on line and cell indexes; the selection holds such indexes too, so operations
 * that shift them clear it or set it anew. ToText and FromText mirror each other through the same
 * name tables, so a new property needs a change on both sides. While reading, small typed readers
 * supply defaults for missing keys and throw ETemplateError for bad values, and LoadFromFile adds
 * the file name to that error. ParseCellText is separate from storage: cells keep their raw text,
 * and its meaning is worked out on demand.
 */
#include "controls/print/PrintTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSizeF>
#include <cmath>

namespace {

// ToText writes this mark and FromText demands it exactly, so changing it would make every
// template already saved unreadable.
const char* const kFormatName = "QuillPrintTemplate";

// Width and height in millimetres for upright paper; PrintableWidth swaps them for landscape. A
// name that matches none of the tests gets the A4 size.
QSizeF PaperSizeMm(const QString& paper)
{
    if (paper.compare(QStringLiteral("A5"), Qt::CaseInsensitive) == 0)
        return {148, 210};
    if (paper.compare(QStringLiteral("B5"), Qt::CaseInsensitive) == 0)
        return {176, 250};
    if (paper.compare(QStringLiteral("Letter"), Qt::CaseInsensitive) == 0)
        return {215.9, 279.4};
    return {210, 297};
}

// The fallback names here and in the two functions below must stay among the values the readers
// accept, or a saved template could not be loaded again.
QString PenName(TPenStyle s)
{
    switch (s) {
    case TPenStyle::psSolid: return QStringLiteral("solid");
    case TPenStyle::psDot: return QStringLiteral("dot");
    default: return QStringLiteral("none");
    }
}

QString HAlignName(THAlign a)
{
    return a == THAlign::Center ? QStringLiteral("center")
         : a == THAlign::Right  ? QStringLiteral("right")
                                : QStringLiteral("left");
}

QString VAlignName(TVAlign a)
{
    return a == TVAlign::Top    ? QStringLiteral("top")
         : a == TVAlign::Bottom ? QStringLiteral("bottom")
                                : QStringLiteral("center");
}

// The order must match TBand, because ToText indexes this list with the enum value and FromText
// casts the found index back to TBand. Reordering just one of them would silently move lines to
// other bands.
const QStringList& BandNames()
{
    static const QStringList names = {QStringLiteral("title"), QStringLiteral("pageHeader"),
                                      QStringLiteral("detail"), QStringLiteral("summary"),
                                      QStringLiteral("pageFooter")};
    return names;
}

// Because this never returns, the readers can use a value right after their check without an else
// branch. The message carries no file name; LoadFromFile adds it.
[[noreturn]] void Bad(const QString& why) { throw ETemplateError(why.toStdString()); }

// Readers of one JSON value; anything of the wrong kind makes the file damaged.
QString ReadEnum(const QJsonObject& o, const char* key, const QStringList& allowed, const QString& def)
{
    // A missing key gives the default, but an explicit JSON null is not undefined and is refused
    // as a bad value. The comparison with the allowed names is case-sensitive, so "Left" does not
    // pass for "left".
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return def;
    if (!v.isString() || !allowed.contains(v.toString()))
        Bad(QStringLiteral("bad value of \"%1\"").arg(QLatin1String(key)));
    return v.toString();
}

int ReadInt(const QJsonObject& o, const char* key, int def, int min, int max)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return def;
    // The range is tested on the double, before the conversion, since converting a double too
    // large for int is undefined behaviour. Fractions are then cut off: with limits 1 to 500, 9.7
    // becomes 9, while 500.5 is refused.
    if (!v.isDouble() || v.toDouble() < min || v.toDouble() > max)
        Bad(QStringLiteral("bad value of \"%1\"").arg(QLatin1String(key)));
    return int(v.toDouble());
}

bool ReadBool(const QJsonObject& o, const char* key, bool def)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return def;
    if (!v.isBool())
        Bad(QStringLiteral("bad value of \"%1\"").arg(QLatin1String(key)));
    return v.toBool();
}

QString ReadString(const QJsonObject& o, const char* key, const QString& def)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return def;
    if (!v.isString())
        Bad(QStringLiteral("bad value of \"%1\"").arg(QLatin1String(key)));
    return v.toString();
}

// A missing key or an empty text gives an invalid colour, not an error. CellFromJson keeps that as
// a transparent background, and SideFromJson turns it into black.
QColor ReadColor(const QJsonObject& o, const char* key)
{
    const QString s = ReadString(o, key, QString());
    if (s.isEmpty())
        return {};
    const QColor c = QColor::fromString(s);
    if (!c.isValid())
        Bad(QStringLiteral("bad colour \"%1\"").arg(s));
    return c;
}

QJsonObject SideToJson(const TFrameSide& side)
{
    QJsonObject o;
    o[QStringLiteral("style")] = PenName(side.Style);
    o[QStringLiteral("width")] = side.Width;
    o[QStringLiteral("color")] = side.Color.name();
    return o;
}

// An absent side stays psNone, whereas a side that is present without a "style" is solid.
// CellToJson relies on the first case when it leaves out sides that are not drawn.
TFrameSide SideFromJson(const QJsonValue& v)
{
    TFrameSide side;
    if (v.isUndefined())
        return side;
    if (!v.isObject())
        Bad(QStringLiteral("bad frame side"));
    const QJsonObject o = v.toObject();
    const QString style = ReadEnum(o, "style", {QStringLiteral("solid"), QStringLiteral("dot"),
                                                QStringLiteral("none")}, QStringLiteral("solid"));
    side.Style = style == QLatin1String("solid") ? TPenStyle::psSolid
               : style == QLatin1String("dot")   ? TPenStyle::psDot
                                                 : TPenStyle::psNone;
    side.Width = ReadInt(o, "width", 1, 0, 20);
    const QColor c = ReadColor(o, "color");
    side.Color = c.isValid() ? c : QColor(Qt::black);
    return side;
}

// Values equal to their defaults are left out for background, frame, rowSpan, covered and barcode,
// and CellFromJson restores them. Colours are written as #rrggbb, so an alpha value does not
// survive saving.
QJsonObject CellToJson(const TReportCell& c)
{
    QJsonObject o;
    o[QStringLiteral("text")] = c.Text;
    o[QStringLiteral("width")] = c.Width;
    QJsonObject font;
    font[QStringLiteral("family")] = c.Font.Family;
    font[QStringLiteral("size")] = c.Font.Size;
    font[QStringLiteral("bold")] = c.Font.Bold;
    font[QStringLiteral("italic")] = c.Font.Italic;
    o[QStringLiteral("font")] = font;
    o[QStringLiteral("align")] = HAlignName(c.HAlign);
    o[QStringLiteral("valign")] = VAlignName(c.VAlign);
    if (c.Background.isValid())
        o[QStringLiteral("background")] = c.Background.name();
    QJsonObject frame;
    const std::pair<const char*, const TFrameSide*> sides[] = {
        {"left", &c.Left}, {"top", &c.Top}, {"right", &c.Right}, {"bottom", &c.Bottom}};
    // The width and colour of an undrawn side are not stored; after loading they are back at 1 and
    // black.
    for (const auto& [name, side] : sides)
        if (side->Style != TPenStyle::psNone)
            frame[QLatin1String(name)] = SideToJson(*side);
    if (!frame.isEmpty())
        o[QStringLiteral("frame")] = frame;
    if (c.RowSpan > 1)
        o[QStringLiteral("rowSpan")] = c.RowSpan;
    if (c.Covered)
        o[QStringLiteral("covered")] = true;
    if (c.BarCode)
        o[QStringLiteral("barcode")] = true;
    return o;
}

TReportCell CellFromJson(const QJsonValue& v)
{
    if (!v.isObject())
        Bad(QStringLiteral("a cell is not an object"));
    const QJsonObject o = v.toObject();
    TReportCell c;
    c.Text = ReadString(o, "text", QString());
    // Widths from 1 up are accepted here, although the editing calls keep to at least 10; Relayout
    // raises the smaller ones.
    c.Width = ReadInt(o, "width", 100, 1, 100000);
    const QJsonValue fv = o.value(QStringLiteral("font"));
    if (!fv.isUndefined()) {
        if (!fv.isObject())
            Bad(QStringLiteral("bad font"));
        const QJsonObject f = fv.toObject();
        // The family already in the new cell serves as the default, so a font object may give only
        // some of its members.
        c.Font.Family = ReadString(f, "family", c.Font.Family);
        c.Font.Size = ReadInt(f, "size", 9, 1, 500);
        c.Font.Bold = ReadBool(f, "bold", false);
        c.Font.Italic = ReadBool(f, "italic", false);
    }
    const QString align = ReadEnum(o, "align", {QStringLiteral("left"), QStringLiteral("center"),
                                                QStringLiteral("right")}, QStringLiteral("left"));
    c.HAlign = align == QLatin1String("center") ? THAlign::Center
             : align == QLatin1String("right")  ? THAlign::Right
                                                : THAlign::Left;
    const QString valign = ReadEnum(o, "valign", {QStringLiteral("top"), QStringLiteral("center"),
                                                  QStringLiteral("bottom")}, QStringLiteral("center"));
    c.VAlign = valign == QLatin1String("top")    ? TVAlign::Top
             : valign == QLatin1String("bottom") ? TVAlign::Bottom
                                                 : TVAlign::Center;
    c.Background = ReadColor(o, "background");
    const QJsonValue frv = o.value(QStringLiteral("frame"));
    if (!frv.isUndefined()) {
        if (!frv.isObject())
            Bad(QStringLiteral("bad frame"));
        const QJsonObject fr = frv.toObject();
        c.Left = SideFromJson(fr.value(QStringLiteral("left")));
        c.Top = SideFromJson(fr.value(QStringLiteral("top")));
        c.Right = SideFromJson(fr.value(QStringLiteral("right")));
        c.Bottom = SideFromJson(fr.value(QStringLiteral("bottom")));
    }
    c.RowSpan = ReadInt(o, "rowSpan", 1, 1, 1000);
    c.Covered = ReadBool(o, "covered", false);
    c.BarCode = ReadBool(o, "barcode", false);
    return c;
}

// "数据.字段" split at its first dot; empty when there is none.
bool SplitRef(const QString& s, TFieldRef& ref)
{
    const int dot = s.indexOf(QLatin1Char('.'));
    // A dot in the first or last place leaves one side without a name. Further dots belong to the
    // field: "A.B.C" gives dataset "A" and field "B.C".
    if (dot <= 0 || dot == s.size() - 1)
        return false;
    ref.DataSet = s.left(dot).trimmed();
    ref.Field = s.mid(dot + 1).trimmed();
    // Needed after trimming, as a part made only of blanks passes the position test above.
    return !ref.DataSet.isEmpty() && !ref.Field.isEmpty();
}

}  // namespace

// Covered cells count as well, because they hold the horizontal place of a cell spanning down from
// above.
int TReportLine::Width() const
{
    int w = 0;
    for (const TReportCell& c : Cells)
        w += c.Width;
    return w;
}

// Text keeps the whole input, including the "=", and kind stays Literal until a form is
// recognised. An expression that cannot be parsed therefore comes back as a literal with its text
// intact.
TCellExpression ParseCellText(const QString& text)
{
    TCellExpression e;
    e.Text = text;
    if (!text.startsWith(QLatin1Char('=')))
        return e;
    const QString body = text.mid(1).trimmed();
    if (body == QStringLiteral("页码#")) {
        e.kind = TCellExpression::PageNumber;
        return e;
    }
    if (body == QStringLiteral("总页数#")) {
        e.kind = TCellExpression::PageCount;
        return e;
    }
    if (body.startsWith(QLatin1String("sum("), Qt::CaseInsensitive) && body.endsWith(QLatin1Char(')'))) {
        // Drops the four characters of "sum(" and the closing bracket: "sum(A,A.B)" has 10
        // characters, so 5 are taken from position 4, giving "A,A.B". SumSet becomes "A" and Ref
        // becomes A and B.
        const QString inner = body.mid(4, body.size() - 5);
        const int comma = inner.indexOf(QLatin1Char(','));
        if (comma > 0 && SplitRef(inner.mid(comma + 1).trimmed(), e.Ref)) {
            e.kind = TCellExpression::Sum;
            e.SumSet = inner.left(comma).trimmed();
        }
        // Returns even when the sum is malformed. Otherwise "=sum(A.B)", which has no comma, would
        // go on to the field test and be split into dataset "sum(A" and field "B)".
        return e;
    }
    if (SplitRef(body, e.Ref))
        e.kind = TCellExpression::Field;
    return e;
}

// Margins are tenths of a millimetre, hence the division by 10. Upright A4 with margins of 100
// leaves 210 - 20 = 190 mm, and 190 / 25.4 * 96 = 718.1, cut to 718. Margins that use up the page
// still give 50, so callers get a positive width.
int TReportDocument::PrintableWidth() const
{
    const QSizeF mm = PaperSizeMm(Paper);
    const double width = Landscape ? mm.height() : mm.width();
    const double printable = width - (MarginLeft + MarginRight) / 10.0;
    return qMax(50, int(printable / 25.4 * 96));
}

// Paper, orientation, margins, RowsPerPage and the detail dataset name are kept; only the content,
// the layout style and the two-pass switch are reset.
void TReportDocument::Clear()
{
    Lines.clear();
    selection_.clear();
    Layout = TLayoutStyle::List;
    TwoPass = false;
}

void TReportDocument::MakeTable(int columns, int lines)
{
    Lines.clear();
    selection_.clear();
    const int total = PrintableWidth();
    for (int l = 0; l < lines; ++l) {
        TReportLine line;
        for (int c = 0; c < columns; ++c) {
            TReportCell cell;
            // The last column takes the remainder so that the cells add up to exactly the
            // printable width: 718 over 5 columns gives four of 143 and one of 146.
            cell.Width = total / columns + (c == columns - 1 ? total % columns : 0);
            line.Cells.append(cell);
        }
        Lines.append(line);
    }
}

// Height, band, fonts and frames are copied along with the widths. Spans are reset because the new
// line is not part of a merge in the line above. The selection can stay, as adding at the end
// shifts no index.
void TReportDocument::AppendLine()
{
    TReportLine line;
    if (!Lines.isEmpty()) {
        line = Lines.last();
        for (TReportCell& c : line.Cells) {
            c.Text.clear();
            c.RowSpan = 1;
            c.Covered = false;
        }
    } else {
        line.Cells.append(TReportCell{});
        line.Cells.last().Width = PrintableWidth();
    }
    Lines.append(line);
}

// The new line has one cell across the printable width and takes the band of the line it pushes
// down, so inserting does not break up a band. At the end there is no such line and the default
// band stays.
void TReportDocument::InsertLine(int before)
{
    before = qBound(0, before, int(Lines.size()));
    TReportLine line;
    TReportCell cell;
    cell.Width = PrintableWidth();
    line.Cells.append(cell);
    if (before < Lines.size())
        line.Band = Lines[before].Band;
    Lines.insert(before, line);
    selection_.clear();
}

void TReportDocument::DeleteLine(int line)
{
    if (line < 0 || line >= Lines.size())
        return;
    Lines.removeAt(line);
    selection_.clear();
}

// The old selection is dropped before the range test, so an index outside the document leaves
// nothing selected.
void TReportDocument::SelectLine(int line)
{
    selection_.clear();
    if (line < 0 || line >= Lines.size())
        return;
    for (int c = 0; c < Lines[line].Cells.size(); ++c)
        selection_.append({line, c});
}

void TReportDocument::SelectCell(int line, int cell)
{
    selection_.clear();
    if (line >= 0 && line < Lines.size() && cell >= 0 && cell < Lines[line].Cells.size())
        selection_.append({line, cell});
}

void TReportDocument::ClearSelection() { selection_.clear(); }

// A width of 100 gives 8.33 + 0.5 = 8.83, so 9 parts; 120 gives exactly 10.5, which goes to the
// even 10, while 108 gives 9.5 and also ends at 10.
int TReportDocument::SplitLimit(int width)
{
    // Round half to even, as the designer's own rounding does.
    return int(std::nearbyint(width / 12.0 + 0.5));
}

// Works on the selection, so SelectCell must come first, and the selection is empty again
// afterwards. A request above the limit is lowered, not refused, which is why callers need the
// returned count.
int TReportDocument::SplitSelected(int n)
{
    if (selection_.size() != 1 || n < 1)
        return 0;
    const TCellPos pos = selection_.first();
    TReportLine& line = Lines[pos.Line];
    // Must be a copy, because the original is removed from the list before the parts are made from
    // it.
    const TReportCell source = line.Cells[pos.Cell];
    n = qMin(n, qMax(1, SplitLimit(source.Width)));
    line.Cells.removeAt(pos.Cell);
    for (int i = 0; i < n; ++i) {
        TReportCell c = source;
        c.Text = i == 0 ? source.Text : QString();
        // The first part keeps the text and the last takes the leftover pixels: a width of 100
        // split in 3 gives 33, 33 and 34, so the line's total is unchanged.
        c.Width = source.Width / n + (i == n - 1 ? source.Width % n : 0);
        line.Cells.insert(pos.Cell + i, c);
    }
    selection_.clear();
    return n;
}

// Each line first joins its own cells sideways; then the top cell gets the RowSpan and the lower
// ones become covered placeholders. With three cells of 100 on two lines, MergeCells(1, 0, 2, 2)
// leaves 100 and 200 on both, the upper 200 with RowSpan 2 and the lower one covered and empty.
// Texts of the cells joined to the first are lost.
void TReportDocument::MergeCells(int firstCell, int firstLine, int cellCount, int lineCount)
{
    if (firstLine < 0 || lineCount < 1 || cellCount < 1 || firstLine + lineCount > Lines.size())
        return;
    // Measured once, before the first line changes, as this left edge is what the lower lines are
    // matched against.
    const int left = [&] {
        int x = 0;
        for (int c = 0; c < firstCell && c < Lines[firstLine].Cells.size(); ++c)
            x += Lines[firstLine].Cells[c].Width;
        return x;
    }();
    int mergedWidth = 0;
    for (int l = firstLine; l < firstLine + lineCount; ++l) {
        QList<TReportCell>& cells = Lines[l].Cells;
        // The cells of a lower line are found by position, since earlier merges may have changed
        // their count.
        int x = 0, c = 0;
        // Stops at the first cell that begins at or beyond the left edge. A line that ends before
        // it has nothing to merge and is skipped.
        while (c < cells.size() && x < left) {
            x += cells[c].Width;
            ++c;
        }
        if (c >= cells.size())
            continue;
        const int last = qMin(int(cells.size()), c + cellCount);
        int width = 0;
        for (int i = c; i < last; ++i)
            width += cells[i].Width;
        // Removing from the right keeps the indexes of the cells still to be removed valid.
        for (int i = last - 1; i > c; --i)
            cells.removeAt(i);
        cells[c].Width = width;
        if (l == firstLine) {
            mergedWidth = width;
            cells[c].RowSpan = lineCount;
        } else {
            // A covered cell takes the width of the top cell so that both occupy the same strip.
            // The line's own width is used only when the first line had no cell there and
            // mergedWidth is still 0.
            cells[c].Width = mergedWidth ? mergedWidth : width;
            cells[c].Covered = true;
            cells[c].Text.clear();
        }
    }
    selection_.clear();
}

// Neither index is checked, so the caller must pass an existing position. The reference is good
// only until lines or cells are added or removed.
TReportCell& TReportDocument::Cell(int line, int cell) { return Lines[line].Cells[cell]; }
const TReportCell& TReportDocument::Cell(int line, int cell) const { return Lines[line].Cells[cell]; }

// The line keeps its total only while the neighbour can give enough. With widths 100 and 30,
// asking for 150 needs 50 more, but the neighbour stops at 10, so the total grows from 130 to 160.
// The last cell has no neighbour and changes the total directly.
void TReportDocument::SetCellWidth(int line, int cell, int width)
{
    QList<TReportCell>& cells = Lines[line].Cells;
    width = qMax(10, width);
    const int diff = width - cells[cell].Width;
    cells[cell].Width = width;
    if (cell + 1 < cells.size())
        cells[cell + 1].Width = qMax(10, cells[cell + 1].Width - diff);
}

void TReportDocument::SetLineHeight(int line, int height) { Lines[line].Height = qMax(4, height); }

// Width and colour are reset too, so earlier settings of single sides are lost.
void TReportDocument::SetAllSides(int line, int cell, TPenStyle style)
{
    TReportCell& c = Cell(line, cell);
    for (TFrameSide* side : {&c.Left, &c.Top, &c.Right, &c.Bottom}) {
        side->Style = style;
        side->Width = 1;
        side->Color = Qt::black;
    }
}

// The position is brought into range, but the line must exist. The other cells keep their widths,
// so the line becomes wider by the new cell.
void TReportDocument::InsertCell(int line, int before, const TReportCell& cell)
{
    QList<TReportCell>& cells = Lines[line].Cells;
    cells.insert(qBound(0, before, int(cells.size())), cell);
    selection_.clear();
}

void TReportDocument::DeleteCell(int line, int cell)
{
    QList<TReportCell>& cells = Lines[line].Cells;
    if (cell < 0 || cell >= cells.size())
        return;
    cells.removeAt(cell);
    // An emptied line goes with its last cell, since FromText refuses a line without cells. The
    // cells reference must not be used after this.
    if (cells.isEmpty())
        Lines.removeAt(line);
    selection_.clear();
}

// The target is given in positions as they are before the move, so it is corrected for each
// removal. The span marks are cleared because they described the old surroundings.
void TReportDocument::MoveCell(TCellPos from, TCellPos to)
{
    if (from == to)
        return;
    TReportCell cell = Cell(from.Line, from.Cell);
    cell.RowSpan = 1;
    cell.Covered = false;
    Lines[from.Line].Cells.removeAt(from.Cell);
    const bool lineGone = Lines[from.Line].Cells.isEmpty();
    // Remembered because from.Line may name a different line once this one is removed, and the
    // cell correction further down must then not apply.
    if (lineGone) {
        Lines.removeAt(from.Line);
        if (to.Line > from.Line)
            --to.Line;
    }
    // A target beyond the end gets a new last line. InsertLine fills it with a default cell, which
    // is taken out so that only the moved cell remains.
    if (to.Line >= Lines.size()) {
        InsertLine(int(Lines.size()));
        Lines.last().Cells.clear();
        to.Line = int(Lines.size()) - 1;
    }
    if (to.Line == from.Line && !lineGone && to.Cell > from.Cell)
        --to.Cell;
    QList<TReportCell>& cells = Lines[to.Line].Cells;
    cells.insert(qBound(0, to.Cell, int(cells.size())), cell);
    SelectCell(to.Line, qBound(0, to.Cell, int(cells.size()) - 1));
}

// Raises widths below 10 that came from a file or from splitting a narrow cell; wider cells are
// left alone.
void TReportDocument::Relayout()
{
    for (TReportLine& line : Lines)
        for (TReportCell& c : line.Cells)
            c.Width = qMax(10, c.Width);
}

void TReportDocument::SetListLayout(int pageHeadLine, int detailLine, int footLine,
                                    const QString& dataSet)
{
    Layout = TLayoutStyle::List;
    DetailDataSet = dataSet;
    for (int l = 0; l < Lines.size(); ++l) {
        TBand band = TBand::PageHeader;
        if (l < pageHeadLine)
            band = TBand::Title;
        else if (detailLine >= 0 && l >= detailLine)
            band = (footLine >= 0 && l >= footLine) ? TBand::Summary : TBand::Detail;
        Lines[l].Band = band;
    }
}

void TReportDocument::SetLabelLayout(const QString& dataSet)
{
    Layout = TLayoutStyle::Label;
    DetailDataSet = dataSet;
}

void TReportDocument::SetBarCode(int line, int cell) { Cell(line, cell).BarCode = true; }

// Values are tenths of a millimetre. PrintableWidth follows at once, but the widths of existing
// cells stay as they are.
void TReportDocument::SetMargins(int left, int top, int right, int bottom)
{
    MarginLeft = left;
    MarginTop = top;
    MarginRight = right;
    MarginBottom = bottom;
}

// Only the leading "=" is tested, so page numbers and expressions that ParseCellText cannot read
// count too. The result can therefore exceed the number of FieldRefs.
int TReportDocument::FieldCount() const
{
    int n = 0;
    for (const TReportLine& line : Lines)
        for (const TReportCell& c : line.Cells)
            if (c.Text.startsWith(QLatin1Char('=')))
                ++n;
    return n;
}

// Repeated references are kept, and a sum contributes its field reference but not SumSet.
QList<TFieldRef> TReportDocument::FieldRefs() const
{
    QList<TFieldRef> refs;
    for (const TReportLine& line : Lines)
        for (const TReportCell& c : line.Cells) {
            const TCellExpression e = ParseCellText(c.Text);
            if (e.kind == TCellExpression::Field || e.kind == TCellExpression::Sum)
                refs.append(e.Ref);
        }
    return refs;
}

// The selection and RowsPerPage are not written, so a loaded document starts with both at their
// defaults. QJsonObject sorts its keys, so the text lists them alphabetically.
QByteArray TReportDocument::ToText() const
{
    QJsonObject root;
    root[QStringLiteral("format")] = QLatin1String(kFormatName);
    root[QStringLiteral("version")] = kFormatVersion;
    root[QStringLiteral("layout")] = Layout == TLayoutStyle::Label ? QStringLiteral("label")
                                                                   : QStringLiteral("list");
    root[QStringLiteral("detailDataSet")] = DetailDataSet;
    root[QStringLiteral("twoPass")] = TwoPass;
    QJsonObject page;
    page[QStringLiteral("paper")] = Paper;
    page[QStringLiteral("orientation")] = Landscape ? QStringLiteral("landscape")
                                                    : QStringLiteral("portrait");
    page[QStringLiteral("margins")] = QJsonArray{MarginLeft, MarginTop, MarginRight, MarginBottom};
    root[QStringLiteral("page")] = page;
    QJsonArray lines;
    for (const TReportLine& line : Lines) {
        QJsonObject l;
        l[QStringLiteral("height")] = line.Height;
        l[QStringLiteral("band")] = BandNames().at(int(line.Band));
        QJsonArray cells;
        for (const TReportCell& c : line.Cells)
            cells.append(CellToJson(c));
        l[QStringLiteral("cells")] = cells;
        lines.append(l);
    }
    root[QStringLiteral("lines")] = lines;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// The format mark and version are checked before the content, so another kind of file is reported
// as such and not as a bad value. The document is built in a local variable, and an exception
// leaves the caller without a half-read one.
TReportDocument TReportDocument::FromText(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        Bad(QStringLiteral("not readable at offset %1: %2").arg(error.offset).arg(error.errorString()));
    if (!json.isObject())
        Bad(QStringLiteral("not a template"));
    const QJsonObject root = json.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(kFormatName))
        Bad(QStringLiteral("not a template"));
    const QJsonValue version = root.value(QStringLiteral("version"));
    if (!version.isDouble() || version.toDouble() != kFormatVersion)
        Bad(QStringLiteral("unknown template version %1").arg(version.toVariant().toString()));

    TReportDocument doc;
    doc.Layout = ReadEnum(root, "layout", {QStringLiteral("list"), QStringLiteral("label")},
                          QStringLiteral("list")) == QLatin1String("label")
                     ? TLayoutStyle::Label : TLayoutStyle::List;
    doc.DetailDataSet = ReadString(root, "detailDataSet", doc.DetailDataSet);
    doc.TwoPass = ReadBool(root, "twoPass", false);
    const QJsonValue pv = root.value(QStringLiteral("page"));
    if (!pv.isUndefined()) {
        if (!pv.isObject())
            Bad(QStringLiteral("bad page"));
        const QJsonObject page = pv.toObject();
        doc.Paper = ReadEnum(page, "paper", {QStringLiteral("A4"), QStringLiteral("A5"),
                                             QStringLiteral("B5"), QStringLiteral("Letter")},
                             QStringLiteral("A4"));
        doc.Landscape = ReadEnum(page, "orientation", {QStringLiteral("portrait"),
                                                       QStringLiteral("landscape")},
                                 QStringLiteral("portrait")) == QLatin1String("landscape");
        const QJsonValue mv = page.value(QStringLiteral("margins"));
        // Margins are given as all four or not at all, in the order ToText writes them. Something
        // other than an array converts to an empty one, and the test below refuses it.
        if (!mv.isUndefined()) {
            const QJsonArray m = mv.toArray();
            if (!mv.isArray() || m.size() != 4)
                Bad(QStringLiteral("bad margins"));
            int* targets[] = {&doc.MarginLeft, &doc.MarginTop, &doc.MarginRight, &doc.MarginBottom};
            for (int i = 0; i < 4; ++i) {
                if (!m[i].isDouble() || m[i].toDouble() < 0 || m[i].toDouble() > 1000)
                    Bad(QStringLiteral("bad margins"));
                *targets[i] = int(m[i].toDouble());
            }
        }
    }
    // Unlike the page settings, "lines" is required, though the array may be empty. Each line in
    // it needs at least one cell.
    const QJsonValue lv = root.value(QStringLiteral("lines"));
    if (!lv.isArray())
        Bad(QStringLiteral("no lines"));
    for (const QJsonValue& v : lv.toArray()) {
        if (!v.isObject())
            Bad(QStringLiteral("a line is not an object"));
        const QJsonObject o = v.toObject();
        TReportLine line;
        line.Height = ReadInt(o, "height", 24, 1, 10000);
        // The index cannot be -1: ReadEnum returns either a name from this list or the default,
        // which is also in it.
        line.Band = TBand(BandNames().indexOf(
            ReadEnum(o, "band", BandNames(), QStringLiteral("pageHeader"))));
        const QJsonValue cv = o.value(QStringLiteral("cells"));
        if (!cv.isArray() || cv.toArray().isEmpty())
            Bad(QStringLiteral("a line has no cells"));
        for (const QJsonValue& c : cv.toArray())
            line.Cells.append(CellFromJson(c));
        doc.Lines.append(line);
    }
    return doc;
}

void TReportDocument::SaveToFile(const QString& fileName) const
{
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // save leaves an existing template as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(ToText()) < 0 || !file.commit())
        throw ETemplateError(QStringLiteral("不能保存打印模板文件 %1：%2")
                                 .arg(QFileInfo(fileName).absoluteFilePath(), file.errorString())
                                 .toStdString());
}

TReportDocument TReportDocument::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ETemplateError(QStringLiteral("不能读取打印模板文件 %1：%2")
                                 .arg(QFileInfo(fileName).absoluteFilePath(), file.errorString())
                                 .toStdString());
    // Errors from FromText are thrown again with the full path in front and the original reason in
    // brackets. The reason was stored as UTF-8, so it is read back the same way.
    try {
        return FromText(file.readAll());
    } catch (const ETemplateError& e) {
        throw ETemplateError(QStringLiteral("打印模板文件 %1 已损坏或版本不能识别（%2）")
                                 .arg(QFileInfo(fileName).absoluteFilePath(),
                                      QString::fromUtf8(e.what()))
                                 .toStdString());
    }
}
