#include "server/setupdata/AccountPeriods.h"

#include "server/storage/Statement.h"

#include <sqlite3.h>

namespace {

TDataPacket PeriodPacket(TStatement& rows)
{
    TDataPacket packet;
    packet.Fields = {{"StartDate", TFieldType::ftString, 10}, {"EndDate", TFieldType::ftString, 10}};
    while (rows.Step())
        packet.Rows.append({rows.Value(0).toString(), rows.Value(1).toString()});
    return packet;
}

bool RunChanging(sqlite3* db, TStatement& statement)
{
    statement.Run();
    return sqlite3_changes(db) > 0;
}

}  // namespace

TDataPacket AccountPeriodRows(sqlite3* db, int period)
{
    if (period == 0) {
        TStatement all(db, "SELECT StartDate, EndDate FROM AAAAAGH WHERE Period BETWEEN 1 AND 12 "
                           "ORDER BY Period");
        return PeriodPacket(all);
    }
    TStatement one(db, "SELECT StartDate, EndDate FROM AAAAAGH WHERE Period = ?");
    one.Bind(period);
    return PeriodPacket(one);
}

bool InsertAccountPeriod(sqlite3* db, int period, const QString& start, const QString& end)
{
    TStatement insert(db, "INSERT OR IGNORE INTO AAAAAGH (Period, StartDate, EndDate) VALUES (?, ?, ?)");
    insert.Bind(period).Bind(start).Bind(end);
    return RunChanging(db, insert);
}

bool UpdateAccountPeriod(sqlite3* db, int period, const QString& start, const QString& end)
{
    TStatement update(db, "UPDATE AAAAAGH SET StartDate = ?, EndDate = ? WHERE Period = ?");
    update.Bind(start).Bind(end).Bind(period);
    return RunChanging(db, update);
}

void DeleteAccountPeriods(sqlite3* db)
{
    ExecSql(db, "DELETE FROM AAAAAGH", "Deleting the accounting periods");
}
