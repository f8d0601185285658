// What payroll users wait for with 10,000 employees: one wage amount (5117) against a bare
// dispatch round trip of the same size, run side by side; the month's marker writing what a
// session staged; the base-wage window from the command to the filled grid; saving 1,000 changed
// base wages against as many bare round trips; the wage sheet of 10,000 employees and 40 items
// opened and saved, each against as many bare round trips as its calls.
#include "SetupBench.h"

#include "controls/StringExGrid.h"
#include "payroll/LaborageEmployeeBaseWage.h"
#include "payroll/LaborageEmployeeExtend.h"
#include "payroll/core/WageSheet.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/OpeningBalances.h"
#include "server/payroll/Payroll.h"
#include "server/storage/Database.h"
#include "platform/calls/CallMethod.h"
#include "platform/calls/PayrollCalls.h"
#include "shell/DataModule1.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int kEmployees = 10000;

TSetupBench& Bench()
{
    static TSetupBench bench([](TDatabase& db) {
        for (int i = 1; i <= kEmployees; ++i)
            db.Query("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID,"
                     " Emolument, Incumbency, deleted) VALUES (?, '00000', ?, ?, 0, 1, ?, ?, 1, 0)",
                     {QString("9%1").arg(i, 5, 10, QChar('0')), QString("E%1").arg(i), QStringLiteral("职员%1").arg(i),
                      100000 + i, 3000 + i % 5000});
    });
    return bench;
}

// The two times of a side-by-side run per iteration, and how they compare.
void SetComparison(benchmark::State& state, const char* measured, qint64 measuredNs, qint64 bareNs, double unitNs)
{
    const double n = double(state.iterations());
    state.counters[measured] = measuredNs / n / unitNs;
    state.counters["bare"] = bareNs / n / unitNs;
    state.counters["ratio"] = double(measuredNs) / double(bareNs);
}

QString FirstPeriodStart()
{
    return Bench().Fixture.OpenAccountSet()->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString();
}

// Each 5117 next to a bare call (1078, the server's date) so that load changes both alike.
void BM_WageAmountVersusBareCall(benchmark::State& state)
{
    Bench();
    AppServer& server = *DataModule1->GetServer();
    const QString date = FirstPeriodStart();
    QElapsedTimer timer;
    qint64 amountNs = 0, bareNs = 0;
    int employee = 0;
    for (auto _ : state) {
        timer.start();
        QVariantList args = {100001 + employee++ % kEmployees, PayrollCalls::kBaseWageItem, date, 3000.0, 0};
        CallMethod(server, PayrollCalls::SaveWageAmount, args);
        amountNs += timer.nsecsElapsed();
        timer.start();
        QVariantList bare = {QVariant()};
        server.Call(1078, bare);
        bareNs += timer.nsecsElapsed();
    }
    SetComparison(state, "amount_us", amountNs, bareNs, 1000.0);
}
BENCHMARK(BM_WageAmountVersusBareCall)->MinTime(2.0);

// The server's part of one amount: the engine's checks and its staging, without the transport.
void BM_WageAmountServerPart(benchmark::State& state)
{
    auto db = Bench().Fixture.OpenAccountSet();
    TLedger ledger(db->Handle(), QStringLiteral("00000"));
    TPayroll payroll(ledger);
    const QString date = FirstPeriodStart();
    int employee = 0;
    for (auto _ : state)
        payroll.SaveWageAmount(100001 + employee++ % kEmployees, PayrollCalls::kBaseWageItem, date, 3000);
}
BENCHMARK(BM_WageAmountServerPart);

// The marker of a month whose 10,000 base wages this session staged: one unit of work.
void BM_SavedMonthMarker(benchmark::State& state)
{
    Bench();
    AppServer& server = *DataModule1->GetServer();
    const QString date = FirstPeriodStart();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 1; i <= kEmployees; ++i) {
            QVariantList args = {100000 + i, PayrollCalls::kBaseWageItem, date, 3000.0, 0};
            CallMethod(server, PayrollCalls::SaveWageAmount, args);
        }
        state.ResumeTiming();
        QVariantList marker = {PayrollCalls::kSavedMonth, PayrollCalls::kSavedMonth, date, 30000000.0, 0};
        CallMethod(server, PayrollCalls::SaveWageAmount, marker);
    }
}
BENCHMARK(BM_SavedMonthMarker)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BaseWageWindowOf10000(benchmark::State& state)
{
    Bench();
    for (auto _ : state) {
        TfrmSetPay window;
        window.LoadEmployees();
        benchmark::DoNotOptimize(window.MainGrid->RowCount());
    }
}
BENCHMARK(BM_BaseWageWindowOf10000)->Unit(benchmark::kMillisecond);

// 1,000 changed base wages saved, against 1,000 bare round trips in the same run.
void BM_Save1000BaseWages(benchmark::State& state)
{
    Bench();
    TfrmSetPay window;
    window.LoadEmployees();
    AppServer& server = *DataModule1->GetServer();
    QElapsedTimer timer;
    qint64 saveNs = 0, bareNs = 0;
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int row = 1; row <= 1000; ++row) {
            window.MainGrid->SetCells(3, row, QString::number(4000 + round));
            window.CommitCell(3, row);
        }
        timer.start();
        window.tbSaveClick();
        saveNs += timer.nsecsElapsed();
        timer.start();
        for (int i = 0; i < 1000; ++i) {
            QVariantList bare = {QVariant()};
            server.Call(1078, bare);
        }
        bareNs += timer.nsecsElapsed();
    }
    SetComparison(state, "save_ms", saveNs, bareNs, 1e6);
}
BENCHMARK(BM_Save1000BaseWages)->Unit(benchmark::kMillisecond)->Iterations(5);

