#pragma once
// The standard statements of an accounting system's chart: the balance sheet, the income
// statement, the cash-flow statement and the profit distribution as the cells of their formula
// pools, and the chart's standard cash-flow items, read from data/statements/<chart>.txt (its
// format is described at the head of each file). A new account set and an imported chart get the
// four pools as the rows of the owners -100 to -400.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

struct sqlite3;

struct TStandardCashFlowItem {
    QString Code, Name, Direction;  // "+" inflow, "-" outflow
};

// A check equation: the statement it belongs to (-1, -2, or 0 between the statements) and its two
// sides, each with the statement it reads (0 balance sheet, 1 income statement, 2 profit
// distribution).
struct TStandardEquation {
    int Tag = 0;
    int LeftType = 0;
    QString Left;
    int RightType = 0;
    QString Right;
};

struct TStandardStatements {
    // Report tag (-1 … -4) → its name and its rows of cell texts (column A first).
    QMap<int, QString> Names;
    QMap<int, QList<QStringList>> Rows;
    QList<TStandardCashFlowItem> CashFlowItems;  // parents before their children
    // The balance sheet's rounding balance formulas: the cell and the formula it must equal.
    QList<QPair<QString, QString>> RoundingPairs;
    QList<TStandardEquation> Equations;
};

// Throws std::runtime_error naming the file and line when the text is malformed.
TStandardStatements ParseStandardStatements(const QString& text, const QString& sourceName);
// A chart without a file of standard statements (one of the user's own) has none; a file that
// cannot be read throws.
TStandardStatements LoadStandardStatements(const QString& resourceDir, const QString& chartName);

// Replaces the rows of the owners -100 … -400 by the statements' cells, the balance sheet's
// rounding balance formulas (three digits dropped) and the check equations of the statements;
// inside the caller's unit of work.
void WriteStandardStatements(sqlite3* db, const TStandardStatements& statements);
// Adds the standard cash-flow items whose codes the set does not hold yet, each under the item
// whose code begins its own, and counts the parents' children again; the items kept keep their
// ids, names and allocations. Inside the caller's unit of work.
void AddStandardCashFlowItems(sqlite3* db, const QList<TStandardCashFlowItem>& items);
