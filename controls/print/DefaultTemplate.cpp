/*
 * Lays out a default printed page from the controls of a window. The controls are collected and
 * grouped into visual rows, and each row becomes a line of captions and field expressions, while a
 * grid becomes a block of header, data and optional total lines. Lines are added strictly from top
 * to bottom by way of a spare last line, and the footer uses up that spare, so it has to come
 * last. Cell texts that begin with "=" are expressions naming a data set and a field. A second,
 * separate layout holds a single bar code cell.
 */
#include "controls/print/DefaultTemplate.h"

#include <QLabel>
#include <QWidget>
#include <algorithm>

#include "controls/GridCol.h"
#include "controls/print/FormPrintData.h"
#include "controls/print/FromPrint.h"
#include "controls/print/PrintGrid.h"
#include "platform/Gbk.h"

namespace {

const QColor kHeaderBackground(0xD8, 0xE0, 0xE0);  // $E0E0D8: blue, green, red from high to low
const QColor kTotalBackground(0xC8, 0xE0, 0xE0);   // $E0E0C8

TCellFont CellFontOf(const QFont& font)
{
    TCellFont f;
    f.Family = font.family();
    // A font set in pixels reports no point size, so it is converted at 96 pixels per inch: 16
    // pixels give 12 points. The size never falls below 1.
    f.Size = font.pointSize() > 0 ? font.pointSize() : qMax(1, font.pixelSize() * 72 / 96);
    f.Bold = font.bold();
    f.Italic = font.italic();
    return f;
}

TCellFont SongTi(int size, bool bold = false)
{
    TCellFont f;
    f.Family = QStringLiteral("宋体");
    f.Size = size;
    f.Bold = bold;
    return f;
}

TFrameSide Side(TPenStyle style) { return {style, 1, Qt::black}; }

// Measured in the parent's coordinates, so two centres can be compared only between controls of
// the same parent.
int Centre(const TFormControlEntry& e) { return e.Top + e.Height / 2; }

// Builds the document line by line; the last line is always a spare line of one cell from which
// the next content line is made.
class TemplateBuilder {
public:
    TemplateBuilder(TReportDocument& doc, TFormMode mode) : doc_(doc), mode_(mode) {}

    // Turns the spare line into a line of n cells (fewer when the designer's split limit is
    // reached), appends a fresh spare line and returns the new line's index.
    int NewLine(int n)
    {
        // Later lines are only appended behind this one, so the index returned stays good for the
        // rest of the build.
        const int line = int(doc_.Lines.size()) - 1;
        doc_.SelectLine(line);
        if (n > 1)
            doc_.SplitSelected(n);
        doc_.ClearSelection();
        AppendSpare();
        return line;
    }

    void AppendSpare()
    {
        doc_.AppendLine();
        const int last = int(doc_.Lines.size()) - 1;
        // However many cells the new line has, they are merged into one, and a fresh cell then
        // clears its text, font and frame. That also clears the width, which is why the full width
        // of the line above is put back. There must already be a line above.
        doc_.MergeCells(0, last, int(doc_.Lines[last].Cells.size()), 1);
        TReportCell& spare = doc_.Cell(last, 0);
        spare = TReportCell{};
        spare.Width = doc_.Lines[last - 1].Width();
        doc_.Lines[last].Height = doc_.Lines[last - 1].Height;
        doc_.Lines[last].Band = TBand::PageHeader;
    }

    void FieldSides(TReportCell& c) const
    {
        const TPenStyle s = mode_ == fmBill ? TPenStyle::psSolid : TPenStyle::psNone;
        c.Left = c.Top = c.Right = c.Bottom = Side(s);
    }

    void AddControlCell(int line, int& next, const TFormControlEntry& e, QWidget* window)
    {
        if (line < 0 || next >= doc_.Lines[line].Cells.size())
            return;  // the line has no cell left for it
        const int index = next++;
        TReportCell& c = doc_.Cell(line, index);
        c.Font = CellFontOf(e.Control->font());
        c.HAlign = THAlign::Left;
        FieldSides(c);
        // A caption is printed as fixed text; a label with one of these two tags is treated as a
        // data field instead. The cast relies on IsCaptionLabel accepting nothing but QLabel.
        if (IsCaptionLabel(e.Control) && e.Tag != 88 && e.Tag != 113) {
            c.Text = static_cast<QLabel*>(e.Control)->text();
            // Six units per byte with two bytes to spare: "单号" has 4 bytes in code page 936, so
            // its cell is (4 + 2) * 6 = 36 wide.
            doc_.SetCellWidth(line, index, (GbkByteLength(c.Text) + 2) * 6);
        } else {
            c.Text = QStringLiteral("=主项数据.") + ControlFieldName(e.Control, window).trimmed();
        }
    }

