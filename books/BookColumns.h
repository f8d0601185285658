#pragma once
// What the book windows share: their grid columns from a list of captions and names, and the
// writing of the rows their cores build (cells by column name, total-row colours, red entries,
// the voucher id in column 1 of the linked grid).
#include "books/core/DetailLedgerRows.h"
#include "platform/gui/BusyCursor.h"
#include "shell/QueryToolItems.h"

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QFrame;
class TfrmBaseQueryForm;
class TStringExGrid;

struct TBookColumn {
    const char* Caption;
    const char* Name;  // the caption when null
    bool Money = false;
    bool United = false;
};

// A book window's main grid: read-only, a two-row header, and a linked grid of two columns that
// holds each row's voucher or account id.
void SetupBookMainGrid(TStringExGrid& grid);

// The login year followed by "年", the upper caption of the month and day columns.
QString BookYearCaption();

// Columns 0 and 1 (the month and day under the year, named "月" and "日"), the other fixed
// captions, then the value columns; three fixed columns; the saved layout of the key.
void BuildBookColumns(TStringExGrid& grid, const QStringList& fixedCaptions,
                      const std::vector<TBookColumn>& values, const QString& layoutKey);

// The background of a book's row of the kind: the opening, total and accumulated rows have one,
// the last row of the book another; entry rows none.
std::optional<QColor> BookRowBackground(TLedgerRowKind kind, bool lastRow);

// The rows from row 1; at least rows + 1 (and minimumRows) grid rows.
void WriteBookRows(TStringExGrid& grid, const std::vector<TLedgerRow>& rows, int minimumRows = 2);

// One column of a book whose columns are its logical numbers in order (named by their captions).
struct TGridColumnSpec {
    QString Caption;  // "upper|lower" for a two-level header
    int Width = 90;
    bool Money = false;
    bool Quantity = false;
    bool United = false;  // shares its upper header with its neighbours of the same caption
};

// Rebuilds the grid's columns from the specs.
void BuildGridColumns(TStringExGrid& grid, const std::vector<TGridColumnSpec>& specs);

// The voucher of the grid's current row (its id in column 1 of the linked grid) opened for
// inquiry; a row without one is answered with a message.
void OpenVoucherOfCurrentRow(const TStringExGrid& grid);

// Doubles the title panel's height: the caption row stays on top and the book's own boxes go in
// the second row (from y 36).
void MakeSecondTitleRow(QFrame& pnlTitle);

// Lists the twelve periods as the books' period boxes show them, "01" to "12".
QComboBox* FillPeriodBox(QComboBox* box);
