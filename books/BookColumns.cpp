/*
 * Builds the columns of the book grids and writes ledger rows into them. BuildBookColumns gives
 * each column a name, and WriteBookRows uses these names to find the place of each cell. The
 * linked grid made by SetupBookMainGrid runs row for row beside the main one and keeps the voucher
 * id that OpenVoucherOfCurrentRow reads. BuildGridColumns serves simpler grids whose cells are
 * addressed by column number.
 */
#include "books/BookColumns.h"

#include "controls/StringExGrid.h"
#include "shell/BaseQueryForm.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/Services.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLayout>

namespace {

const QColor kTotalRowColor(0xDB, 0xE8, 0xEE);  // $EEE8DB: blue, green, red from the top
const QColor kLastRowColor(0xD9, 0xEE, 0xEE);   // $EEEED9

}  // namespace

void SetupBookMainGrid(TStringExGrid& grid)
{
    // The linked grid has to be created before its columns can be set up below.
    grid.SetCreateLinkGrid(true);
    grid.LinkGrid()->SetColCount(2);
    for (int c = 0; c < 2; ++c)
        grid.LinkGrid()->GridCols()->Items(c)->ColIndex = c;
    grid.SetReadOnly(true);
    grid.SetHeaderHeight(30);
}

QString BookYearCaption()
{
    return QString::number(GetLoginDate().year()) + QStringLiteral("年");
}

void BuildBookColumns(TStringExGrid& grid, const QStringList& fixedCaptions,
                      const std::vector<TBookColumn>& values, const QString& layoutKey)
{
    const QString year = BookYearCaption();
    // Month and day come before the captions passed in. With one fixed caption and five values the
    // grid has 3 + 5 = 8 columns, and column 2 takes fixedCaptions[0].
    const int fixed = 2 + int(fixedCaptions.size());
    grid.ResetColumns();
    grid.SetColCount(fixed + int(values.size()));
    for (int c = 0; c < fixed; ++c) {
        TGridCol* column = grid.GridCols()->Items(c);
        column->ColIndex = c;
        // The bar separates the upper caption from the lower one. Month and day have the same
        // upper text, the year, and are flagged below to share that header.
        column->SetCaption(c < 2 ? year + (c == 0 ? "|月" : "|日") : fixedCaptions[c - 2]);
        column->ColName = c < 2 ? QString(c == 0 ? "月" : "日") : fixedCaptions[c - 2];
        column->GetUniteHeader = c < 2;
    }
    for (int n = 0; n < int(values.size()); ++n) {
        TGridCol* column = grid.GridCols()->Items(fixed + n);
        column->ColIndex = fixed + n;
        column->SetCaption(QString::fromUtf8(values[n].Caption));
        // WriteBookRows looks cells up by this name, so it must match the key used in
        // TLedgerRow::Cells exactly.
        column->ColName = QString::fromUtf8(values[n].Name ? values[n].Name : values[n].Caption);
        column->GetUniteHeader = values[n].United;
        // Money is tested first. Of the rest, just the column named 方;向 is treated as text, and
        // the others are set to decimal, so a new text column would need a case of its own.
        if (values[n].Money)
            column->SetControlType(ctCurrency);
        else if (column->ColName != QStringLiteral("方;向"))
            column->SetDataTypePro(dpDecimal);
        else
            column->SetDataWidth(1);  // 借, 贷 or 平: one character wide
    }
    grid.SetFixedCols(3);
    grid.PrintFixCols = 0;  // the month is a column of the book, not a row number
    // Comes last, so that the saved layout is applied to the columns just built.
    grid.LoadColSetup(layoutKey);
}

// The kind is tested before the position, so a book that ends on an entry row gets no background
// there.
std::optional<QColor> BookRowBackground(TLedgerRowKind kind, bool lastRow)
{
    if (kind == TLedgerRowKind::Entry)
        return std::nullopt;
    return lastRow ? kLastRowColor : kTotalRowColor;
}

void WriteBookRows(TStringExGrid& grid, const std::vector<TLedgerRow>& rows, int minimumRows)
{
    grid.BeginUpdate();
    grid.ClearRows();
    // Colours from the previous result would otherwise remain on rows that now hold plain entries.
    grid.ClearRowStyles();
    // Row 0 is the heading: 10 ledger rows need 11 grid rows, and an empty result still gets
    // minimumRows.
    grid.SetRowCount(std::max(minimumRows, int(rows.size()) + 1));
    for (int n = 0; n < int(rows.size()); ++n) {
        const TLedgerRow& row = rows[n];
        const int gridRow = n + 1;
        for (auto cell = row.Cells.begin(); cell != row.Cells.end(); ++cell) {
            // The lookup by name makes the order of the columns irrelevant. A cell whose name has
            // no column in this grid is left out.
            const int position = grid.FindColByName(cell.key());
            if (position >= 0)
                grid.SetCellsPos(position, gridRow, cell.value());
        }
        // The id goes to the same row number as the visible data, which is how the current row
        // leads to its voucher. A grid without a linked grid is filled all the same.
        if (grid.LinkGrid())
            grid.LinkGrid()->SetCells(1, gridRow, row.BillID);
        if (const std::optional<QColor> background = BookRowBackground(row.Kind, n + 1 == int(rows.size())))
            grid.SetRowColor(gridRow, *background);
        if (row.Red)
            grid.SetRowFontColor(gridRow, Qt::red);
    }
    grid.EndUpdate();
}

void MakeSecondTitleRow(QFrame& pnlTitle)
{
    // The bottom margin of 36 ends the laid-out row at y 66 - 36 = 30, and the top margin of 2
    // leaves it 28 pixels, clear of the boxes that start at y 36.
    pnlTitle.setFixedHeight(66);
    if (QLayout* row = pnlTitle.layout())
        row->setContentsMargins(6, 2, 6, 36);
}

void BuildGridColumns(TStringExGrid& grid, const std::vector<TGridColumnSpec>& specs)
{
    grid.BeginUpdate();
    grid.ResetColumns();
    grid.SetColCount(int(specs.size()));
    for (int c = 0; c < int(specs.size()); ++c) {
        TGridCol* column = grid.GridCols()->Items(c);
        // The logical number equals the position in specs, so callers can write cells by the order
        // in which they listed the columns.
        column->ColIndex = c;
        column->SetCaption(specs[c].Caption);
        column->ColName = specs[c].Caption;
        column->Width = specs[c].Width;
        column->GetUniteHeader = specs[c].United;
        column->IsSystemID = false;
        // Money wins if a spec sets both flags; with neither, the column keeps its default type.
        if (specs[c].Money)
            column->SetControlType(ctCurrency);
        else if (specs[c].Quantity)
            column->SetDataTypePro(dpQuantity);
    }
    grid.EndUpdate();
}

void OpenVoucherOfCurrentRow(const TStringExGrid& grid)
{
    // Needs the linked grid from SetupBookMainGrid. Rows written without a BillID give blank text
    // here and end in the message.
    const QString billId = grid.LinkGrid()->Cells(1, grid.Row()).trimmed();
    if (billId.isEmpty()) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("请将光标移动到有发生的数据行上，再调阅凭证！"),
                        QStringLiteral("myok"), QString(), QString());
        return;
    }
    Services().Vouchers.OpenVoucherWindow(1000, StrToIntSafe(billId), u'D', u'I', u'N');
}

QComboBox* FillPeriodBox(QComboBox* box)
{
    // Appends to what the box holds, so it expects an empty one; period 3 then stands at index 2
    // as "03".
    for (int period = 1; period <= 12; ++period)
        box->addItem(ZeroPad2(period));
    return box;
}
