#pragma once
// The standard statements of an accounting system's chart: the balance sheet, the income
// statement, the cash-flow statement and the profit distribution as the cells of their formula
// pools, and the chart's standard cash-flow items, read from data/statements/<chart>.txt (its
// format is described at the head of each file). A new account set and an imported chart get the
// four pools as the rows of the owners -100 to -400.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

struct sqlite3;

struct TStandardCashFlowItem {
    QString Code, Name, Direction;  // "+" inflow, "-" outflow
};

struct TStandardStatements {
    // Report tag (-1 … -4) → its name and its rows of cell texts (column A first).
    QMap<int, QString> Names;
    QMap<int, QList<QStringList>> Rows;
    QList<TStandardCashFlowItem> CashFlowItems;  // parents before their children
};

// Throws std::runtime_error naming the file and line when the text is malformed.
TStandardStatements ParseStandardStatements(const QString& text, const QString& sourceName);
// A chart without a file of standard statements (one of the user's own) has none; a file that
// cannot be read throws.
TStandardStatements LoadStandardStatements(const QString& resourceDir, const QString& chartName);

// Replaces the rows of the owners -100 … -400 by the statements' cells; inside the caller's unit
// of work.
void WriteStandardStatements(sqlite3* db, const TStandardStatements& statements);
// Adds the standard cash-flow items whose codes the set does not hold yet, each under the item
// whose code begins its own, and counts the parents' children again; the items kept keep their
// ids, names and allocations. Inside the caller's unit of work.
void AddStandardCashFlowItems(sqlite3* db, const QList<TStandardCashFlowItem>& items);
