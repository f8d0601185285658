// The voucher window's tools on the large book: the voucher search of one period and one account
// from the condition to the filled list (target under 200 ms over about 1,000,000 lines),
// printing vouchers from the voucher window to PDF (target 100 vouchers under 2 s), and the
// continuous printing of 1,000 vouchers (target under 15 s).
#include "LargeBookClient.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/print/PrintButton.h"
#include "controls/print/PrintReport.h"
#include "platform/ClientDataSet.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "setup/Setup.h"
#include "shell/SqlAccess.h"
#include "vouchers/AccountBookVoucherCountPrint.h"
#include "vouchers/Vouchers.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QDateEdit>
#include <QTemporaryDir>
#include <chrono>

namespace {

// The account with the most lines in period 1 (the heaviest single-account search).
QString BusiestAccount()
{
    TClientDataSet* q = DataModule1->QueryDataSet2;
    if (!OpenSQL(QStringLiteral("SELECT AccountID, COUNT(*) AS n FROM AAAAAHO WHERE Period = 1 GROUP BY AccountID"
                                " ORDER BY n DESC"),
                 q)
        || q->IsEmpty())
        throw std::runtime_error("the book has no lines in period 1");
    const QString account = q->FieldByName("AccountID")->AsString();
    q->Close();
    return account;
}

void BM_VoucherSearchOfAPeriodAndAnAccount(benchmark::State& state)
{
    try {
        TLargeBookClient client(state.range(0) == 0 ? TLargeBookSize::Small : TLargeBookSize::Full);
        LoadSystemAccountIDs();
        RegisterSetupServices();
        RegisterVoucherServices();
        TSearchVoucherForm window;
        window.BuildResultColumns();
        window.PrepareWindow(true);
        QString start, end;
        GetPeriodDates(1, start, end);
        window.StartDate_Edit->setDate(QDate::fromString(start, Qt::ISODate));
        window.EndDate_Edit->setDate(QDate::fromString(end, Qt::ISODate));
        window.VchPeriod_Box->setCurrentIndex(1);
        window.Atype_Edit->setText(QStringLiteral("科目"));
        window.AccountID = BusiestAccount();
        using Clock = std::chrono::steady_clock;
        Clock::duration searching{}, filling{};
        for (auto _ : state) {
            const auto t0 = Clock::now();
            if (!window.BuildCondition() || !window.RunVoucherSearch(QStringLiteral("S"), window.SearchCondition))
                throw std::runtime_error("the search was refused");
            const auto t1 = Clock::now();
            window.FillList();
            filling += Clock::now() - t1;
            searching += t1 - t0;
        }
        const double n = double(state.iterations());
        state.counters["lines_found"] = window.QueryExDataSet->RecordCount();
        state.counters["search_ms"] = std::chrono::duration<double, std::milli>(searching).count() / n;
        state.counters["fill_ms"] = std::chrono::duration<double, std::milli>(filling).count() / n;
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_VoucherSearchOfAPeriodAndAnAccount)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Loads each of the first hundred vouchers into one voucher window and prints it to a PDF file
// of its own through the window's print menu, in the default template.
void BM_PrintHundredVouchersFromTheWindow(benchmark::State& state)
{
    try {
        TLargeBookClient client(TLargeBookSize::Small);
        LoadSystemAccountIDs();
        RegisterSetupServices();
        RegisterVoucherServices();
        QTemporaryDir folder;
        SetProgramPath(folder.path());
        TfrmBill_AccountForm window;
        window.LoadVoucherTypes();
        for (auto _ : state) {
            for (int billId = 1; billId <= 100; ++billId) {
                window.EditMode = u'I';
                window.LoadVoucher(1000, billId, u'D');
                TPrintReport::SetPrintToFile(folder.filePath(QStringLiteral("v%1.pdf").arg(billId)));
                window.PrintPopupMenu->MenuItemClick(nullptr);
            }
        }
        TPrintReport::SetPrintToFile(QString());
        SetProgramPath(QString());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_PrintHundredVouchersFromTheWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

// Continuous printing of the vouchers numbered 1 to 1,000 of period 1 and the first voucher type
// into one PDF (target under 15 s).
void BM_ContinuousPrintOfThousandVouchers(benchmark::State& state)
{
    try {
        TLargeBookClient client(TLargeBookSize::Full);
        LoadSystemAccountIDs();
        RegisterSetupServices();
        RegisterVoucherServices();
        QTemporaryDir folder;
        SetProgramPath(folder.path());
        TPrintReport::SetPrintToFile(folder.filePath(QStringLiteral("run.pdf")));
        TprintcountForm dialog;
        dialog.FillVoucherTypes();
        const QList<int> vouchers = dialog.VouchersOfRange(1, dialog.cbVoucherType->currentData().toInt(), 1, 1000);
        for (auto _ : state)
            dialog.PrintVouchers(vouchers);
        state.counters["vouchers"] = double(vouchers.size());
        TPrintReport::SetPrintToFile(QString());
        SetProgramPath(QString());
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}
BENCHMARK(BM_ContinuousPrintOfThousandVouchers)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