// --- the wage sheet ---

// Answers the sheet's messages (the save's success) as the user would.
struct TAnswerOk : TModalResponder {
    void RespondDialog(QDialog& dialog) override { dialog.accept(); }
    std::optional<QString> RespondMessage(const TMessageRequest&) override { return QStringLiteral("myok"); }
    std::optional<int> RespondSystemMessage(const TSystemMessageRequest&) override { return IDOK; }
};

constexpr int kSheetItems = 40;

// 10,000 employees with a piece-rate record each, 20 additions and 20 deductions (the tax
// among them), and the first month stored for every employee and item.
TSetupBench& SheetBench()
{
    static TSetupBench* bench = [] {
        auto* made = new TSetupBench([](TDatabase& db) {
            for (int i = 1; i <= kEmployees; ++i) {
                const QString selfId = QString("9%1").arg(i, 5, 10, QChar('0'));
                db.Query("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID,"
                         " Emolument, Incumbency, deleted) VALUES (?, '00000', ?, ?, 0, 1, ?, ?, 1, 0)",
                         {selfId, QString("E%1").arg(i), QStringLiteral("职员%1").arg(i), 100000 + i, 3000 + i % 5000});
                db.Query("INSERT INTO AAAAAIT (Date, PersonID, workoid, Quantity, SumTo)"
                         " SELECT StartDate, ?, 1, 1, ? FROM AAAAAGH WHERE Period = 1",
                         {selfId, 10 + i % 300});
            }
        });
        auto db = made->Fixture.OpenAccountSet();
        TLedger ledger(db->Handle(), QStringLiteral("00000"));
        TPayroll payroll(ledger);
        const QString wages = SystemAccount(db->Handle(), "ACCOUNT_SHOULD_WAGE_ID");
        QList<int> items{PayrollCalls::kIncomeTaxItem};
        for (int i = 1; i < kSheetItems; ++i) {
            const bool addition = i <= 20;
            items << payroll.SavePayItem({0, i, QStringLiteral("项目%1").arg(i), addition ? "I" : "D", "Enabled",
                                          addition ? wages : QString(), 0},
                                         true);
        }
        const QString date = db->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString();
        for (int e = 1; e <= kEmployees; ++e)
            for (int item : items)
                payroll.SaveWageAmount(100000 + e, item, date, 10 + (e + item) % 90);
        payroll.SaveWageAmount(PayrollCalls::kSavedMonth, PayrollCalls::kSavedMonth, date, 0);
        return made;
    }();
    return *bench;
}

qint64 BareRoundTrips(AppServer& server, int count)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        QVariantList bare = {QVariant()};
        server.Call(1078, bare);
    }
    return timer.nsecsElapsed();
}

std::unique_ptr<TfrmInputPay> OpenFirstMonth()
{
    auto window = std::make_unique<TfrmInputPay>(172, 0);
    QString start, end;
    {
        auto db = SheetBench().Fixture.OpenAccountSet();
        start = db->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString();
        end = db->Scalar("SELECT EndDate FROM AAAAAGH WHERE Period = 1").toString();
    }
    window->OpenWageSheet(1, start, end);
    return window;
}

// From the month's confirmation to the painted grid, against the bare round trips of its calls:
// per employee his amounts (a call and its rows) and his piece-rate total.
void BM_OpenWageSheetOf10000x40(benchmark::State& state)
{
    SheetBench();
    AppServer& server = *DataModule1->GetServer();
    QElapsedTimer timer;
    qint64 openNs = 0, bareNs = 0;
    for (auto _ : state) {
        timer.start();
        auto window = OpenFirstMonth();
        window->resize(1200, 800);
        window->show();
        window->MainGrid->repaint();
        openNs += timer.nsecsElapsed();
        bareNs += BareRoundTrips(server, 3 * kEmployees);
    }
    SetComparison(state, "open_ms", openNs, bareNs, 1e6);
}
BENCHMARK(BM_OpenWageSheetOf10000x40)->Unit(benchmark::kMillisecond)->Iterations(2);

// The month's 410,001 calls of 5117 against as many bare round trips.
void BM_SaveWageSheetOf10000x40(benchmark::State& state)
{
    SheetBench();
    AppServer& server = *DataModule1->GetServer();
    auto window = OpenFirstMonth();
    TAnswerOk answers;
    TModalResponder* previous = SetModalResponder(&answers);
    QElapsedTimer timer;
    qint64 saveNs = 0, bareNs = 0;
    const int calls = int(window->Sheet->SaveAmounts().size());
    for (auto _ : state) {
        timer.start();
        benchmark::DoNotOptimize(window->SaveWageSheet());
        saveNs += timer.nsecsElapsed();
        bareNs += BareRoundTrips(server, calls);
    }
    SetModalResponder(previous);
    state.counters["calls"] = calls;
    SetComparison(state, "save_ms", saveNs, bareNs, 1e6);
}
BENCHMARK(BM_SaveWageSheetOf10000x40)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
