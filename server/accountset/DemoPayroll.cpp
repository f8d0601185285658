#include "server/accountset/DemoPayroll.h"

#include "server/ledger/OpeningBalances.h"
#include "server/ledger/Ledger.h"
#include "server/payroll/Payroll.h"

namespace {

struct TDemoItem {
    const char* Name;
    const char* Type;
    bool Taxable;
};

constexpr TDemoItem kItems[] = {
    {"岗位津贴", "I", true},   {"绩效奖金", "I", true},   {"加班费", "I", true},     {"养老保险", "D", true},
    {"医疗保险", "D", true},   {"失业保险", "D", true},   {"住房公积金", "D", true}, {"其他扣款", "D", false},
};

}  // namespace

void WriteDemoPayroll(sqlite3* db)
{
    TLedger ledger(db, QStringLiteral("00000"));
    TPayroll payroll(ledger);
    const QString wagesPayable = SystemAccount(db, "ACCOUNT_SHOULD_WAGE_ID");
    int order = 0;
    for (const TDemoItem& item : kItems) {
        const QString type = QString::fromLatin1(item.Type);
        const int id = payroll.SavePayItem({0, ++order, QString::fromUtf8(item.Name), type, "Enabled",
                                            type == "I" ? wagesPayable : QString(), 0},
                                           true);
        payroll.SetTaxable(id, item.Taxable);
    }
}
