// The voucher exchange wizard on loopback: importing a file of 10,000 vouchers of five lines
// (read, server check of every line, the vouchers saved several a call) and exporting them again
// (the export lines, the preview and the file). The counters split the import into its steps and
// count how often the progress bar moved while the vouchers were saved.
#include "SetupBench.h"
#include "setup/Setup.h"
#include "support/ModalResponder.h"
#include "vouchers/Vouchers.h"
#include "vouchers/core/VoucherExchangeFile.h"
#include "controls/print/PrintButton.h"

#include <benchmark/benchmark.h>

#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;
// Together 50,000 lines, the number the export has to reach when its file is read back.
constexpr int kVouchers = 10000;
constexpr int kLinesPerVoucher = 5;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The two benchmarks share this one set. The export, registered second, writes out what the import
// has stored in it, so it depends on the import having run first in the same process.
struct TExchangeBench {
    TSetupBench Server{[](TDatabase&) {}};
    QTemporaryDir Folder;
    QString File;
    QString FirstDay, LastDay;

    // The services are registered before the set is opened and before a wizard is made. The
    // accounts are looked up next, because the file can only be written once two account codes are
    // known.
    TExchangeBench()
    {
        LoadSystemAccountIDs();
        RegisterSetupServices();
        RegisterVoucherServices();
        SetProgramPath(Folder.path());
        auto db = Server.Fixture.OpenAccountSet();
        // The first day of period 1 and the last of period 12 are kept as ISO text. WriteFile
        // spreads the vouchers between them, and the export uses them as its date range.
        FirstDay = db->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString();
        LastDay = db->Scalar("SELECT EndDate FROM AAAAAGH WHERE Period = 12").toString();
        // Two leaf accounts that ask for no auxiliary item, so every line stands on its own.
        const QList<QVariantList> accounts = db->Query(
            "SELECT CodeName FROM AAAAAGE WHERE NodeSum = 0 AND deleted = 0 AND CheckDep = 0 AND"
            " CheckClient = 0 AND CheckBType = 0 AND CheckEType = 0 AND CheckMType = 0 AND"
            " CheckJType = 0 AND CheckQty = 0 AND SelfID <> '00000' ORDER BY SelfID LIMIT 2");
        File = Folder.filePath("vouchers.txt");
        // Needs the query to have found two accounts: the first takes the debits, the second the
        // credits.
        WriteFile(accounts.at(0).at(0).toString(), accounts.at(1).at(0).toString());
    }

    // Four debits and one credit a voucher, spread over the twelve periods.
    void WriteFile(const QString& debitAccount, const QString& creditAccount)
    {
        const QDate first = QDate::fromString(FirstDay, Qt::ISODate);
        // The distance between the two days, 364 for a year of 365 days, not the count of days.
        const int days = int(first.daysTo(QDate::fromString(LastDay, Qt::ISODate)));
        QList<TExchangeLine> lines;
        for (int v = 0; v < kVouchers; ++v) {
            TExchangeLine line;
            // Multiplying before the integer division keeps the spread even: with 364 days,
            // voucher 5,000 falls 182 days after the first and voucher 9,999 falls 363 days after
            // it. The dates never go backwards as the numbers rise.
            line.date = first.addDays(v * days / kVouchers).toString(Qt::ISODate);
            line.voucherType = QStringLiteral("记");
            // Numbers run from 1 to 10,000 through the whole file and do not start again with each
            // period.
            line.voucherNumber = QString::number(v + 1);
            line.attachments = QStringLiteral("1");
            for (int l = 0; l < kLinesPerVoucher; ++l) {
                // The last line is the credit. Four debits of 12.5 make its 50, so the amounts
                // below must change along with kLinesPerVoucher or the vouchers no longer balance.
                const bool credit = l == kLinesPerVoucher - 1;
                line.summary = QStringLiteral("导入第%1张凭证").arg(v + 1);
                line.accountCode = credit ? creditAccount : debitAccount;
                line.debit = credit ? QStringLiteral("0") : QStringLiteral("12.5");
                line.credit = credit ? QStringLiteral("50") : QStringLiteral("0");
                lines.append(line);
            }
        }
        QFile file(File);
        file.open(QIODevice::WriteOnly);
        file.write(WriteExchangeFile(ExchangeHeaderLine(TExchangeFormat::Own, "外部公司", "2026"), lines));
    }
};

TExchangeBench& Bench()
{
    // Built on the first call, which both benchmarks make ahead of their loops, so that setting up
    // the server and writing the file stay out of the figures.
    static TExchangeBench bench;
    return bench;
}

void BM_ImportTenThousandVouchers(benchmark::State& state)
{
    TExchangeBench& bench = Bench();
    for (auto _ : state) {
        TfrmOtherVoucherInputOutWizard wizard;
        int moves = 0;
        QObject::connect(wizard.pbProgress, &QProgressBar::valueChanged, [&moves] { ++moves; });
        ScopedResponder modal;
        // The answers are prepared before the first step, since a modal message would otherwise
        // wait for a user.
        modal.AnswerMessage("myok").AnswerMessage("myok");
        const auto t0 = Clock::now();
        // Mode 1 imports; the export below prepares the wizard with 2. The time up to t1 covers
        // this call and both presses of the button.
        wizard.Prepare(1);
        wizard.edtVoucherFile->setText(bench.File);
        wizard.btnNext->click();
        wizard.btnNext->click();
        const auto t1 = Clock::now();
        // Check and store are called directly instead of through the button, which lets each have
        // its own clock reading.
        const bool passed = wizard.CheckImportData();
        const auto t2 = Clock::now();
        // Drops the moves made while reading and checking, so the counter holds those of the store
        // alone.
        moves = 0;
        const int stored = wizard.StoreImportedVouchers();
        const auto t3 = Clock::now();
        // A file that passes the check but is stored only in part counts as a failure too.
        if (!passed || stored != kVouchers)
            state.SkipWithError("the file was not imported whole");
        state.counters["read_s"] = Seconds(t1 - t0);
        state.counters["check_s"] = Seconds(t2 - t1);
        state.counters["store_s"] = Seconds(t3 - t2);
        state.counters["progress_moves"] = moves;
    }
}
// One iteration, as a second would import the same vouchers into the same set again. Real time is
// used so that waiting counts as well as processor time.
BENCHMARK(BM_ImportTenThousandVouchers)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_ExportTenThousandVouchers(benchmark::State& state)
{
    TExchangeBench& bench = Bench();
    for (auto _ : state) {
        TfrmOtherVoucherInputOutWizard wizard;
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        wizard.Prepare(2);
        // The range takes in all twelve periods, and with them every date WriteFile gave out.
        wizard.dtpBeginDate->setDate(QDate::fromString(bench.FirstDay, Qt::ISODate));
        wizard.dtpEndDate->setDate(QDate::fromString(bench.LastDay, Qt::ISODate));
        wizard.btnNext->click();
        wizard.btnNext->click();
        wizard.btnNext->click();
        if (!wizard.WriteExportFile())
            state.SkipWithError("the export was not written");
        // Reading the file back only proves the export, so the clock stands still for it.
        state.PauseTiming();
        const TExchangeReadResult read = [&] {
            QFile file(wizard.ExportedFile);
            file.open(QIODevice::ReadOnly);
            return ReadExchangeFile(file.readAll());
        }();
        // More lines than the import brought are accepted, fewer are not.
        if (read.lines.size() < kVouchers * kLinesPerVoucher)
            state.SkipWithError("the export missed lines");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExportTenThousandVouchers)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
