// Voucher numbers: per voucher type and period, counted over the finished vouchers. Numbers are
// given and checked inside the unit of work that finishes a voucher, so two sessions never get
// one number twice.
#include "server/ledger/Ledger.h"

#include "server/storage/Statement.h"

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
