/*
 * Reads and marks an account's voucher lines for reconciliation, and works out the opening balance
 * that goes before them. The groups live in the DetailGroup column of the voucher lines
 * themselves, so the listing, the setting of a group and the carrying to an edited voucher all
 * meet in that column. The opening figure is computed apart from the groups and reaches SQL text
 * through a registered function.
 */
#include "server/ledger/Reconciliation.h"

#include "server/ledger/BookQueries.h"
#include "server/ledger/VoucherRows.h"
#include "server/sql/SqlServerFunctions.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QDate>

#include <stdexcept>

namespace {

const QString kVoucherLineSource = QStringLiteral("a");

// A date that does not parse comes back trimmed but otherwise unchanged; "2024-03-01" gives
// "2024-02-29".
QString DayBefore(const QString& date)
{
    const QDate day = QDate::fromString(date.trimmed(), QStringLiteral("yyyy-MM-dd"));
    return day.isValid() ? day.addDays(-1).toString(QStringLiteral("yyyy-MM-dd")) : date.trimmed();
}

}  // namespace

TDataPacket ReconcileLines(sqlite3* db, const QString& accountId, const QString& startDate,
                           const QString& endDate)
{
    // ?1 the account (its sub-accounts sort below it up to ':'), ?2/?3 the dates.
    TStatement lines(db, QStringLiteral(
        "SELECT h.BillID, h.Date AS DATE, coalesce(t.vtShortName, '') AS vtname, h.VoucherNo AS NUMBER,"
        " CASE WHEN trim(o.Comment) <> '' THEN o.Comment ELSE h.Summary END AS COMMENT,"
        " coalesce(o.DetailGroup, 0) AS DetailGroup, o.vchtype AS VCHTYPE, o.BillSerial,"
        " a.Direction AS DIRECTION, o.DebitTotal AS DEBITTOTAL, o.LendTotal AS LENDTOTAL, h.Abolish"
        " FROM AAAAAGE a JOIN AAAAAHO o ON o.AccountID >= a.SelfID AND o.AccountID < a.SelfID || ':'"
        " JOIN AAAAAHR h ON h.BillID = o.BillID"
        " LEFT JOIN AAAAAHS t ON t.vtid = h.CountType"
        " WHERE a.SelfID = ?1 AND a.deleted = 0 AND h.Draft = %1 AND h.Date BETWEEN ?2 AND ?3"
        " ORDER BY h.BillID, o.BillSerial").arg(kDraftFinished));
    lines.Bind(accountId.trimmed()).Bind(startDate.trimmed()).Bind(endDate.trimmed());
    return lines.Packet();
}

bool SetReconcileGroup(sqlite3* db, qint64 lineSerial, qint64 group, const QString& source)
{
    if (source.trimmed() != kVoucherLineSource || group < 0)
        return false;
    TUnitOfWork unit(db, "storing a reconciliation group");
    TStatement update(db, "UPDATE AAAAAHO SET DetailGroup = ? WHERE BillSerial = ?");
    update.Bind(group).Bind(lineSerial).Run();
    // The count covers the UPDATE just run, so it must be read before another statement changes
    // rows. Zero means no line has that serial, and the unit is then left without a commit.
    if (sqlite3_changes(db) != 1)
        return false;
    unit.Commit();
    return true;
}

void CarryReconcileGroups(sqlite3* db, qint64 fromBillId, qint64 toBillId)
{
    TUnitOfWork::RequireOpen(db, "Carrying reconciliation groups");
    TStatement grouped(db, "SELECT AccountID, DebitTotal, LendTotal, DetailGroup FROM AAAAAHO"
                           " WHERE BillID = ? AND coalesce(DetailGroup, 0) <> 0 ORDER BY BillSerial");
    grouped.Bind(fromBillId);
    // Takes the lowest matching line that still has no group, so a line already filled drops out
    // of the next pick: identical old lines with groups 5 and 7 give 5 to the first new line and 7
    // to the second. Without a match min() is NULL and no row changes.
    TStatement carry(db, "UPDATE AAAAAHO SET DetailGroup = ?1 WHERE BillSerial ="
                         " (SELECT min(BillSerial) FROM AAAAAHO WHERE BillID = ?2 AND AccountID = ?3"
                         "  AND DebitTotal = ?4 AND LendTotal = ?5 AND coalesce(DetailGroup, 0) = 0)");
    while (grouped.Step()) {
        carry.Bind(grouped.Integer(3)).Bind(toBillId).Bind(grouped.Text(0)).Bind(grouped.Real(1))
            .Bind(grouped.Real(2));
        carry.Run();
    }
}

qint64 ReconcileOpeningFen(sqlite3* db, const QString& accountId, int figure, int voucherState,
                           const QString& startDate)
{
    if (figure != 0 && figure != 1)
        throw std::invalid_argument("AAAAAOA has no figure " + std::to_string(figure));
    const QString id = accountId.trimmed();
    TStatement direction(db, "SELECT Direction FROM AAAAAGE WHERE SelfID = ? AND deleted = 0");
    direction.Bind(id);
    // An account that is unknown or marked deleted has an opening of 0, not an error.
    if (!direction.Step())
        return 0;
    const bool debitAccount = direction.Text(0).trimmed().compare(QLatin1String("d"), Qt::CaseInsensitive) == 0;
    // The balance is signed towards the account's own side, so a credit account's is negated to
    // make debit positive. A credit account with 500 gives debitSide -500: figure 0 returns 0 and
    // figure 1 returns 500.
    const qint64 ownSide = OpeningFigures(db, id, DayBefore(startDate), voucherState != 0).Balance;
    const qint64 debitSide = debitAccount ? ownSide : -ownSide;
    const qint64 wanted = figure == 0 ? debitSide : -debitSide;
    return wanted > 0 ? wanted : 0;
}

void RegisterReconcileOpeningFunction()
{
    // The second and sixth arguments are accepted but not used, since an opening depends only on
    // the start date. Fen become an amount here, 12345 giving 123.45.
    RegisterSqlFunction("AAAAAOA", 6, [](sqlite3* db, const QVariantList& args) -> QVariant {
        const qint64 fen = ReconcileOpeningFen(db, args[0].toString(), args[2].toInt(), args[3].toInt(),
                                               args[4].toString());
        return double(fen) / 100.0;
    });
}
