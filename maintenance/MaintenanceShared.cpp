/*
 * Gives the maintenance windows one way to send SQL, load its rows and set up their list grids.
 * Failures of the connection are turned into negative statuses, so callers test a number and need
 * no exception handling of their own.
 */
#include "maintenance/MaintenanceShared.h"

#include "controls/StringExGrid.h"

#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/ShellServerCalls.h"

// An exception becomes -1, which callers cannot tell from a -1 returned by the server.
int SendSql(const QString& sql)
{
    try {
        return ShellServer::OpenSQLText(*DataModule1->GetServer(), sql);
    } catch (const std::exception&) {
        return -1;
    }
}

int OpenSqlRows(const QString& sql, TClientDataSet& rows)
{
    // Closed before sending, so that after a failed query ForEachRow finds the dataset inactive
    // and does not repeat old rows.
    rows.Close();
    rows.Params().Clear();
    const int status = SendSql(sql);
    if (status < 0)
        return status;
    try {
        rows.LoadFromDataRequest();
    } catch (const std::exception&) {
        return -1;
    }
    return status;
}

std::unique_ptr<TClientDataSet> NewQueryExDataSet(QObject* owner, const QString& provider)
{
    auto rows = std::make_unique<TClientDataSet>(owner);
    rows->setObjectName(QStringLiteral("QueryExDataSet"));
    rows->SetRemoteServer(DataModule1->ComConnect);
    rows->SetProviderName(provider);
    return rows;
}

void Tell(const QString& caption, const QString& text)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
}

void SetListColumns(TStringExGrid& grid, const QList<TListColumn>& columns, int linkColumns)
{
    grid.SetColCount(int(columns.size()));
    grid.SetCreateLinkGrid(true);
    grid.LinkGrid()->SetColCount(linkColumns);
    grid.SetOptions(grid.Options() | goRowSelect);
    grid.SetReadOnly(true);
    grid.AutoColWidth = false;  // a layout never saved keeps these widths, not the empty grid's
    for (int c = 0; c < columns.size(); ++c) {
        grid.GridCols()->Items(c)->ColIndex = c;
        grid.GridCols()->Items(c)->SetCaption(columns[c].Header);
        grid.GridCols()->Items(c)->Width = columns[c].Width;
        grid.SetColWidths(c, columns[c].Width);
    }
    for (int c = 0; c < linkColumns; ++c)
        grid.LinkGrid()->GridCols()->Items(c)->ColIndex = c;
}

void SetListRows(TStringExGrid& grid, int records, int minimum)
{
    // With the default minimum of 15, 3 records give 15 rows and 20 give 21.
    grid.SetRowCount(std::max(minimum, records + 1));
}

bool IsBlankRow(const TStringExGrid& grid, int row)
{
    // The bounds are tested before the cell is read; the header and rows past the end count as
    // blank.
    return row < 1 || row >= grid.RowCount() || grid.Cells(0, row).trimmed().isEmpty();
}
