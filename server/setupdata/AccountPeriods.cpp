#include "server/setupdata/AccountPeriods.h"

#include "server/accountset/AccountSet.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QDate>
#include <QRegularExpression>
#include <functional>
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

// The period a header's date lies in now, 0 for none (the first of overlapping ones).
constexpr const char* kPeriodOfDate =
    "coalesce((SELECT g.Period FROM AAAAAGH g WHERE g.StartDate <= h.Date AND g.EndDate >= h.Date"
    " ORDER BY g.Period LIMIT 1), 0)";

// The draft state a finished voucher holds while it moves to another period.
constexpr int kRefilingMark = -2;

// Files every voucher by its date again; false, changing nothing, when a posted one would move.
bool RefileVouchers(sqlite3* db)
{
    TStatement posted(db, QStringLiteral("SELECT 1 FROM AAAAAHR h WHERE trim(coalesce(h.AccountE, '')) <> ''"
                                         " AND h.Period <> %1 LIMIT 1").arg(QLatin1String(kPeriodOfDate)));
    if (posted.Step())
        return false;
    // A finished voucher's lines must agree with its header, so a finished header moves under a
    // mark of its own until its lines have followed it, in this one unit of work.
    TStatement finished(db, QStringLiteral("UPDATE AAAAAHR AS h SET Draft = %2, Period = %1 WHERE h.Period <> %1"
                                           " AND h.Draft = 2")
                                .arg(QLatin1String(kPeriodOfDate))
                                .arg(kRefilingMark));
    finished.Run();
    TStatement headers(db, QStringLiteral("UPDATE AAAAAHR AS h SET Period = %1 WHERE h.Period <> %1")
                               .arg(QLatin1String(kPeriodOfDate)));
    headers.Run();
    TStatement lines(db, "UPDATE AAAAAHO SET period = (SELECT h.Period FROM AAAAAHR h WHERE h.BillID = AAAAAHO.BillID)"
                         " WHERE period IS NOT (SELECT h.Period FROM AAAAAHR h WHERE h.BillID = AAAAAHO.BillID)");
    lines.Run();
    TStatement restored(db, QStringLiteral("UPDATE AAAAAHR SET Draft = 2 WHERE Draft = %1").arg(kRefilingMark));
    restored.Run();
    return true;
}

// Runs a change of the period rows and files the vouchers after it, all or nothing.
TPeriodChange ChangePeriods(sqlite3* db, const char* what, const std::function<bool()>& change)
{
    TUnitOfWork unit(db, what);
    if (!change())
        return TPeriodChange::NoSuchPeriod;
    if (!RefileVouchers(db))
        return TPeriodChange::PostedVouchersMove;
    unit.Commit();
    return TPeriodChange::Done;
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
    return BooksOpenedValue(ReadSystemValue(db, QStringLiteral("iniover")));
}

bool BooksOpenedValue(const QString& iniover)
{
    const QString value = iniover.trimmed();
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

TPeriodChange InsertAccountPeriod(sqlite3* db, int period, const QString& start, const QString& end)
{
    return ChangePeriods(db, "Adding an accounting period", [&] {
        TStatement insert(db, "INSERT OR IGNORE INTO AAAAAGH (Period, StartDate, EndDate) VALUES (?, ?, ?)");
        insert.Bind(period).Bind(start).Bind(end);
        return RunChanging(db, insert);
    });
}

TPeriodChange UpdateAccountPeriod(sqlite3* db, int period, const QString& start, const QString& end)
{
    if (!ChangeAllowed(db, period, start, end))
        return TPeriodChange::BooksOpened;
    return ChangePeriods(db, "Changing the dates of an accounting period", [&] {
        TStatement update(db, "UPDATE AAAAAGH SET StartDate = ?, EndDate = ? WHERE Period = ?");
        update.Bind(start).Bind(end).Bind(period);
        return RunChanging(db, update);
    });
}

TPeriodChange DeleteAccountPeriods(sqlite3* db)
{
    if (BooksOpened(db))
        return TPeriodChange::BooksOpened;
    return ChangePeriods(db, "Deleting the accounting periods", [&] {
        ExecSql(db, "DELETE FROM AAAAAGH", "Deleting the accounting periods");
        return true;
    });
}
