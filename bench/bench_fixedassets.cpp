// What users wait for with the fixed assets, on loopback: saving an addition card with its
// voucher and five equipment rows as the card's OK does it, opening a stored card with its name
// lookups and equipment, and the asset picker over 10,000 cards to the painted grid; and the path
// the month's depreciation will take: 10,000 cards read, each amount computed through the core,
// one depreciation voucher saved through the ledger; and the run itself from the operations list:
// the list of 10,000 cards to the painted grid, the run over them all with its voucher, its
// reversal, and the depreciation table of the period.
#include "SetupBench.h"
#include "controls/StringExGrid.h"
#include "fixedassets/FixAdd.h"
#include "fixedassets/FixAddEdit.h"
#include "fixedassets/FixReport.h"
#include "fixedassets/FixedAssetServerCalls.h"
#include "fixedassets/FixSelectBasicInfo.h"
#include "fixedassets/core/Depreciation.h"
#include "server/ledger/FixedAssets.h"
#include "server/ledger/Ledger.h"
#include "server/schema/WriteGuards.h"
#include "server/session/SetCommitWatch.h"
#include "server/ledger/Money.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"
#include "setup/Setup.h"
#include "support/ModalResponder.h"
#include "support/ServerFixture.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

namespace {

constexpr int kCards = 10000;

struct TAssetBench {
    int Category = 0, Mode = 0, State = 0;
    QString Date, ExpenseAccount;
    int StoredCard = 0;
};

// Seeds the bench set: a department, the three basic items, 10,000 generated cards of every
// method (written straight into the table, as a year of additions would leave them), and one
// card with its five equipment rows through the engine.
TAssetBench Seed(TDatabase& db)
{
    TAssetBench seeded;
    db.Exec("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeIndex, IndexID) VALUES"
            " ('00001', '00000', '01', '车间', 1, 1), ('00002', '00000', '02', '办公室', 1, 2)");
    seeded.Date = db.Scalar("SELECT date(StartDate, '+5 days') FROM AAAAAGH WHERE Period = 1").toString();
    seeded.ExpenseAccount = db.Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '560205'").toString();
    const QString payable = db.Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '2241'").toString();
    TLedger ledger(db.Handle(), QStringLiteral("00000"));
    TFixedAssets assets(ledger);
    seeded.Category = assets.AddItem(u'C', {QStringLiteral("机器设备"), 0, {}});
    seeded.Mode = assets.AddItem(u'A', {QStringLiteral("购入"), 0, payable});
    seeded.State = assets.AddItem(u'U', {QStringLiteral("在用"), 0, {}});
    {
        const TLedgerWriting engine(db.Handle());
        TStatement insert(db.Handle(),
                          "INSERT INTO AAAAAID (CodeName, LongName, Date, FixTypeID, DepartmentID, Addminus, StateID,"
                          " OriTotal, Hisdep, Netvalue, Pvalrate, Pvalue, Deptype, Pmonth, Amonth, Depatypeid,"
                          " Period, isStart, DoFixDep, IsBaseInfo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 5, ?, ?, ?,"
                          " ?, ?, 0, 0, 1, 0)");
        for (int i = 0; i < kCards; ++i) {
            const QString method = CardMethodNames()[i % 4];
            const double cost = 1000 + (i * 7919 % 500000) / 100.0 * 100;
            const int life = 24 + 12 * (i % 9), done = i % 24;
            const double depreciation = std::round(cost * done / life * 100) / 100;
            insert.Bind(QStringLiteral("Z%1").arg(i, 5, 10, QChar(u'0'))).Bind(QStringLiteral("设备%1").arg(i))
                .Bind(seeded.Date).Bind(seeded.Category).Bind(1 + i % 2).Bind(seeded.Mode).Bind(seeded.State)
                .Bind(cost).Bind(depreciation).Bind(cost - depreciation).Bind(std::round(cost * 5) / 100)
                .Bind(method).Bind(method == kWorkload ? 10000 : life).Bind(method == kWorkload ? done * 100 : done)
                .Bind(seeded.ExpenseAccount);
            insert.Run();
        }
    }
    TAssetCard card;
    card.CodeName = QStringLiteral("S001");
    card.LongName = QStringLiteral("数控车床");
    card.Date = seeded.Date;
    card.FixTypeID = seeded.Category;
    card.DepartmentID = 1;
    card.Addminus = seeded.Mode;
    card.StateID = seeded.State;
    card.OriTotal = card.Netvalue = 12000;
    card.Pvalue = 600;
    card.Pvalrate = 5;
    card.Deptype = kStraightLine;
    card.Pmonth = 60;
    card.Depatypeid = seeded.ExpenseAccount;
    card.Opening = true;
    seeded.StoredCard = assets.SaveCard(card);
    for (int i = 0; i < 5; ++i)
        assets.AddEquipment(seeded.StoredCard,
                            {QStringLiteral("附件%1").arg(i), "X", QStringLiteral("件"), 1, 100, seeded.Date, ""});
    return seeded;
}

struct TBench {
    TAssetBench Assets;
    std::unique_ptr<TSetupBench> Server;
};

TBench& Bench()
{
    static TBench bench = [] {
        TBench made;
        made.Server = std::make_unique<TSetupBench>([&made](TDatabase& db) { made.Assets = Seed(db); });
        LoadSystemAccountIDs();
        RegisterSetupServices();
        return made;
    }();
    return bench;
}

void BM_SaveAdditionCardWithVoucherAndFiveEquipmentRows(benchmark::State& state)
{
    const TAssetBench& seeded = Bench().Assets;
    AppServer& server = *DataModule1->GetServer();
    static int saved = 0;  // the benchmark's runs go on numbering the codes
    for (auto _ : state) {
        const QString code = QStringLiteral("B%1").arg(++saved);
        const int voucherCode = ReturnValue(CallProcedure(
            server, "AAAABKF",
            {{"@cType", "A"}, {"@Date", seeded.Date}, {"@Period", 1}, {"@AuditingMan", "00000"}, {"@AccountID", ""},
             {"@SumTo", 8000.0}, {"@szTmp", "笔记本电脑"}, {"@lTmp", 0.0}, {"@lClearnin", 0.0}, {"@lClearnout", 0.0},
             {"@Projectid", "00001"}, {"@Addmins", seeded.Mode}}));
        const int billId = ReturnValue(CallProcedure(
            server, "AAAABKD",
            {{"@szType", "A"}, {"@BillID", 0}, {"@CodeName", code},
             {"@Date", QDateTime(QDate::fromString(seeded.Date, Qt::ISODate), QTime())},
             {"@LongName", "笔记本电脑"}, {"@FixTypeID", seeded.Category}, {"@DepartmentID", 1},
             {"@Addminus", seeded.Mode}, {"@StateID", seeded.State}, {"@OriTotal", 8000.0}, {"@Netvalue", 8000.0},
             {"@Pvalrate", 5.0}, {"@Pvalue", 400.0}, {"@Deptype", "平均年限法"}, {"@Pmonth", 36},
             {"@Monthdep", 211.11}, {"@Depatypeid", seeded.ExpenseAccount}, {"@WorkUnite", seeded.ExpenseAccount},
             {"@period", 1}, {"@acountcode", voucherCode}, {"@isStart", 1}, {"@DoFixDep", 1}}));
        QVariantList remove = {"D", billId, "0", "0", "0", 0, 0, "2000-1-1", "0", 0};
        server.Call(5087, remove);
        for (int i = 0; i < 5; ++i) {
            QVariantList insert = {"I", billId, QStringLiteral("附件%1").arg(i), "X", "件", 1.0, 100.0, 46000, "", 0};
            server.Call(5087, insert);
        }
        if (billId <= 0 || voucherCode <= 0) {
            const std::string error = "the card was not saved: " + std::to_string(voucherCode) + " "
                                      + std::to_string(billId);
            state.SkipWithError(error.c_str());
        }
    }
}
BENCHMARK(BM_SaveAdditionCardWithVoucherAndFiveEquipmentRows)->Unit(benchmark::kMillisecond);

void BM_OpenStoredCardWithLookupsAndEquipment(benchmark::State& state)
{
    const int billId = Bench().Assets.StoredCard;
    for (auto _ : state) {
        TfrmFixAddEdit card;
        card.Init(billId, false, false);
        card.show();
        benchmark::DoNotOptimize(card.grab());
        if (card.sgdFixing->Cells(1, 5).isEmpty())
            state.SkipWithError("the card's equipment did not load");
    }
}
BENCHMARK(BM_OpenStoredCardWithLookupsAndEquipment)->Unit(benchmark::kMillisecond);

void BM_PickerOverTenThousandCardsToThePaintedGrid(benchmark::State& state)
{
    Bench();
    for (auto _ : state) {
        TfrmFixSelectBasicInfo picker;
        picker.SetKind(u'N');
        picker.LoadItems();
        picker.show();
        benchmark::DoNotOptimize(picker.MainGrid->grab());
        if (picker.ItemRows < kCards)
            state.SkipWithError("the picker did not list every card");
    }
}
BENCHMARK(BM_PickerOverTenThousandCardsToThePaintedGrid)->Unit(benchmark::kMillisecond);

// The cards read from the table, each month's amount through the core, and one voucher of a
// line per department and expense account against accumulated depreciation, saved through the
// ledger (rolled back after each run, so that every run depreciates the same month).
void BM_MonthDepreciationOfTenThousandCards(benchmark::State& state)
{
    Bench();
    const auto set = Bench().Server->Fixture.OpenAccountSet();
    TLedger ledger(set->Handle(), QStringLiteral("00000"));
    const QString depreciationAccount = set->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1602'").toString();
    const QString date = Bench().Assets.Date;
    for (auto _ : state) {
        TUnitOfWork run(set->Handle(), "A month's depreciation");
        TStatement cards(set->Handle(), "SELECT Deptype, OriTotal, Hisdep, Netvalue, Pvalrate, Pvalue, Pmonth, Amonth,"
                                        " d.SelfID, Depatypeid FROM AAAAAID c JOIN AAAAABS d ON d.IndexID = c.DepartmentID"
                                        " WHERE c.Deleted = 0 AND c.DoFixDep = 1");
        std::map<std::pair<QString, QString>, TFen> lines;
        TFen total = 0;
        while (cards.Step()) {
            double rate = 0, amount = 0;
            CalcMonthDepreciation(cards.Text(0), rate, amount, cards.Real(1), cards.Real(2), cards.Real(3),
                                  cards.Real(4), cards.Real(5), cards.Real(6), cards.Real(7), 100);
            const TFen fen = RoundedFen(amount);
            lines[{cards.Text(8), cards.Text(9)}] += fen;
            total += fen;
        }
        TVoucherHeaderInput header;
        header.Date = date;
        header.ModuleNo = kFixedAssetModeNo;
        header.Summary = QStringLiteral("计提折旧");
        header.VoucherTypeID = 1;
        QList<TVoucherLineInput> voucherLines;
        for (const auto& [key, fen] : lines) {
            TVoucherLineInput line;
            line.AccountID = key.second;
            line.DepartmentID = key.first;
            line.Debit = FenToAmount(fen);
            line.Comment = header.Summary;
            voucherLines << line;
        }
        TVoucherLineInput credit;
        credit.AccountID = depreciationAccount;
        credit.Credit = FenToAmount(total);
        credit.Comment = header.Summary;
        voucherLines << credit;
        benchmark::DoNotOptimize(ledger.SaveVoucher(header, voucherLines));
    }
    state.SetItemsProcessed(state.iterations() * kCards);
}
BENCHMARK(BM_MonthDepreciationOfTenThousandCards)->Unit(benchmark::kMillisecond);

// The run's set: the books started and the login date in the period.
void StartTheBooks()
{
    Bench();
    Bench().Server->Fixture.WriteSetValue("INIOVER", "1");
    DataModule1->LoginDate = QDate::fromString(Bench().Assets.Date, Qt::ISODate);
}

std::unique_ptr<TfrmFixAdd> DepreciationList()
{
    auto list = std::make_unique<TfrmFixAdd>(nullptr, false);
    list->Mode = u'Z';
    list->InitFixAddList();
    return list;
}

// The month's run from the list, its success message answered.
void RunTheMonth(TfrmFixAdd& list)
{
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    list.tbCheckClick();
}

void BM_DepreciationListOfTenThousandCardsToThePaintedGrid(benchmark::State& state)
{
    StartTheBooks();
    for (auto _ : state) {
        auto list = DepreciationList();
        list->show();
        benchmark::DoNotOptimize(list->MainGrid->grab());
        if (list->RowCount < kCards)
            state.SkipWithError("the list did not hold every card");
    }
}
BENCHMARK(BM_DepreciationListOfTenThousandCardsToThePaintedGrid)->Unit(benchmark::kMillisecond);

// From "折旧" over every ticked card to the success message: a line per card and the voucher.
// The clock stops at the message; the list's reload after it is the list benchmark's figure.
void BM_DepreciationRunOfTenThousandTickedCards(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    StartTheBooks();
    AppServer& server = *DataModule1->GetServer();
    for (auto _ : state) {
        auto list = DepreciationList();
        Clock::time_point success{};
        ScopedResponder modal;
        modal.OnMessage([&](const TMessageRequest& message) {
            if (message.Text.startsWith(QStringLiteral("本期已成功进行了固定资产计提折旧")))
                success = Clock::now();
            return QStringLiteral("myok");
        });
        const Clock::time_point start = Clock::now();
        list->tbCheckClick();
        if (success == Clock::time_point{})
            state.SkipWithError("the run did not succeed");
        state.SetIterationTime(std::chrono::duration<double>(success - start).count());
        if (FixedAssetServer::ReverseDepreciation(server, 1) != 0)
            state.SkipWithError("the run made no depreciation to reverse");
    }
}
BENCHMARK(BM_DepreciationRunOfTenThousandTickedCards)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The server's share of the run: a line per card and the voucher through the asset engine, against
// a bare SQLite insert of the same rows (the lines, the voucher's header and its lines) in one
// transaction; the figure asked is a ratio of at most 3. `ratio` is that of the means over the
// runs, `median_ratio` the middle run's. Neither side waits for a checkpoint of the log, which a
// session runs once its answer is out.
void BM_ServerShareOfTheRunAgainstABareInsert(benchmark::State& state)
{
    StartTheBooks();
    const auto set = Bench().Server->Fixture.OpenAccountSet();
    // watched as a session's connection is, telling of its commits when each request ends, and
    // checkpointing once its answer is out
    TSetCommitWatch commits(set->Handle());
    set->DeferCheckpoints();
    TLedger ledger(set->Handle(), QStringLiteral("00000"));
    TFixedAssets assets(ledger);
    const int period = ledger.CurrentPeriod();
    // Every generated card takes a line, the figure's 10,000: the workload cards are given one unit
    // of work in the period for the bench's length.
    {
        const TLedgerWriting writing(set->Handle());
        TStatement workloads(set->Handle(), "INSERT INTO AAAAAIF (FixCode, Period, Quantity) SELECT BillID, ?, 1"
                                            " FROM AAAAAID WHERE trim(Deptype) = ? AND IsBaseInfo = 0");
        workloads.Bind(period).Bind(kWorkload);
        workloads.Run();
    }
    QList<int> cards;
    {
        TStatement select(set->Handle(), "SELECT BillID FROM AAAAAID WHERE Deleted = 0 AND IsBaseInfo = 0"
                                         " AND DoFixDep = 1 AND NOT (Period = ? AND isStart = 1)");
        select.Bind(period);
        while (select.Step())
            cards << int(select.Integer(0));
    }
    set->Exec("CREATE TABLE IF NOT EXISTS BareRunRow (FixCode INTEGER, Period INTEGER, SumTo REAL, nOrder INTEGER,"
              " DepAmonth INTEGER, OperateID TEXT, AccountID TEXT, DepartmentID TEXT)");
    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0, lineSeconds = 0, bareSeconds = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (const int card : cards)
            assets.WriteDepreciationLine({QStringLiteral("00000"), period, card, 1.0, 7, 1});
        const Clock::time_point linesDone = Clock::now();
        const int code = assets.MakeDepreciationVoucher(Bench().Assets.Date, 7, QStringLiteral("00000"));
        commits.RequestDone();
        const Clock::time_point engineDone = Clock::now();
        set->RunDueCheckpoints();
        const int voucherRows = set->Scalar("SELECT count(*) + 1 FROM AAAAAHO WHERE BillID = (SELECT BillID FROM"
                                            " AAAAAHR WHERE ModeNo = ? AND OriginVchcode = ?)",
                                            {kFixedAssetModeNo, code})
                                    .toInt();
        const Clock::time_point bareStart = Clock::now();
        {
            TUnitOfWork bare(set->Handle(), "A bare insert of the run's rows");
            TStatement insert(set->Handle(), "INSERT INTO BareRunRow VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
            for (int row = 0; row < int(cards.size()) + voucherRows; ++row) {
                insert.Bind(row < cards.size() ? cards[row] : 0).Bind(period).Bind(1.0).Bind(7).Bind(1)
                    .Bind(QStringLiteral("00000")).Bind(Bench().Assets.ExpenseAccount).Bind(QStringLiteral("00001"));
                insert.Run();
            }
            bare.Commit();
        }
        const Clock::time_point bareDone = Clock::now();
        set->RunDueCheckpoints();
        engineSeconds += std::chrono::duration<double>(engineDone - start).count();
        lineSeconds += std::chrono::duration<double>(linesDone - start).count();
        bareSeconds += std::chrono::duration<double>(bareDone - bareStart).count();
        ratios.push_back(std::chrono::duration<double>(engineDone - start) / (bareDone - bareStart));
        state.SetIterationTime(std::chrono::duration<double>(engineDone - start).count());
        assets.ReverseDepreciation(period);
        commits.RequestDone();
        set->Exec("DELETE FROM BareRunRow");
        set->RunDueCheckpoints();
    }
    const double n = double(state.iterations());
    state.counters["engine_ms"] = engineSeconds / n * 1000;
    state.counters["lines_ms"] = lineSeconds / n * 1000;  // of engine_ms; the rest is the voucher
    state.counters["bare_ms"] = bareSeconds / n * 1000;
    state.counters["ratio"] = engineSeconds / bareSeconds;
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    state.counters["median_ratio"] = ratios[ratios.size() / 2];
    state.counters["lines"] = double(cards.size());
    const TLedgerWriting writing(set->Handle());
    TStatement workloads(set->Handle(), "DELETE FROM AAAAAIF WHERE Period = ? AND FixCode IN"
                                        " (SELECT BillID FROM AAAAAID WHERE trim(Deptype) = ?)");
    workloads.Bind(period).Bind(kWorkload);
    workloads.Run();
}
BENCHMARK(BM_ServerShareOfTheRunAgainstABareInsert)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

void BM_ReversalOfATenThousandCardRun(benchmark::State& state)
{
    StartTheBooks();
    AppServer& server = *DataModule1->GetServer();
    for (auto _ : state) {
        state.PauseTiming();
        RunTheMonth(*DepreciationList());
        state.ResumeTiming();
        if (FixedAssetServer::ReverseDepreciation(server, 1) != 0)
            state.SkipWithError("the reversal was refused");
    }
}
BENCHMARK(BM_ReversalOfATenThousandCardRun)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DepreciationTableOfTenThousandCardsToThePaintedGrid(benchmark::State& state)
{
    StartTheBooks();
    RunTheMonth(*DepreciationList());
    for (auto _ : state) {
        TfrmFixReport table(nullptr, false);
        table.Kind = u'D';
        table.BuildGrid();
        table.Fill(1, 0, {});
        table.AddTotalsRow();
        table.show();
        benchmark::DoNotOptimize(table.MainGrid->grab());
        if (table.MainGrid->RowCount() < kCards / 2)
            state.SkipWithError("the table did not hold the run's cards");
    }
    FixedAssetServer::ReverseDepreciation(*DataModule1->GetServer(), 1);
}
BENCHMARK(BM_DepreciationTableOfTenThousandCardsToThePaintedGrid)->Unit(benchmark::kMillisecond);

}  // namespace