    // Adds the header, data and total lines of a grid; returns the data line.
    int AddGridBlock(const IPrintableGrid& grid)
    {
        QList<int> printed;
        int positive = 0;
        bool twoRows = false;
        for (int p = 0; p < grid.PrintColCount(); ++p) {
            const TGridCol* col = grid.PrintCol(p);
            if (col->Width > 0)
                ++positive;
            if (p < grid.PrintFixCols())
                continue;
            if (col->Width >= 0 && !col->IsSystemID)
                printed.append(p);
            if (col->Caption().contains(QLatin1Char('|')))
                twoRows = true;
        }
        // The cell count and the printed list follow different tests: a column of width 0 is
        // listed but not counted, and a system column is counted but not listed. With 8 columns, 1
        // of them fixed and another of width 0, there are 6 cells for 7 listed columns. Cells are
        // therefore reached through cellOf, which answers null past the end of the line.
        const int cells = qMax(1, positive - grid.PrintFixCols());
        const QString hint = grid.PrintHint();
        const TCellFont font = CellFontOf(grid.PrintFont());

        // All lines of the block are made before any cell pointer is taken, because appending to
        // the list can move its cells. With a one-row header, lower is the same line as upper.
        const int upper = NewLine(cells);
        const int lower = twoRows ? NewLine(cells) : upper;
        const int data = NewLine(cells);
        const int total = grid.PrintDrawFooter() ? NewLine(cells) : -1;
        auto cellOf = [&](int line, int i) -> TReportCell* {
            return i < doc_.Lines[line].Cells.size() ? &doc_.Cell(line, i) : nullptr;
        };

        const QStringList columnFields = GridColumnFieldNames(grid);
        QStringList fieldNames;
        for (int i = 0; i < printed.size(); ++i) {
            const int p = printed[i];
            const TGridCol* col = grid.PrintCol(p);
            // Field names go by grid column p, while cells go by i, the place among the printed
            // columns.
            const QString field = columnFields[p];
            fieldNames.append(field);
            if (TReportCell* c = cellOf(data, i)) {
                c->Text = field.isEmpty() ? QString() : QLatin1Char('=') + hint + QLatin1Char('.') + field;
                c->Font = font;
                const TPenStyle s = mode_ == fmBill ? TPenStyle::psDot : TPenStyle::psSolid;
                c->Left = c->Top = c->Right = c->Bottom = Side(s);
                // In bill mode the inner lines are dotted, so the outer edges are made solid here.
                // With one fixed column, p = 1 is the first that can be printed.
                if (p == 1)
                    c->Left = Side(TPenStyle::psSolid);
                if (p == grid.PrintColCount() - 1)
                    c->Right = Side(TPenStyle::psSolid);
            }
            if (total >= 0)
                if (TReportCell* c = cellOf(total, i)) {
                    c->Font = font;
                    c->Background = kTotalBackground;
                    c->Left = c->Top = c->Right = c->Bottom = Side(TPenStyle::psSolid);
                    // The total names the data line's field, so a shortened name still sums.
                    if ((col->DataTypePro() == dpDecimal || col->DataTypePro() == dpCurrency)
                        && !field.isEmpty())
                        c->Text = QStringLiteral("=sum(%1,%1.%2)").arg(hint, field);
                }
            auto header = [&](TReportCell* c) {
                c->Font = font;
                c->Background = kHeaderBackground;
                c->Left = c->Top = c->Right = Side(TPenStyle::psSolid);
            };
            if (!twoRows) {
                if (TReportCell* c = cellOf(upper, i)) {
                    header(c);
                    c->Text = col->PrintFieldName(QString());
                }
                continue;
            }
            // An empty upper caption means the column has a single title. It is written into the
            // upper cell, which MergeUpperHeader later joins with the one below. Otherwise only
            // the lower cell is filled here, and the upper one gets its caption during the merge.
            const QString group = col->CaptionAsFieldName(QString()).trimmed();
            if (group.isEmpty()) {
                if (TReportCell* c = cellOf(upper, i)) {
                    header(c);
                    c->Text = col->PrintFieldName(QString());
                    c->Bottom = Side(mode_ == fmBill ? TPenStyle::psDot : TPenStyle::psSolid);
                }
            } else if (TReportCell* c = cellOf(lower, i)) {
                header(c);
                c->VAlign = TVAlign::Top;
                if (!col->SaveColCustom) {
                    c->Text = QLatin1Char('=') + SizeHeaderName(hint) + QLatin1Char('.') + field;
                } else {
                    c->Text = col->PrintFieldName(QStringLiteral("\r\n"));
                }
            }
        }
        if (total >= 0) {
            // Past the last column this answers dpInteger, so a grid with a single column is not
            // read out of range.
            auto kindAt = [&](int p) { return p < grid.PrintColCount() ? grid.PrintCol(p)->DataTypePro() : dpInteger; };
            const int at = kindAt(0) == dpString ? 0 : kindAt(1) == dpString ? 1 : -1;
            if (at >= 0)
                if (TReportCell* c = cellOf(total, at)) {
                    c->Text = QStringLiteral("合　计");
                    c->HAlign = THAlign::Center;
                }
        }
        // Merging changes the cell numbers of the upper line, so it must wait until the loop above
        // has finished using i as a cell number.
        if (twoRows)
            MergeUpperHeader(grid, printed, upper, font);
        return data;
    }

