#pragma once
// The rows of the subject summary and subject balance tables, from the server's account rows:
// direction words, closing balances computed from the rounded cells, the colour level of each
// row and the total row of the top-level accounts. Two layouts: amounts (11 columns) and
// quantities with amounts (17 columns); the summary table hides the balance columns.
#include <QString>
#include <QStringList>
#include <vector>

struct TSubjectGatherRecord {
    QString CodeName, LongName;
    double InitTotal = 0;  // signed, debit positive
    double DebitTotal = 0, LendTotal = 0;
    QString AddDebit, AddLend;  // the year's figures, shown as delivered
    double InitQty = 0, DebitQty = 0, LendQty = 0;
    QString AddDebitQty, AddLendQty;
    QString SelfID, Direction;
    int NodeIndex = 0, NodeSum = 0;
};

enum class TGatherCellKind { Text, Quantity, Money };

struct TSubjectGatherColumn {
    QString Caption;  // "upper|lower" for a two-level header
    int Width = 90;
    TGatherCellKind Kind = TGatherCellKind::Text;
    bool Hidden = false;  // hidden for the summary table, and out of the column set-up
};

// The columns of a layout; summary is the summary table (kind "H").
std::vector<TSubjectGatherColumn> SubjectGatherColumns(bool withQuantities, bool summary);

struct TSubjectGatherRow {
    QStringList Cells;        // one per logical column; empty for the separator row
    QStringList Pool;         // SelfID, Direction, NodeIndex, NodeSum (empty on the total row)
    int ColourLevel = -1;     // the level whose colour the row gets; -1 the window colour
    bool Total = false;
};

struct TSubjectGatherTable {
    std::vector<TSubjectGatherRow> Rows;  // grid rows from row 1: the accounts, then (two or more)
                                          // an empty row and the total row
    int RowCount = 0;                     // the grid's rows, header included (at least 30)
};

// subLevel is the condition's level index: only rows with sub-accounts on a level below
// subLevel + 2 are coloured.
TSubjectGatherTable BuildSubjectGatherTable(const std::vector<TSubjectGatherRecord>& records, bool withQuantities,
                                            int subLevel);

// "借" above zero, "贷" below, "平" at zero.
QString GatherDirectionText(double value);
