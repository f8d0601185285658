#pragma once
// The one exception the ledger raises: a refusal code the methods answer as their status or
// result, and a text naming the voucher, the line and the reason.

#include <QString>
#include <stdexcept>

class ELedgerError : public std::runtime_error {
public:
    ELedgerError(int code, const QString& text)
        : std::runtime_error(text.toStdString()), Code(code), Text(text)
    {
    }
    const int Code;
    const QString Text;
};

// Refuses the call: the engines raise every refusal with its code and text through here.
[[noreturn]] inline void Refuse(int code, const QString& text)
{
    throw ELedgerError(code, text);
}

// Refusal codes the client knows (its result-code texts and the voucher windows' own messages).
namespace LedgerCode {
inline constexpr int NotFound = -1;           // no such voucher
inline constexpr int Failed = -2;             // with a text that names the reason
inline constexpr int DatabaseError = -101;
inline constexpr int NoSuchRecord = -102;
inline constexpr int PeriodClosed = -104;
inline constexpr int Unfinished = -110;
inline constexpr int AlreadyAudited = -112;
inline constexpr int AuditorIsMaker = -113;
inline constexpr int OtherAuditor = -114;
inline constexpr int NotAudited = -115;
inline constexpr int UnauditPosted = -116;
inline constexpr int CashFlowAllocated = -127;
inline constexpr int AlreadyPosted = -131;
inline constexpr int NoVoucherInRange = -131;  // a batch whose range holds no voucher
inline constexpr int NotBalanced = -137;
inline constexpr int CashierMustSign = -164;
inline constexpr int ErrorMarked = -178;
inline constexpr int AuditedOrPosted = -181;
inline constexpr int UnitMissing = -182;
inline constexpr int DepartmentMissing = -184;
inline constexpr int SupplierMissing = -185;
inline constexpr int EmployeeMissing = -186;
inline constexpr int CustomerMissing = -187;
inline constexpr int QuantityMissing = -189;
inline constexpr int SettlementMissing = -190;
inline constexpr int UnauditReversed = -200;
inline constexpr int UnpostReversed = -201;
inline constexpr int NoRight = -300;       // the operator lacks the right (shown with its number)
} // namespace LedgerCode