    // Upper header line of a two-row header, walked from the right so that merging keeps the
    // cell numbers on the left valid: a column without an upper caption spans both lines; a run
    // of columns with the same upper caption becomes one cell.
    void MergeUpperHeader(const IPrintableGrid& grid, const QList<int>& printed, int upper,
                          const TCellFont& font)
    {
        const int limit = qMin(int(printed.size()), int(doc_.Lines[upper].Cells.size()));
        int i = limit - 1;
        while (i >= 0) {
            const QString group = grid.PrintCol(printed[i])->CaptionAsFieldName(QString()).trimmed();
            if (group.isEmpty()) {
                doc_.MergeCells(i, upper, 1, 2);
                --i;
                continue;
            }
            int first = i;
            // A run also needs neighbouring grid columns, so an unprinted column in between splits
            // a group into two cells. For upper captions "", A, A, "" the walk joins cell 3
            // downwards, then cells 1 and 2 sideways, then cell 0 downwards.
            while (first > 0
                   && grid.PrintCol(printed[first - 1])->CaptionAsFieldName(QString()).trimmed() == group
                   && printed[first - 1] == printed[first] - 1)
                --first;
            const int k = i - first + 1;
            if (k > 1)
                doc_.MergeCells(first, upper, k, 1);
            TReportCell& c = doc_.Cell(upper, first);
            c.Text = group;
            c.Font = font;
            c.HAlign = THAlign::Center;
            c.VAlign = TVAlign::Center;
            c.Background = kHeaderBackground;
            c.Left = c.Top = c.Right = c.Bottom = Side(TPenStyle::psSolid);
            i = first - 1;
        }
    }

    void AddFooter()
    {
        // The spare line itself becomes the rule that closes the page, and a new spare is split
        // for the page number. No spare is left afterwards, so NewLine must not be called again.
        const int rule = int(doc_.Lines.size()) - 1;
        TReportCell& r = doc_.Cell(rule, 0);
        r.Font = SongTi(9);
        r.Top = Side(TPenStyle::psSolid);
        AppendSpare();
        const int line = int(doc_.Lines.size()) - 1;
        doc_.Cell(line, 0).Font = SongTi(9);
        doc_.SelectCell(line, 0);
        doc_.SplitSelected(6);
        QList<TReportCell>& cells = doc_.Lines[line].Cells;
        const QString texts[6] = {QString(), QStringLiteral("第"), QStringLiteral("=页码#"),
                                  QStringLiteral("页　共"), QStringLiteral("=总页数#"), QStringLiteral("页")};
        const int widths[6] = {0, 24, 30, 48, 30, 24};
        int rest = doc_.Lines[line].Width();
        for (int i = 0; i < cells.size() && i < 6; ++i) {
            cells[i].Text = texts[i];
            if (i > 0) {
                cells[i].Width = widths[i];
                rest -= widths[i];
            }
            if (i == 2 || i == 4)
                cells[i].HAlign = THAlign::Center;
        }
        cells[0].Width = qMax(10, rest);
        // Set at the end because AppendSpare marks each line it makes as page header.
        doc_.Lines[rule].Band = TBand::PageFooter;
        doc_.Lines[line].Band = TBand::PageFooter;
    }

private:
    TReportDocument& doc_;
    TFormMode mode_;
};

}  // namespace

