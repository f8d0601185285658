/*
 * Sets up the demo's wage items, tax table and two saved wage months, and separately books a
 * month's allocation or payment. The first entry point must write the items before the months,
 * since a month's fixed amounts are matched by position to the columns the engine lists. The
 * second makes a payroll bill, commits it, hands it over to the ledger and returns the ledger
 * voucher's id. Both find months through the period table. Unknown accounts, employees or periods
 * and unequal totals throw, leaving the open transaction to the caller.
 */
#include "server/accountset/DemoPayroll.h"

#include "platform/calls/PayrollCalls.h"
#include "server/accountset/AccountSet.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/OpeningBalances.h"
#include "server/payroll/Payroll.h"
#include "server/payroll/PayrollVouchers.h"
#include "server/storage/Statement.h"

#include <stdexcept>

namespace {

// Type is "I" for an addition to the wage and "D" for a deduction; it also picks the item's
// account in WriteDemoPayroll.
struct TDemoItem {
    const char* Name;
    const char* Type;
    bool Taxable;
};

constexpr TDemoItem kItems[] = {
    {"岗位津贴", "I", true},   {"绩效奖金", "I", true},   {"加班费", "I", true},     {"养老保险", "D", true},
    {"医疗保险", "D", true},   {"失业保险", "D", true},   {"住房公积金", "D", true}, {"其他扣款", "D", false},
};
// What the company withholds for the employees is owed to others: the income tax to the tax
// office, the rest under other payables; the additions are wages payable.
constexpr const char* kTaxSubject = "222111";
constexpr const char* kWithheldSubject = "2241";

// The monthly table of the individual income tax law in force since 1 January 2019.
const std::vector<TPayroll::TBracket> kBrackets = {
    {0, 3000, 0.03, 0},          {3000, 12000, 0.10, 90},     {12000, 25000, 0.20, 990}, {25000, 35000, 0.25, 3590},
    {35000, 55000, 0.30, 6090}, {55000, 80000, 0.35, 12090}, {80000, 0, 0.45, 20840},
};

// The saved months as the default script and the tax run give them: per employee code his
// items in column order (岗位津贴, 绩效奖金, 加班费, 个人所得税, 养老保险, 医疗保险, 失业保险,
// 住房公积金, 其他扣款). February adds the piece-rate wages of 006, 007 and 008.
struct TDemoMonthRow {
    const char* Code;
    double Amounts[9];
};
constexpr TDemoMonthRow kFirstMonth[] = {
    {"001", {800, 800, 0, 84, 640, 160, 40, 960, 0}},
    {"002", {500, 300, 0, 0, 400, 100, 25, 600, 0}},
    {"003", {300, 300, 0, 0, 240, 60, 15, 360, 0}},
    {"004", {200, 300, 0, 0, 160, 40, 10, 240, 0}},
    {"005", {660, 660, 0, 43.05, 528, 132, 33, 792, 0}},
    {"006", {500, 300, 0, 0, 400, 100, 25, 600, 0}},
    {"007", {200, 300, 0, 0, 160, 40, 10, 240, 0}},
    {"008", {250, 300, 0, 0, 200, 50, 12.5, 300, 0}},
    {"101", {180, 300, 0, 0, 144, 36, 9, 216, 0}},
    {"111", {150, 300, 0, 0, 120, 30, 7.5, 180, 0}},
};
// Only the income tax of 006 differs from the first month, 7.94 instead of 0. The piece-rate wages
// themselves are not in the table; WriteMonth asks the engine for them.
constexpr TDemoMonthRow kSecondMonth[] = {
    {"001", {800, 800, 0, 84, 640, 160, 40, 960, 0}},
    {"002", {500, 300, 0, 0, 400, 100, 25, 600, 0}},
    {"003", {300, 300, 0, 0, 240, 60, 15, 360, 0}},
    {"004", {200, 300, 0, 0, 160, 40, 10, 240, 0}},
    {"005", {660, 660, 0, 43.05, 528, 132, 33, 792, 0}},
    {"006", {500, 300, 0, 7.94, 400, 100, 25, 600, 0}},
    {"007", {200, 300, 0, 0, 160, 40, 10, 240, 0}},
    {"008", {250, 300, 0, 0, 200, 50, 12.5, 300, 0}},
    {"101", {180, 300, 0, 0, 144, 36, 9, 216, 0}},
    {"111", {150, 300, 0, 0, 120, 30, 7.5, 180, 0}},
};

[[noreturn]] void Refuse(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// NodeSum = 0 admits leaf accounts only, so a code that has sub-accounts is refused like an
// unknown one.
QString AccountOf(sqlite3* db, const char* code)
{
    TStatement select(db, "SELECT SelfID FROM AAAAAGE WHERE CodeName = ? AND NodeSum = 0");
    select.Bind(QString::fromLatin1(code));
    if (!select.Step())
        Refuse(QString("The demo payroll books to the unknown leaf account %1").arg(code));
    return select.Text(0);
}

struct TPeriodDates {
    QString Start, End;
};

TPeriodDates PeriodDates(sqlite3* db, int period)
{
    TStatement select(db, "SELECT StartDate, EndDate FROM AAAAAGH WHERE Period = ?");
    select.Bind(period);
    if (!select.Step())
        Refuse(QString("The demo has no period %1").arg(period));
    return {select.Text(0), select.Text(1)};
}

// The month's amounts and its saved-month marker holding the net of every employee: base wage,
// piece-rate wages and additions less deductions.
template <std::size_t N>
void WriteMonth(TPayroll& payroll, sqlite3* db, int period, const TDemoMonthRow (&rows)[N])
{
    const TPeriodDates month = PeriodDates(db, period);
    // The column order of the sheet: the additions, then the deductions with the tax first.
    QList<int> columns;
    const TDataPacket items = payroll.PayItemColumns();
    // Cell 2 of each row is the item's id, the key that SaveWageAmount needs; the row order
    // decides which amount goes with it.
    for (const QVector<QVariant>& item : items.Rows)
        columns << item[2].toInt();
    // Each amount is rounded to fen before it is added, and the sum is turned back into an amount
    // once, at the end, so that fractions of a fen do not pile up.
    TFen net = 0;
    for (const TDemoMonthRow& row : rows) {
        TStatement employee(db, "SELECT IndexID, Emolument, SelfID FROM AAAAADG WHERE CodeName = ? AND NodeSum = 0");
        employee.Bind(QString::fromLatin1(row.Code));
        if (!employee.Step())
            Refuse(QString("The demo wages name the unknown employee %1").arg(row.Code));
        const int indexId = int(employee.Integer(0));
        const double baseWage = employee.Real(1);
        // Piece-rate records are looked up by SelfID, wage amounts are saved by IndexID. The total
        // covers the records present now, so they have to be written before this runs.
        net += RoundedFen(baseWage) + payroll.PieceRateTotal(employee.Text(2), month.Start, month.End);
        for (int i = 0; i < columns.size() && i < 9; ++i) {
            payroll.SaveWageAmount(indexId, columns[i], month.Start, row.Amounts[i]);
            // The first three columns add, the other six subtract. For 001 that is 800 + 800 + 0 -
            // 84 - 640 - 160 - 40 - 960 - 0 = -284 on top of the base wage.
            net += (i < 3 ? 1 : -1) * RoundedFen(row.Amounts[i]);
        }
        payroll.SaveWageAmount(indexId, PayrollCalls::kBaseWageItem, month.Start, baseWage);
    }
    // The marker is saved like a wage amount, with kSavedMonth in place of both the employee and
    // the item.
    payroll.SaveWageAmount(PayrollCalls::kSavedMonth, PayrollCalls::kSavedMonth, month.Start, FenToAmount(net));
}

}  // namespace

void WriteDemoPayroll(sqlite3* db)
{
    TLedger ledger(db, QStringLiteral("00000"));
    TPayroll payroll(ledger);
    const QString wagesPayable = SystemAccount(db, "ACCOUNT_SHOULD_WAGE_ID");
    const QString withheld = AccountOf(db, kWithheldSubject);
    int order = 0;
    for (const TDemoItem& item : kItems) {
        const QString type = QString::fromLatin1(item.Type);
        const int id = payroll.SavePayItem({0, ++order, QString::fromUtf8(item.Name), type, "Enabled",
                                            type == "I" ? wagesPayable : withheld, 0},
                                           true);
        payroll.SetTaxable(id, item.Taxable);
    }
    // The income-tax item is found among the existing ones and saved again under its own id,
    // keeping its order and name; the items above pass id 0 and true instead.
    for (const QVector<QVariant>& item : payroll.PayItems().Rows)
        if (item[0].toInt() == PayrollCalls::kIncomeTaxItem)
            payroll.SavePayItem({PayrollCalls::kIncomeTaxItem, item[1].toInt(), item[2].toString(), "D", "Enabled",
                                 AccountOf(db, kTaxSubject), 1},
                                false);
    // In each bracket the last figure is the tax due on all income below its lower bound: 3,000 *
    // 0.03 = 90, then 90 + 9,000 * 0.10 = 990. The upper bound 0 of the final bracket stands for
    // no limit.
    payroll.ReplaceTaxBrackets(kBrackets);
    WriteSystemValue(db, "TaxInitTotal", "5000", "个人所得税起征金额");
    WriteSystemValue(db, "TaxWorkOrder", "1");
    WriteMonth(payroll, db, 1, kFirstMonth);
    WriteMonth(payroll, db, 2, kSecondMonth);
}

qint64 WriteDemoPayrollVoucher(sqlite3* db, TLedger& maker, const TDemoPayrollVoucher& voucher)
{
    const bool allocation = voucher.Kind == TDemoPayrollVoucher::Allocation;
    const TPeriodDates month = PeriodDates(db, voucher.Month);
    TPayroll payroll(maker);
    TPayrollVouchers& bills = payroll.Vouchers();
    if (allocation) {
        // The allocation window's totals check: what it credits to wages payable is the month's
        // actual wage total.
        const QString wagesPayable = SystemAccount(db, "ACCOUNT_SHOULD_WAGE_ID");
        TFen credited = 0;
        // Only credits count; a debit to wages payable in the same bill is left out of the
        // comparison.
        for (const TPayrollBillLine& line : voucher.Lines)
            if (line.AccountID == wagesPayable)
                credited += RoundedFen(line.Credit);
        const TFen actual = bills.ActualWageTotal(month.Start, month.End);
        if (credited != actual)
            Refuse(QString("The demo allocation of month %1 credits %2 to wages payable, not the actual total %3")
                       .arg(voucher.Month).arg(FenToAmount(credited)).arg(FenToAmount(actual)));
    }
    TStatement department(db, "SELECT BranchID FROM AAAAADG WHERE SelfID = ?");
    department.Bind(voucher.HandlerID);
    // A handler without a matching employee row leaves the department empty and does not stop the
    // bill.
    const QString departmentId = department.Step() ? department.Text(0) : QString();
    const int billId = bills.AddHeader(voucher.Date, voucher.HandlerID, departmentId, maker.Operator().Id);
    for (TPayrollBillLine line : voucher.Lines) {
        line.Comment = voucher.Summary;
        bills.AddLine(billId, line);
    }
    // The allocation commits and then writes its marker; the payment writes its marker first.
    const int marker = allocation ? PayrollCalls::kAllocatedMonth : PayrollCalls::kPaidMonth;
    if (!allocation)
        bills.TakesMarker(marker, marker, month.Start, 1);
    bills.Commit(billId);
    bills.HandOver(billId);
    if (allocation)
        bills.TakesMarker(marker, marker, month.Start, 1);
    TStatement ledgerVoucher(db, "SELECT LedgerBillID FROM PayrollBill WHERE BillID = ?");
    ledgerVoucher.Bind(billId);
    // The id is read back only after the hand-over, and a missing row or 0 means that no ledger
    // voucher came of it.
    if (!ledgerVoucher.Step() || ledgerVoucher.Integer(0) == 0)
        Refuse(QString("The demo payroll voucher of month %1 reached no ledger voucher").arg(voucher.Month));
    return ledgerVoucher.Integer(0);
}
