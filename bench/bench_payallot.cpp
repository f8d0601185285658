// What the wage allocation and payment keep a bookkeeper waiting for, over 10,000 employees in
// 100 departments on two staff-cost subjects that keep departments: the allocation window by
// employee from the command to its shown grids; its voucher, grouped to 200 debit lines, made
// through the payroll bill protocol; and a payment voucher of two lines.
#include "SetupBench.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "payroll/LaborageExpensesAllotManage.h"
#include "payroll/Payment.h"
#include "payroll/PayrollVoucher.h"
#include "platform/calls/PayrollCalls.h"
#include "server/storage/Database.h"
#include "setup/AccBaseArray.h"
#include "shell/ConfigSwitches.h"
#include "shell/Services.h"
#include "shell/SystemValues.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <benchmark/benchmark.h>

namespace {

constexpr int kEmployees = 10000;
constexpr int kDepartments = 100;

TSetupBench& Bench()
{
    static TSetupBench bench([](TDatabase& db) {
        const QString start = db.Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString();
        const QString subjects[] = {db.Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '560201'").toString(),
                                    db.Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '560101'").toString()};
        for (const QString& subject : subjects)
            db.Query("UPDATE AAAAAGE SET CheckDep = 1 WHERE SelfID = ?", {subject});
        for (int d = 1; d <= kDepartments; ++d)
            db.Query("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeSum, deleted) VALUES (?, '00000', ?, ?, 0, 0)",
                     {QString("%1").arg(d, 5, 10, QChar('0')), QString("D%1").arg(d), QStringLiteral("部门%1").arg(d)});
        qint64 totalFen = 0;
        // Every department has employees on both subjects: 200 debit lines.
        for (int i = 1; i <= kEmployees; ++i) {
            const QString id = QString("9%1").arg(i, 5, 10, QChar('0'));
            const QString department = QString("%1").arg(i % kDepartments + 1, 5, 10, QChar('0'));
            const int wage = 3000 + i % 5000;
            totalFen += qint64(wage) * 100;
            db.Query("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, BranchID, NodeSum, NodeIndex, IndexID,"
                     " Emolument, Incumbency, deleted) VALUES (?, '00000', ?, ?, ?, 0, 1, ?, ?, 1, 0)",
                     {id, QString("E%1").arg(i), QStringLiteral("职员%1").arg(i), department, 100000 + i, wage});
            db.Query("INSERT INTO AAAAAIU (PersonID, AccountID, AccountNAME, ProjectID) VALUES (?, ?, '职工薪酬', ?)",
                     {id, subjects[(i / kDepartments) % 2], department});
        }
        db.Query("INSERT INTO AAAAAIP (ETypeRec, SalaryID, Date, SumTo) VALUES (-100, -100, ?, ?)",
                 {start, double(totalFen) / 100});
    });
    static bool bound = [] {
        SetSysValue(QStringLiteral("PayAllotSetup"), QStringLiteral("1"), QString());
        Services().Vouchers.OpenVoucherWindow = [](int, int, QChar, QChar, QChar) { return 0; };
        // The books take the payroll vouchers, as in a new set, so no message waits for an answer.
        SetConfigSwitches({{86, true}});
        // The wages-payable and bank accounts the windows book to, as a login reads them.
        LoadSystemAccountIDs();
        return true;
    }();
    (void)bound;
    return bench;
}

QString FirstPeriodStart()
{
    return Bench().Fixture.OpenAccountSet()->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString();
}

std::unique_ptr<TfmPayAllot> OpenAllocation()
{
    auto window = std::make_unique<TfmPayAllot>();
    window->OpenMonth(2026, 1);
    window->show();
    QApplication::processEvents();
    return window;
}

void BM_AllocationWindowByEmployee(benchmark::State& state)
{
    Bench();
    for (auto _ : state) {
        std::unique_ptr<TfmPayAllot> window = OpenAllocation();
        benchmark::DoNotOptimize(window->MainGrid2->RowCount());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AllocationWindowByEmployee)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// The voucher of the shown window; the month is opened again between runs, so each run replaces
// the earlier allocation as a user's re-allocation does.
void BM_AllocationVoucher(benchmark::State& state)
{
    Bench();
    std::unique_ptr<TfmPayAllot> window = OpenAllocation();
    window->DatePicker->setDate(QDate::fromString(FirstPeriodStart(), Qt::ISODate));
    TAccBaseRecord handler;
    handler.SelfID = QStringLiteral("900001");
    handler.LongName = QStringLiteral("职员1");
    window->SetHandler(handler);
    state.counters["lines"] = 0;
    for (auto _ : state) {
        if (!window->tbBillModeClick())
            state.SkipWithError("the allocation voucher was refused");
        state.PauseTiming();
        QString error;
        ReopenPayrollMonth(PayrollCalls::kAllocatedMonth, error);
        window->LoadTotalsAndCredit();
        state.ResumeTiming();
    }
    state.counters["lines"] = Bench().Fixture.OpenAccountSet()->Scalar("SELECT count(*) FROM PayrollBillLine WHERE BillID = ?",
                                                                        {window->BillID}).toDouble();
}
BENCHMARK(BM_AllocationVoucher)->Unit(benchmark::kMillisecond)->MinTime(5.0);

void BM_PaymentVoucher(benchmark::State& state)
{
    Bench();
    TfmPayment dialog;
    dialog.Prepare();
    // The payable as a posted allocation leaves it; the voucher itself does not read it.
    dialog.PayableTotal = 1000000;
    dialog.DatePicker->setDate(QDate::fromString(FirstPeriodStart(), Qt::ISODate));
    TAccBaseRecord bank, handler;
    bank.SelfID = Bench().Fixture.OpenAccountSet()->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1002'").toString();
    handler.SelfID = QStringLiteral("900001");
    dialog.SetBank(bank);
    dialog.SetHandler(handler);
    for (auto _ : state) {
        dialog.TotalEdit->setText(QStringLiteral("1000"));
        if (!dialog.Action1Execute())
            state.SkipWithError("the payment voucher was refused");
        state.PauseTiming();
        QString error;
        ReopenPayrollMonth(PayrollCalls::kPaidMonth, error);
        dialog.Action1->setEnabled(true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PaymentVoucher)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
