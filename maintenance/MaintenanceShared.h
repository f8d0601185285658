#pragma once
// What the maintenance windows share: their SQL text through 5011 (0 or more is done, -2 a query
// without rows), their messages, and the columns of their list grids.
#include "platform/ClientDataSet.h"

#include <QString>
#include <QStringList>
#include <memory>

class TStringExGrid;

// Sends the text; its status, -1 when the call failed.
int SendSql(const QString& sql);
// Sends the text and, when the status is 0 or more, loads `rows` from its provider. The status.
int OpenSqlRows(const QString& sql, TClientDataSet& rows);
// Calls `row()` on each row of the dataset from the first, and closes it; nothing when it is not
// open (its query failed).
template <class Row>
void ForEachRow(TClientDataSet& rows, Row row)
{
    if (!rows.Active())
        return;
    for (rows.First(); !rows.Eof(); rows.Next())
        row();
    rows.Close();
}
// A dataset of the window on the provider ("QueryProvider" or "QueryProvider2").
std::unique_ptr<TClientDataSet> NewQueryExDataSet(QObject* owner, const QString& provider);
// Menu messages of these windows: one button "myok".
void Tell(const QString& caption, const QString& text);
struct TListColumn {
    QString Header;
    int Width;
};
// The grid's columns, a hidden link grid of `linkColumns`, rows selected whole.
void SetListColumns(TStringExGrid& grid, const QList<TListColumn>& columns, int linkColumns);
// The rows of the list: one per record plus the header, at least `minimum`.
void SetListRows(TStringExGrid& grid, int records, int minimum = 15);
// Whether the row is blank: its "行号" cell empty or blanks only.
bool IsBlankRow(const TStringExGrid& grid, int row);
