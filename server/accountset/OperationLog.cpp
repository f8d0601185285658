/*
 * Appends, lists and clears the rows of an account set's work log. Writing looks up the operator's
 * name and the company name and stores them as text with the current time, so later changes to
 * either leave old records as they were. Listing takes its query and its field definitions from
 * one column list.
 */
#include "server/accountset/OperationLog.h"

#include "server/accountset/AccountSet.h"
#include "server/schema/WorkLogTable.h"
#include "server/storage/Statement.h"

#include <QDateTime>
#include <QStringList>
#include <sqlite3.h>

namespace {

const QString kTable = QString::fromLatin1(kWorkLogTable);
// OperatorID is stored but not listed. The order here sets both the SELECT and the packet's
// fields, so the cells line up with their names.
const QStringList kListedColumns{"Operator",   "Company",     "ComputerName", "ComputerIP", "LoginDate",
                                 "DateTime",   "ModuleName",  "ModuleEvent",  "WorkContent"};

QString OperatorName(sqlite3* db, const QString& operatorId)
{
    TStatement select(db, "SELECT [LongName] FROM [AAAAAHA] WHERE [PersonID] = ?");
    select.Bind(operatorId);
    return select.Step() ? select.Text(0) : QString();
}

}  // namespace

void WriteOperationRecord(sqlite3* db, const TOperationRecord& record)
{
    TStatement insert(db, "INSERT INTO [" + kTable + "] ([OperatorID], [Operator], [Company], [ComputerName], "
                          "[ComputerIP], [LoginDate], [DateTime], [ModuleName], [ModuleEvent], [WorkContent]) "
                          "VALUES (?,?,?,?,?,?,?,?,?,?)");
    // The values must keep the order of the ten columns named in the INSERT. An unknown operator
    // id gives an empty name, and the record is still written.
    insert.BindAll({record.OperatorID, OperatorName(db, record.OperatorID),
                    ReadSystemValue(db, QStringLiteral("CO_LongName")), record.ComputerName, record.ComputerIP,
                    record.LoginDate, QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"),
                    record.ModuleName, record.ModuleEvent, record.WorkContent});
    insert.Run();
}

TDataPacket OperationRecords(sqlite3* db)
{
    TStatement select(db, "SELECT [" + kListedColumns.join("], [") + "] FROM [" + kTable + "] ORDER BY [ID]");
    TDataPacket packet;
    for (const QString& column : kListedColumns)
        packet.Fields.append({column, TFieldType::ftString, 255});
    while (select.Step()) {
        QVector<QVariant> cells;
        for (int column = 0; column < kListedColumns.size(); ++column)
            cells.append(QVariant(select.Text(column)));
        packet.Rows.append(cells);
    }
    return packet;
}

int ClearOperationRecords(sqlite3* db)
{
    TStatement remove(db, "DELETE FROM [" + kTable + "]");
    remove.Run();
    // Counts the rows of the latest statement, so no other change may run on the connection in
    // between.
    return sqlite3_changes(db);
}