QList<TFormControlEntry> CollectFormControls(QWidget* window)
{
    QList<TFormControlEntry> entries;
    for (QWidget* w : WindowComponents(window)) {
        const bool grid = PrintableGridOf(w) != nullptr;
        const bool kind = grid || qobject_cast<QLabel*>(w) || IsEditControl(w) || IsComboControl(w)
                          || IsDateControl(w);
        if (!kind || w->objectName().isEmpty() || !IsPrintableControl(w, window))
            continue;
        TFormControlEntry e;
        e.Control = w;
        e.Name = w->objectName();
        e.ParentName = w->parentWidget() ? w->parentWidget()->objectName() : QString();
        e.ClassName = QString::fromLatin1(w->metaObject()->className());
        e.Left = w->geometry().left();
        e.Top = w->geometry().top();
        e.Width = w->geometry().width();
        e.Height = w->geometry().height();
        e.Tag = ControlTag(w);
        const QPoint screen = w->mapToGlobal(QPoint(e.Left, e.Top + e.Height / 2));
        e.X = screen.x();
        e.Y = screen.y();
        e.IsGrid = grid;
        entries.append(e);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.Y != b.Y ? a.Y < b.Y : a.X < b.X;
    });
    int row = 0, rowCentre = 0, rowY = 0;
    QWidget* rowParent = nullptr;
    for (TFormControlEntry& e : entries) {
        // The distance is taken from the first control of the row, not from the one before, so
        // small steps can't add up: with centres 20, 24 and 26, the second joins and the third, 6
        // away, starts a new row. A grid always starts a row of its own.
        const bool joins = row > 0 && Centre(e) - rowCentre <= 5
                           && e.Control->parentWidget() == rowParent && !e.IsGrid;
        if (!joins) {
            ++row;
            rowCentre = Centre(e);
            rowParent = e.Control->parentWidget();
            rowY = e.Y;
        }
        e.Row = row;
        // The whole row takes the height of its first control, so that the second sort orders it
        // by X alone. A label sitting 2 pixels lower than the edit box to its right would
        // otherwise come after it.
        e.Y = rowY;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.Y != b.Y ? a.Y < b.Y : a.X < b.X;
    });
    return entries;
}

void BuildDefaultTemplate(TFormPrintClass& job)
{
    TReportDocument& doc = job.Report.Document;
    doc.Clear();
    doc.MakeTable(1, 2);
    TReportCell& title = doc.Cell(0, 0);
    title.Text = PrintSectionName(job.Window);
    title.Font = SongTi(16, true);
    title.HAlign = THAlign::Center;
    title.VAlign = TVAlign::Center;
    doc.SetLineHeight(0, 30);

    TemplateBuilder builder(doc, job.FormMode);
    const QList<TFormControlEntry> entries = CollectFormControls(job.Window);
    int lastRow = 0, line = -1, next = 0, detail = -1;
    for (const TFormControlEntry& e : entries) {
        if (e.Row > lastRow) {
            if (e.IsGrid) {
                detail = builder.AddGridBlock(*PrintableGridOf(e.Control));
                // lastRow stays as it was, so a control that shares the grid's row still opens a
                // new line below the block. With several grids, detail ends as the data line of
                // the last one.
                line = -1;
                continue;
            }
            lastRow = e.Row;
            const int count = int(std::count_if(entries.begin(), entries.end(),
                                                [&](const auto& o) { return o.Row == e.Row; }));
            line = builder.NewLine(count);
            next = 0;
        }
        if (!e.IsGrid)
            builder.AddControlCell(line, next, e, job.Window);
    }
    builder.AddFooter();
    doc.Relayout();
    if (job.FormMode == fmInfo) {
        doc.SetLabelLayout(QStringLiteral("明细数据"));
    } else {
        // Without a grid, detail is still -1 and both positions are passed as -1. The bands of the
        // last two lines are set after this call so that they hold whatever the list layout
        // assigns.
        doc.SetListLayout(0, detail, detail >= 0 ? detail + 1 : -1, QStringLiteral("明细数据"));
        // The rule and page-number lines close every page.
        doc.Lines[doc.Lines.size() - 1].Band = TBand::PageFooter;
        doc.Lines[doc.Lines.size() - 2].Band = TBand::PageFooter;
    }
    // The footer prints the total number of pages, which is not yet known while the first page is
    // being produced.
    doc.TwoPass = true;
}

// Builds a label of one cell. The data set named in SetLabelLayout is also the prefix of the
// cell's expression, so the two must be changed together. The bar code is set last, on a cell that
// already has its text and size.
void BuildBarCodeTemplate(TFormPrintClass& job)
{
    TReportDocument& doc = job.Report.Document;
    doc.Clear();
    doc.SetLabelLayout(QStringLiteral("商品条码打印"));
    doc.MakeTable(1, 1);
    doc.SetMargins(10, 10, 10, 10);
    TReportCell& c = doc.Cell(0, 0);
    c.Font = SongTi(9);
    c.HAlign = THAlign::Center;
    c.VAlign = TVAlign::Center;
    c.Text = QStringLiteral("=商品条码打印.商品条码");
    c.Width = 178;
    doc.SetLineHeight(0, 82);
    doc.Relayout();
    doc.SetBarCode(0, 0);
}
