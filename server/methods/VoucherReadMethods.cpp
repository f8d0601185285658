// Server methods that read vouchers for the voucher window: paging and locating (5016), the
// account check before a voucher is shown (5017), and its header (5039) and lines (5038).
#include "server/methods/Methods.h"

#include "server/accountset/AccountSet.h"
#include "server/ledger/AccountFigures.h"
#include "platform/calls/VoucherCalls.h"
#include "server/ledger/Ledger.h"
#include "server/methods/MethodTable.h"
#include "server/session/Session.h"
#include "server/storage/Database.h"

namespace {

constexpr int kOk = 0;
constexpr int kNotFound = -1;
constexpr int kAllowed = 0;

sqlite3* SetOf(TSession& session)
{
    return session.AccountSet()->Handle();
}

// The current period as the system value holds it (1 when it is no number).
int CurrentPeriod(sqlite3* db)
{
    bool number = false;
    const int period = ReadSystemValue(db, QStringLiteral("period")).trimmed().toInt(&number);
    return number ? period : 1;
}

// 5016 FindVoucher (function id, direction, key, key text, var found id, var second result).
QVariant FindVoucherMethod(TSession& session, QVariantList& args)
{
    const int direction = args[1].toInt();
    if (direction < 0 || direction > 4)
        throw EMethodError(QStringLiteral("FindVoucher has no direction %1").arg(direction));
    const auto step = TVoucherStep(direction);
    TVoucherStepKey key;
    if (step == TVoucherStep::Locate) {
        key.VoucherNo = args[2].toString().trimmed().toInt();
        key.VoucherTypeID = args[3].toString().trimmed().toInt();
        key.Period = CurrentPeriod(SetOf(session));
    } else {
        session.RequireOperator(args[3].toString());
        key.BillID = args[2].toLongLong();
        key.Period = args[2].toInt();
    }
    args[4] = int(session.Ledger().FindVoucher(step, key));
    args[5] = QVariant();
    return QVariant();
}

// 5017 CheckVoucherRights (BillID, operator id, var status): 1 would mean that an account of the
// voucher is hidden from the operator; the chart restricts no account per operator.
QVariant CheckVoucherRights(TSession& session, QVariantList& args)
{
    session.RequireOperator(args[1].toString());
    args[2] = kAllowed;
    return QVariant();
}

// 5039 GetVoucherHeader (BillID, var status) and 5038 GetVoucherLines (BillID, var status):
// the rows go to "VchProvider"; a voucher that is missing or hidden gives none.
QVariant GetVoucherHeader(TSession& session, QVariantList& args)
{
    TDataPacket header = session.Ledger().LoadVoucherHeader(args[0].toLongLong());
    args[1] = header.Rows.isEmpty() ? kNotFound : kOk;
    session.Prepare("VchProvider", std::move(header));
    return QVariant();
}

QVariant GetVoucherLines(TSession& session, QVariantList& args)
{
    TDataPacket lines = session.Ledger().LoadVoucherLines(args[0].toLongLong());
    args[1] = lines.Rows.isEmpty() ? kNotFound : kOk;
    session.Prepare("VchProvider", std::move(lines));
    return QVariant();
}

}  // namespace

void RegisterVoucherReadMethods(TMethodTable& table)
{
    RegisterAccountFigureFunction();
    table.Add(VoucherCalls::FindVoucher, FindVoucherMethod);
    table.Add(VoucherCalls::CheckVoucherRights, CheckVoucherRights);
    table.Add(VoucherCalls::GetVoucherLines, GetVoucherLines);
    table.Add(VoucherCalls::GetVoucherHeader, GetVoucherHeader);
}
