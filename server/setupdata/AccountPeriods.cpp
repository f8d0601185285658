#include "server/setupdata/AccountPeriods.h"

#include "server/accountset/AccountSet.h"
#include "server/storage/Statement.h"

#include <QDate>
#include <QRegularExpression>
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

// After the books are opened a period may change only while it has no valid start date, or to
// the dates it already has.
bool ChangeAllowed(sqlite3* db, int period, const QString& start, const QString& end)
{
    if (!BooksOpened(db))
        return true;
    TStatement stored(db, "SELECT trim(StartDate), trim(EndDate) FROM AAAAAGH WHERE Period = ?");
    stored.Bind(period);
    if (!stored.Step() || !IsPeriodDateText(stored.Text(0)))
        return true;
    return stored.Text(0) == start && stored.Text(1) == end;
}

}  // namespace

bool IsPeriodDateText(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return form.match(text).hasMatch() && QDate::fromString(text, Qt::ISODate).isValid();
}

bool BooksOpened(sqlite3* db)
{
    const QString value = ReadSystemValue(db, QStringLiteral("iniover")).trimmed();
    return !value.isEmpty() && value != QLatin1String("0");
}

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

TPeriodChange UpdateAccountPeriod(sqlite3* db, int period, const QString& start, const QString& end)
{
    if (!ChangeAllowed(db, period, start, end))
        return TPeriodChange::BooksOpened;
    TStatement update(db, "UPDATE AAAAAGH SET StartDate = ?, EndDate = ? WHERE Period = ?");
    update.Bind(start).Bind(end).Bind(period);
    return RunChanging(db, update) ? TPeriodChange::Done : TPeriodChange::NoSuchPeriod;
}

TPeriodChange DeleteAccountPeriods(sqlite3* db)
{
    if (BooksOpened(db))
        return TPeriodChange::BooksOpened;
    ExecSql(db, "DELETE FROM AAAAAGH", "Deleting the accounting periods");
    return TPeriodChange::Done;
}
