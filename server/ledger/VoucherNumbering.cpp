// Voucher numbers: per voucher type and period, counted over the finished vouchers. Numbers are
// given and checked inside the unit of work that finishes a voucher, so two sessions never get
// one number twice.
#include "server/ledger/Ledger.h"

#include "server/ledger/LedgerError.h"
#include "server/schema/WriteGuards.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

int TLedger::NextVoucherNumber(const QString& date, int voucherType) const
{
    TStatement select(Db, "SELECT coalesce(max(VoucherNo), 0) + 1 FROM AAAAAHR"
                            " WHERE Draft = 2 AND Period = ? AND CountType = ?");
    select.Bind(PeriodOfDate(date)).Bind(voucherType);
    select.Step();
    return int(select.Integer(0));
}

bool TLedger::IsNumberTaken(qint64 billId, const QString& key, int voucherType) const
{
    const int dash = key.indexOf(QLatin1Char('-'));
    bool periodOk = false;
    bool numberOk = false;
    const int period = key.left(dash).trimmed().toInt(&periodOk);
    const int number = key.mid(dash + 1).trimmed().toInt(&numberOk);
    if (dash < 0 || !periodOk || !numberOk)
        return false;
    TStatement select(Db, "SELECT 1 FROM AAAAAHR WHERE Draft = 2 AND Period = ? AND CountType = ?"
                            " AND VoucherNo = ? AND BillID <> ? LIMIT 1");
    select.Bind(period).Bind(voucherType).Bind(number).Bind(billId);
    return select.Step();
}

namespace {

constexpr int kRenumberModule = 240;

// The first number of a voucher type in the period: 1, or the next after the highest number the
// type reached in the earlier periods of the year.
int FirstNumberOfType(sqlite3* db, int period, int voucherType, bool restartEachMonth)
{
    if (restartEachMonth)
        return 1;
    TStatement select(db, "SELECT coalesce(max(VoucherNo), 0) + 1 FROM AAAAAHR"
                          " WHERE Draft = 2 AND Period < ? AND CountType = ?");
    select.Bind(period).Bind(voucherType);
    select.Step();
    return int(select.Integer(0));
}

} // namespace

int TLedger::RenumberVouchers(bool restartEachMonth)
{
    RequireRight(kRenumberModule, QStringLiteral("凭证自动编号"));
    TUnitOfWork unit(Db, "Renumbering the vouchers of the period");
    const int period = CurrentPeriod();
    if (period < FirstOpenPeriod())
        throw ELedgerError(LedgerCode::PeriodClosed,
                           QStringLiteral("第 %1 期已经结账，不能重新编号！").arg(period));
    const TLedgerWriting writing(Db);
    TStatement vouchers(Db, "SELECT BillID, CountType, VoucherNo FROM AAAAAHR WHERE Draft = 2 AND Period = ?"
                            " ORDER BY CountType, Date, VoucherNo, BillID");
    vouchers.Bind(period);
    // A changed number counts as a change of the voucher, so an edit loaded before it (in this
    // session too) is refused instead of writing the old number back.
    TStatement renumber(Db, "UPDATE AAAAAHR SET VoucherNo = ?, RowVersion = RowVersion + 1 WHERE BillID = ?");
    int voucherType = 0;
    int next = 0;
    int changed = 0;
    for (bool first = true; vouchers.Step(); first = false) {
        if (first || vouchers.Integer(1) != voucherType) {
            voucherType = int(vouchers.Integer(1));
            next = FirstNumberOfType(Db, period, voucherType, restartEachMonth);
        }
        const qint64 billId = vouchers.Integer(0);
        if (vouchers.Integer(2) != next) {
            renumber.Bind(next).Bind(billId);
            renumber.Run();
            renumber.Reset();
            ++changed;
        }
        ++next;
    }
    unit.Commit();
    return changed;
}
