#include "server/accountset/DemoPayroll.h"

#include "platform/calls/PayrollCalls.h"
#include "server/accountset/AccountSet.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/OpeningBalances.h"
#include "server/payroll/Payroll.h"
#include "server/storage/Statement.h"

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

// The monthly table of the individual income tax law in force since 1 January 2019.
const std::vector<TPayroll::TBracket> kBrackets = {
    {0, 3000, 0.03, 0},          {3000, 12000, 0.10, 90},     {12000, 25000, 0.20, 990}, {25000, 35000, 0.25, 3590},
    {35000, 55000, 0.30, 6090}, {55000, 80000, 0.35, 12090}, {80000, 0, 0.45, 20840},
};

// The saved first month as the default script and the tax run give it: per employee code his
// items in column order (岗位津贴, 绩效奖金, 加班费, 个人所得税, 养老保险, 医疗保险, 失业保险,
// 住房公积金, 其他扣款).
struct TDemoMonthRow {
    const char* Code;
    double Amounts[9];
};
constexpr TDemoMonthRow kFirstMonth[] = {
    {"001", {1200, 1800, 0, 520, 960, 240, 60, 1440, 0}},
    {"002", {900, 900, 0, 167.5, 720, 180, 45, 1080, 0}},
    {"003", {650, 650, 0, 40.13, 520, 130, 32.5, 780, 0}},
    {"004", {550, 300, 0, 3.38, 440, 110, 27.5, 660, 0}},
    {"005", {700, 700, 0, 54.75, 560, 140, 35, 840, 0}},
    {"006", {650, 650, 0, 40.13, 520, 130, 32.5, 780, 0}},
    {"007", {600, 600, 0, 25.5, 480, 120, 30, 720, 0}},
    {"008", {500, 300, 0, 0, 400, 100, 25, 600, 0}},
};

void WriteFirstMonth(TPayroll& payroll, sqlite3* db)
{
    TStatement period(db, "SELECT StartDate FROM AAAAAGH WHERE Period = 1");
    if (!period.Step())
        return;
    const QString keyDate = period.Text(0);
    // The column order of the sheet: the additions, then the deductions with the tax first.
    QList<int> columns;
    const TDataPacket items = payroll.PayItemColumns();
    for (const QVector<QVariant>& item : items.Rows)
        columns << item[2].toInt();
    TFen net = 0;
    for (const TDemoMonthRow& row : kFirstMonth) {
        TStatement employee(db, "SELECT IndexID, Emolument FROM AAAAADG WHERE CodeName = ? AND NodeSum = 0");
        employee.Bind(QString::fromLatin1(row.Code));
        if (!employee.Step())
            continue;
        const int indexId = int(employee.Integer(0));
        const double baseWage = employee.Real(1);
        net += RoundedFen(baseWage);
        for (int i = 0; i < columns.size() && i < 9; ++i) {
            payroll.SaveWageAmount(indexId, columns[i], keyDate, row.Amounts[i]);
            net += (i < 3 ? 1 : -1) * RoundedFen(row.Amounts[i]);
        }
        payroll.SaveWageAmount(indexId, PayrollCalls::kBaseWageItem, keyDate, baseWage);
    }
    payroll.SaveWageAmount(PayrollCalls::kSavedMonth, PayrollCalls::kSavedMonth, keyDate, FenToAmount(net));
}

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
    payroll.ReplaceTaxBrackets(kBrackets);
    WriteSystemValue(db, "TaxInitTotal", "5000", "个人所得税起征金额");
    WriteSystemValue(db, "TaxWorkOrder", "1");
    WriteFirstMonth(payroll, db);
}
