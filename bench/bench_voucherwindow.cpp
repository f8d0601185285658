// What users wait for in the voucher window: opening it on a stored 10-line voucher (from the
// call to the painted window) and saving that voucher from the window, beside the same save made
// straight through the server calls, all on loopback.
#include "SetupBench.h"
#include "setup/Setup.h"
#include "shell/Services.h"
#include "support/ServerFixture.h"
#include "vouchers/VLAccountGrid.h"
#include "vouchers/VoucherServerCalls.h"
#include "vouchers/Vouchers.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLines = 10;

TSetupBench& Bench()
{
    static TSetupBench bench([](TDatabase&) {});
    static const bool ready = [] {
        LoadSystemAccountIDs();
        RegisterSetupServices();
        RegisterVoucherServices();
        return true;
    }();
    (void)ready;
    return bench;
}

QString AccountId(const QString& code)
{
    return Bench().Fixture.OpenAccountSet()->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = ?", {code}).toString();
}

// A regular voucher of nine cash debits and one bank credit, written as the window writes one.
int SaveThroughServer()
{
    static const QString cash = AccountId("1001"), bank = AccountId("1002");
    AppServer& server = *DataModule1->GetServer();
    VoucherServer::TVoucherHeader header;
    header.Date = QDate::currentDate().toString("yyyy-MM-dd");
    header.Summary = QStringLiteral("备注");
    header.VoucherTypeID = 1;
    header.MakerID = GetCurrentUserID();
    const int billId = VoucherServer::AddVoucherHeader(server, header);
    for (int i = 0; i < kLines; ++i) {
        const bool last = i == kLines - 1;
        CallProcedure(server, "AAAABFN",
                      {{"@BillID", billId}, {"@date", header.Date}, {"@AccountID", last ? bank : cash},
                       {"@debittotal", last ? 0.0 : 12.5}, {"@lendtotal", last ? 12.5 * (kLines - 1) : 0.0},
                       {"@comment", QStringLiteral("提现第%1笔").arg(i + 1)}, {"@readonly", "F"}});
    }
    VoucherServer::CommitVoucher(server, billId);
    return billId;
}

TfrmBill_AccountForm* OpenedWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TfrmBill_AccountForm*>(w); form && form->isVisible())
            return form;
    return nullptr;
}

void BM_OpenStoredTenLineVoucher(benchmark::State& state)
{
    Bench();
    const int billId = SaveThroughServer();
    for (auto _ : state) {
        OpenVoucherWindow(1000, billId, u'D', u'E', u'N');
        TfrmBill_AccountForm* window = OpenedWindow();
        window->repaint();
        state.PauseTiming();
        if (window->normal_grid->RowCount() != kLines)
            state.SkipWithError("the voucher did not load");
        delete window;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenStoredTenLineVoucher)->Unit(benchmark::kMillisecond);

// The window's save of the voucher it shows (StoreLineAmounts, ValidateVoucher, SaveVoucher: the
// header, ten lines and the replacement); the counter server_ms is a save of the same voucher
// straight through the server calls.
void BM_SaveTenLineVoucherFromWindow(benchmark::State& state)
{
    Bench();
    const int billId = SaveThroughServer();
    Clock::duration serverTime{};
    for (auto _ : state) {
        state.PauseTiming();
        OpenVoucherWindow(1000, billId, u'D', u'E', u'N');
        TfrmBill_AccountForm* window = OpenedWindow();
        window->Modified = true;
        state.ResumeTiming();
        window->StoreLineAmounts();
        if (window->ValidateVoucher(u'A') || !window->SaveVoucher())
            state.SkipWithError("the window did not save");
        state.PauseTiming();
        delete window;
        const auto t0 = Clock::now();
        SaveThroughServer();
        serverTime += Clock::now() - t0;
        state.ResumeTiming();
    }
    state.counters["server_ms"] =
        std::chrono::duration<double, std::milli>(serverTime).count() / double(state.iterations());
}
BENCHMARK(BM_SaveTenLineVoucherFromWindow)->Unit(benchmark::kMillisecond);

}  // namespace
