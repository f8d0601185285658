// The month's depreciation on a small book: a run's pending lines, its voucher and the cards moved
// on, the refusals of a line and of the voucher, runs that belong to their session, the reversal;
// decreases with their voucher, workloads, deletions from the operations list, and the cards
// carried into the next year by the year-end close.
#include "FixedAssetBook.h"

#include "server/ledger/PeriodClose.h"
#include "server/ledger/VoucherRows.h"
#include "server/schema/FixedAssetRunTables.h"
#include "server/session/SetCommitWatch.h"
#include "server/storage/Statement.h"

#include <optional>

namespace {

class FixedAssetRunsTest : public FixedAssetBook {
protected:
    void SetUp() override
    {
        FixedAssetBook::SetUp();
        sale = Assets().AddItem(u'A', {QStringLiteral("出售"), 1, {}});
        lathe = Opening("F1", 12000, 2000, QStringLiteral("平均年限法"), 60, 10, 2);
        press = Opening("F2", 6000, 0, QStringLiteral("双倍余额递减法"), 60, 0, 1);
        truck = Opening("F3", 90000, 0, kWorkloadMethod, 100000, 0, 2, AccountId("560202"));
        WriteSystemValue(*db, "INIOVER", "1");
        SetCurrentPeriod(2);
    }

    int Opening(const char* code, double cost, double depreciation, const QString& method, int months, int done,
                int department, const QString& account = {})
    {
        TAssetCard card = Card(QString::fromLatin1(code), cost, depreciation);
        card.Opening = true;
        card.Deptype = method;
        card.Pmonth = months;
        card.Amonth = done;
        card.DepartmentID = department;
        card.Pvalue = 0;
        card.Pvalrate = 0;
        if (!account.isEmpty())
            card.Depatypeid = account;
        return Assets().SaveCard(card);
    }

    static TDepreciationLine RunLine(int asset, double amount, int units = 1, int batch = 7, int period = 2)
    {
        return {kMaker, period, asset, amount, batch, units};
    }

    // A whole run as the window makes it: its lines, then its voucher.
    int Run(const QList<TDepreciationLine>& lines, int batch = 7, const QString& date = "2026-02-28")
    {
        for (const TDepreciationLine& line : lines)
            Assets().WriteDepreciationLine(line);
        return Assets().MakeDepreciationVoucher(date, batch, kMaker);
    }

    std::string CardFigures(int asset) const
    {
        return Scalar("SELECT Hisdep || ' ' || Netvalue || ' ' || Amonth || ' ' || Deleted FROM AAAAAID WHERE BillID = "
                      + std::to_string(asset));
    }
    void SetWorkload(int asset, double workload) { Assets().SaveWorkload(asset, workload, 2); }
    std::string Pending() const { return std::to_string(TFixedAssets::PendingLines(*db)); }

    qint64 VoucherOf(int code) { return Assets().VoucherOfCode(code, kFixedAssetModeNo); }
    void Audit(qint64 voucher) { Ledger(kAuditor).ChangeState(TReviewAction::Audit, voucher); }
    void Post(qint64 voucher) { Ledger(kAuditor).ChangeState(TReviewAction::Post, voucher); }

    int Decrease(int asset, const QString& date = "2026-02-20")
    {
        const int code = Assets().MakeDecreaseVoucher(asset, date, kMaker);
        return Assets().SaveDecrease({0, asset, date, sale, QStringLiteral("出售给外单位"), Ledger().CurrentPeriod(), code});
    }

    int sale = 0, lathe = 0, press = 0, truck = 0;
};

TEST_F(FixedAssetRunsTest, RunMakesOneBalancedVoucherAndMovesTheCards)
{
    SetWorkload(truck, 300);
    TAssetCard added = Card("F9");
    added.Date = "2026-02-10";
    Add(added);
    const int code = Run({RunLine(lathe, 166.67), RunLine(press, 200), RunLine(truck, 270, 300)});

    // One debit per depreciation account, the credit on accumulated depreciation, to the fen.
    EXPECT_EQ(VoucherLines().mid(2), QStringList({"560202 270 0", "560205 366.67 0", "1602 0 636.67"}));
    EXPECT_EQ(HeaderField(VoucherOf(code), "ModeNo || ' ' || OriginVchcode || ' ' || Period"),
              "2 " + std::to_string(code) + " 2");
    EXPECT_EQ(CardFigures(lathe), "2166.67 9833.33 11 0");
    EXPECT_EQ(CardFigures(truck), "270.0 89730.0 300 0");
    EXPECT_EQ(Count("AAAAAIC", ("draft = 2 AND BillID = " + std::to_string(code)).c_str()), "3");
    EXPECT_EQ(Pending(), "0");

    // The list of the run: the cards that take depreciation, with what the period has done; the
    // card added in the period takes none yet.
    const TDataPacket list = Assets().OperationList(u'Z', 2, {}, {});
    ASSERT_EQ(list.Rows.size(), 3);
    const auto field = [&](const char* name) {
        for (int f = 0; f < list.Fields.size(); ++f)
            if (list.Fields[f].Name == QLatin1String(name))
                return f;
        return -1;
    };
    EXPECT_EQ(list.Rows[0][field("depTotal")].toDouble(), 166.67);
    EXPECT_EQ(list.Rows[2][field("WorkDay")].toDouble(), 300);

    // No second line of a card in a period, on any road.
    EXPECT_EQ(CodeOf([&] { Assets().WriteDepreciationLine(RunLine(lathe, 1, 1, 8)); }), AssetCode::Failed);
    EXPECT_THROW(db->Exec("INSERT INTO AAAAAIC (FixCode, Period, draft) VALUES (" + std::to_string(lathe)
                          + ", 2, 2)"),
                 std::exception);

    // The reversal takes the period back whole; a second run goes through again.
    Assets().ReverseDepreciation(2);
    EXPECT_EQ(CardFigures(lathe), "2000.0 10000.0 10 0");
    EXPECT_EQ(CardFigures(truck), "0.0 90000.0 0 0");
    EXPECT_EQ(VoucherOf(code), 0);
    EXPECT_EQ(Count("AAAAAIC"), "0");
    const int again = Run({RunLine(lathe, 166.67, 1, 9)}, 9);
    EXPECT_NE(VoucherOf(again), 0);
    EXPECT_EQ(CardFigures(lathe), "2166.67 9833.33 11 0");
}

TEST_F(FixedAssetRunsTest, RefusedLinesTakeTheirRunBack)
{
    const int idle = [&] {
        TAssetCard card = Card("F4");
        card.Opening = true;
        card.TakesDepreciation = false;
        return Assets().SaveCard(card);
    }();
    SetWorkload(truck, 300);
    const struct {
        const char* what;
        TDepreciationLine line;
    } refused[] = {
        {"an amount of 0", RunLine(press, 0)},
        {"a negative amount", RunLine(press, -5)},
        {"finer than a fen", RunLine(press, 1.005)},
        {"above what remains", RunLine(lathe, 10000.01)},
        {"a card that takes none", RunLine(idle, 10)},
        {"another period", RunLine(press, 10, 1, 7, 3)},
        {"units other than 1", RunLine(press, 10, 2)},
        {"units other than the workload", RunLine(truck, 10, 299)},
        {"a card that does not exist", RunLine(99999, 10)},
    };
    for (const auto& c : refused) {
        Assets().WriteDepreciationLine(RunLine(lathe, 100));
        EXPECT_EQ(CodeOf([&] { Assets().WriteDepreciationLine(c.line); }), AssetCode::Failed) << c.what;
        EXPECT_EQ(Pending(), "0") << c.what;
    }
    // A decreased card, its decrease read with every card by the batch's first line.
    TAssetCard worn = Card("F8", 5000, 5000);
    worn.Opening = true;
    worn.Pvalue = worn.Pvalrate = 0;
    worn.Amonth = worn.Pmonth;
    const int scrapped = Assets().SaveCard(worn);
    Decrease(scrapped);
    Assets().WriteDepreciationLine(RunLine(lathe, 100));
    QString why;
    EXPECT_EQ(CodeOf([&] { Assets().WriteDepreciationLine(RunLine(scrapped, 10)); }, &why), AssetCode::Failed);
    EXPECT_TRUE(why.contains(QStringLiteral("已经删除或减少"))) << why.toStdString();
    EXPECT_EQ(Pending(), "0");
    // Exactly what remains is accepted, and the card stops at its residual value.
    Run({RunLine(lathe, 10000)});
    EXPECT_EQ(CardFigures(lathe), "12000.0 0.0 11 0");
    EXPECT_EQ(CodeOf([&] { Assets(kNobody).WriteDepreciationLine(RunLine(press, 1)); }), AssetCode::Failed);
}

TEST_F(FixedAssetRunsTest, VoucherRefusalsAnswerTheirStatusAndLeaveNoLine)
{
    const auto status = [&](const QString& date, int batch = 7) {
        return CodeOf([&] { Assets().MakeDepreciationVoucher(date, batch, kMaker); });
    };
    EXPECT_EQ(status("2026-02-28"), AssetCode::NothingPending);
    Assets().WriteDepreciationLine(RunLine(lathe, 100));
    EXPECT_EQ(status("2025-02-28"), AssetCode::OutsideYear);
    EXPECT_EQ(Pending(), "0");

    Assets().WriteDepreciationLine(RunLine(lathe, 100));
    EXPECT_EQ(status("2026-03-02"), AssetCode::Failed);  // outside the current period
    EXPECT_EQ(Pending(), "0");

    Run({RunLine(lathe, 100)});
    EXPECT_EQ(status("2026-02-28"), AssetCode::BatchAlreadyDone);

    // A depreciation account that got sub-accounts meanwhile.
    Assets().WriteDepreciationLine(RunLine(press, 100, 1, 8));
    {
        const TLedgerWriting writing(*db);
        db->Exec("UPDATE AAAAAGE SET NodeSum = 1 WHERE SelfID = '" + AccountId("560205").toStdString() + "'");
    }
    EXPECT_EQ(status("2026-02-28", 8), AssetCode::AccountUnusable);
    {
        const TLedgerWriting writing(*db);
        db->Exec("UPDATE AAAAAGE SET NodeSum = 0 WHERE SelfID = '" + AccountId("560205").toStdString() + "'");
    }
    EXPECT_EQ(Pending(), "0");

    WriteSystemValue(*db, "INIOVER", "0");
    EXPECT_EQ(status("2026-02-28", 8), AssetCode::BooksNotStarted);
    EXPECT_EQ(CardFigures(press), "0.0 6000.0 0 0");
}

TEST_F(FixedAssetRunsTest, ARunBelongsToItsSession)
{
    auto other = std::make_unique<TLedger>(*db, kMaker);
    TFixedAssets(*other).WriteDepreciationLine(RunLine(press, 100));
    Assets().WriteDepreciationLine(RunLine(lathe, 100));
    // The same batch number in another session: each makes the voucher of its own lines only.
    const int code = Assets().MakeDepreciationVoucher("2026-02-28", 7, kMaker);
    EXPECT_EQ(Count("AAAAAIC", ("BillID = " + std::to_string(code)).c_str()), "1");
    EXPECT_EQ(Pending(), "1");
    // A refused voucher of this session takes back its own lines, never those of another.
    EXPECT_EQ(CodeOf([&] { Assets().MakeDepreciationVoucher("2026-02-28", 8, kMaker); }), AssetCode::NothingPending);
    EXPECT_EQ(Pending(), "1");
    // A session that ends takes its pending lines with it.
    other.reset();
    EXPECT_EQ(Pending(), "0");
}

// A batch's later lines take their cards from what its first line read only while nothing changed:
// a workload saved meanwhile on another connection, or on this one, is the one a line must send;
// whether SQLite tells of the other connection's commit or the server's count does (both
// connections watched, as every session's is, the other telling of its commit once its request ends).
TEST_F(FixedAssetRunsTest, ALineSeesWhatChangedSinceItsBatchBegan)
{
    for (const bool counted : {false, true}) {
        SCOPED_TRACE(counted ? "commits counted by the server" : "commits told by SQLite");
        const int digger = Opening(counted ? "F5" : "F4", 50000, 0, kWorkloadMethod, 10000, 0, 1);
        const int lorry = Opening(counted ? "F7" : "F6", 90000, 0, kWorkloadMethod, 100000, 0, 2);
        TestDb second(folder.filePath("book.db"));
        PrepareAccountSetConnection(second);
        std::optional<TSetCommitWatch> mine, theirs;
        if (counted) {
            mine.emplace(*db);
            theirs.emplace(second);
        }
        TLedger elsewhere(second, kMaker);
        const int batch = counted ? 9 : 7;

        Assets().WriteDepreciationLine(RunLine(lathe, 166.67, 1, batch));
        TFixedAssets(elsewhere).SaveWorkload(lorry, 300, 2);
        if (theirs)
            theirs->RequestDone();
        Assets().WriteDepreciationLine(RunLine(lorry, 270, 300, batch));
        Assets().MakeDepreciationVoucher("2026-02-28", batch, kMaker);

        Assets().WriteDepreciationLine(RunLine(press, 200, 1, batch + 1));
        SetWorkload(digger, 40);
        Assets().WriteDepreciationLine(RunLine(digger, 200, 40, batch + 1));
        Assets().MakeDepreciationVoucher("2026-02-28", batch + 1, kMaker);
        EXPECT_EQ(CardFigures(lorry), "270.0 89730.0 300 0");
        EXPECT_EQ(CardFigures(digger), "200.0 49800.0 40 0");
        Assets().ReverseDepreciation(2);
    }
}

// The voucher takes the cards' accounts from its batch's first read only while nothing changed
// since: an account moved meanwhile on another connection, before the server has counted its
// commit (its request has not ended), or on this one, is the account the voucher debits.
TEST_F(FixedAssetRunsTest, TheVoucherDebitsEachCardsAccountAsItIsThen)
{
    enum class TWriter { OtherConnection, OtherConnectionWatched, ThisConnection };
    for (const TWriter writer : {TWriter::OtherConnection, TWriter::OtherConnectionWatched, TWriter::ThisConnection}) {
        SCOPED_TRACE(int(writer));
        TestDb second(folder.filePath("book.db"));
        PrepareAccountSetConnection(second);
        std::optional<TSetCommitWatch> mine, theirs;
        if (writer == TWriter::OtherConnectionWatched) {
            mine.emplace(*db);
            theirs.emplace(second);
        }
        const auto moveAccount = [&](const char* code) {
            sqlite3* on = writer == TWriter::ThisConnection ? *db : second;
            const TLedgerWriting writing(on);
            TStatement update(on, "UPDATE AAAAAID SET Depatypeid = ? WHERE BillID = ?");
            update.Bind(AccountId(code)).Bind(press);
            update.Run();
        };

        Assets().WriteDepreciationLine(RunLine(lathe, 166.67));
        Assets().WriteDepreciationLine(RunLine(press, 200));
        moveAccount("560202");
        Assets().MakeDepreciationVoucher("2026-02-28", 7, kMaker);
        EXPECT_EQ(VoucherLines(), QStringList({"560202 200 0", "560205 166.67 0", "1602 0 366.67"}));

        Assets().ReverseDepreciation(2);
        moveAccount("560205");
    }
}

// A line judges its card alike whether it reads it from its batch's first read or on its own (once
// a write on the connection made that read stale): the workload method with blanks around it, and
// what remains once the residual value and the devaluation are kept back, to the fen. The voucher
// debits the account without its blanks, together with the other cards of that account.
TEST_F(FixedAssetRunsTest, ALineJudgesItsCardAlikeOnEitherRoad)
{
    const int meter = Opening("F4", 1000, 100, kWorkloadMethod, 1000, 0, 2);
    {
        const TLedgerWriting writing(*db);
        db->Exec("UPDATE AAAAAID SET Deptype = ' " + kWorkloadMethod.toStdString()
                 + "  ', Pvalue = 50, LessFix = 49.99, Depatypeid = Depatypeid || '  ' WHERE BillID = "
                 + std::to_string(meter));
    }
    SetWorkload(meter, 30);
    const struct {
        double amount;
        int units;
        bool taken;
    } cases[] = {{800.01, 30, true}, {800.02, 30, false}, {100, 1, false}, {100, 29, false}};
    for (const bool ownRead : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(ownRead ? "own read " : "batch's read ") + std::to_string(c.amount) + " "
                         + std::to_string(c.units));
            Assets().WriteDepreciationLine(RunLine(lathe, 166.67));
            if (ownRead)
                SetWorkload(meter, 30);
            EXPECT_EQ(CodeOf([&] { Assets().WriteDepreciationLine(RunLine(meter, c.amount, c.units)); }),
                      c.taken ? 0 : AssetCode::Failed);
            CodeOf([&] { Assets().WriteDepreciationLine(RunLine(99999, 1)); });  // takes the batch back
            EXPECT_EQ(Pending(), "0");
        }
    }
    Run({RunLine(lathe, 166.67), RunLine(meter, 800.01, 30)});
    EXPECT_EQ(CardFigures(meter), "900.01 99.99 30 0");
    EXPECT_EQ(VoucherLines(), QStringList({"560205 966.68 0", "1602 0 966.68"}));
}

TEST_F(FixedAssetRunsTest, ReversalRefusals)
{
    EXPECT_EQ(CodeOf([&] { Assets().ReverseDepreciation(2); }), AssetCode::NothingDepreciated);
    const int code = Run({RunLine(lathe, 100), RunLine(press, 200)});
    EXPECT_EQ(CodeOf([&] { Assets().ReverseDepreciation(1); }), AssetCode::NothingDepreciated);
    EXPECT_EQ(CodeOf([&] { Assets(kNobody).ReverseDepreciation(2); }), LedgerCode::NoRight)
        << "not the code of a period without depreciation";

    Decrease(lathe);
    EXPECT_EQ(CodeOf([&] { Assets().ReverseDepreciation(2); }), AssetCode::DecreaseInPeriod);
    Assets().DeleteRecord(u'D', std::stoi(Scalar("SELECT BillID FROM AAAAAIB")));

    Audit(VoucherOf(code));
    EXPECT_EQ(CodeOf([&] { Assets().ReverseDepreciation(2); }), AssetCode::VoucherAudited);
    Post(VoucherOf(code));
    EXPECT_EQ(CodeOf([&] { Assets().ReverseDepreciation(2); }), AssetCode::VoucherPosted);
    EXPECT_EQ(CardFigures(lathe), "2100.0 9900.0 11 0");
    EXPECT_EQ(Count("AAAAAIC"), "2");
}

TEST_F(FixedAssetRunsTest, DecreaseVoucherComesFromTheCardsOwnFigures)
{
    // Eligibility: depreciated in the period, or fully depreciated; never added in the period.
    EXPECT_EQ(CodeOf([&] { Assets().SaveDecrease({0, lathe, "2026-02-20", sale, "", 2, 0}); }), AssetCode::Failed);
    TAssetCard added = Card("F9");
    added.Date = "2026-02-10";
    Add(added);
    QString why;
    EXPECT_EQ(CodeOf([&] { Assets().SaveDecrease({0, added.BillID, "2026-02-20", sale, "", 2, 0}); }, &why),
              AssetCode::Failed);
    EXPECT_TRUE(why.contains(QStringLiteral("本期新增"))) << why.toStdString();

    Run({RunLine(lathe, 100)});
    EXPECT_EQ(CodeOf([&] { Assets().SaveDecrease({0, lathe, "2026-03-01", sale, "", 2, 0}); }), AssetCode::Failed);
    EXPECT_EQ(CodeOf([&] { Assets().SaveDecrease({0, lathe, "2026-02-20", sale, QString(201, u'因'), 2, 0}); }),
              AssetCode::Failed);
    const int code = Assets().MakeDecreaseVoucher(lathe, "2026-02-20", kMaker);
    EXPECT_EQ(VoucherOf(code), 0);  // being written until the decrease is saved
    const int decrease = Assets().SaveDecrease({0, lathe, "2026-02-20", sale, QString(200, u'因'), 2, code});
    // Accumulated depreciation with this year's line, the reserve, the net value to clearing.
    EXPECT_EQ(VoucherLines().mid(4), QStringList({"1602 2100 0", "1606 9900 0", "1601 0 12000"}));
    EXPECT_EQ(CardFigures(lathe), "2100.0 9900.0 11 1");
    EXPECT_EQ(CodeOf([&] { Assets().SaveDecrease({0, lathe, "2026-02-21", sale, "", 2, 0}); }), AssetCode::Duplicate);

    // The decreased card stays in the period's run list, and no other list takes it.
    EXPECT_EQ(Assets().OperationList(u'Z', 2, {}, {}).Rows.size(), 3);
    EXPECT_EQ(Assets().OperationList(u'D', 2, {}, {}).Rows.size(), 1);
    EXPECT_EQ(Assets().OperationList(u'D', -1, "2026-02-01", "2026-02-19").Rows.size(), 0);
    EXPECT_EQ(Assets().OperationList(u'D', -1, "2026-02-01", "2026-02-20").Rows.size(), 1);

    // Deleting the decrease takes its voucher and gives the card back.
    Assets().DeleteRecord(u'D', decrease);
    EXPECT_EQ(VoucherOf(code), 0);
    EXPECT_EQ(CardFigures(lathe), "2100.0 9900.0 11 0");
    // A decrease voucher given up is withdrawn; one whose decrease is saved stays.
    const int given = Assets().MakeDecreaseVoucher(lathe, "2026-02-20", kMaker);
    Assets().WithdrawPendingVoucher(given);
    Assets().WithdrawVoucher(given);
    EXPECT_EQ(Count("AAAAAHR", "ModeNo = 2 AND Draft <> 2"), "0");
    const int kept = Assets().MakeDecreaseVoucher(lathe, "2026-02-20", kMaker);
    const int again = Assets().SaveDecrease({0, lathe, "2026-02-20", sale, "", 2, kept});
    EXPECT_EQ(CodeOf([&] { Assets().WithdrawVoucher(kept); }), AssetCode::Failed);
    Audit(VoucherOf(kept));
    EXPECT_EQ(CodeOf([&] { Assets().DeleteRecord(u'D', again); }), AssetCode::Failed);
}

TEST_F(FixedAssetRunsTest, Workloads)
{
    TAssetCard small = Card("F5");
    small.Opening = true;
    small.Deptype = kWorkloadMethod;
    small.Pmonth = 10;
    small.Amonth = 4;
    const int meter = Assets().SaveCard(small);
    EXPECT_EQ(Assets().WorkloadList(2).Rows.size(), 2);
    for (const double refused : {0.5, -1.0, 7.0})
        EXPECT_EQ(CodeOf([&] { SetWorkload(meter, refused); }), AssetCode::Failed) << refused;
    EXPECT_EQ(CodeOf([&] { SetWorkload(lathe, 1); }), AssetCode::Failed);  // not a workload card
    SetWorkload(meter, 5);
    SetWorkload(meter, 6);  // reaching the total exactly; the earlier figure is replaced
    EXPECT_EQ(Count("AAAAAIF"), "1");
    EXPECT_EQ(Scalar("SELECT Quantity FROM AAAAAIF"), "6.0");
    Run({RunLine(meter, 100, 6)});
    // Locked once depreciated: the same figure is taken, another refused.
    SetWorkload(meter, 6);
    EXPECT_EQ(CodeOf([&] { SetWorkload(meter, 5); }), AssetCode::Failed);
    EXPECT_EQ(CodeOf([&] { Assets(kNobody).SaveWorkload(meter, 1, 2); }), AssetCode::Failed);
}

TEST_F(FixedAssetRunsTest, DeletingFromTheOperationsList)
{
    TAssetCard added = Card("F9");
    added.Date = "2026-02-10";
    Add(added);
    TAssetCard other = Card("F8");
    other.Date = "2026-02-11";
    Add(other);
    ASSERT_EQ(Assets().OperationList(u'A', 2, {}, {}).Rows.size(), 2);
    SetCurrentPeriod(3);
    Run({RunLine(other.BillID, 100, 1, 7, 3)}, 7, "2026-03-31");
    SetCurrentPeriod(2);
    EXPECT_EQ(CodeOf([&] { Assets().DeleteRecord(u'A', other.BillID); }), AssetCode::CardDepreciated);
    EXPECT_EQ(CodeOf([&] { Assets().DeleteRecord(u'Z', lathe); }), AssetCode::Failed);
    Assets().DeleteRecord(u'A', added.BillID);
    EXPECT_EQ(VoucherOf(added.AcountCode), 0);
    EXPECT_EQ(Count("AAAAAID", "CodeName = 'F9'"), "0");
    // The opening cards go only before the books are started.
    EXPECT_EQ(CodeOf([&] { Assets().DeleteRecord(u'A', press); }), AssetCode::Failed);
}

TEST_F(FixedAssetRunsTest, OnlyTheEngineWritesRunsDecreasesAndWorkloads)
{
    for (const char* sql : {"INSERT INTO AAAAAIC (FixCode, Period, draft) VALUES (1, 2, 2)",
                            "INSERT INTO AAAAAIB (fixcode, Period) VALUES (1, 2)",
                            "INSERT INTO AAAAAIF (FixCode, Period, Quantity) VALUES (1, 2, 5)"})
        EXPECT_THROW(db->Exec(sql), std::exception) << sql;
}

TEST_F(FixedAssetRunsTest, TheYearEndCloseCarriesTheCardsIntoTheNextYear)
{
    SetCurrentPeriod(12);
    const int code = Run({RunLine(lathe, 100, 1, 7, 12), RunLine(press, 200, 1, 7, 12)}, 7, "2026-12-31");
    Decrease(press, "2026-12-31");
    const int decreaseCode = std::stoi(Scalar("SELECT acountcode FROM AAAAAIB"));
    const auto post = [&](qint64 voucher) {
        Audit(voucher);
        Post(voucher);
    };
    post(VoucherOf(code));
    post(VoucherOf(decreaseCode));
    post(Ledger().CarryForwardProfitLoss(false));
    Ledger().CloseMonth();
    Ledger().CloseYear([] {});

    // The live cards are the new year's opening cards, with what they have done so far; the year's
    // lines, workloads and decreases leave with its vouchers.
    EXPECT_EQ(Scalar("SELECT group_concat(CodeName || ' ' || Period || ' ' || isStart || ' ' || acountcode || ' '"
                     " || Deleted, ', ') FROM AAAAAID ORDER BY BillID"),
              "F1 0 0 0 0, F2 0 0 0 1, F3 0 0 0 0");
    EXPECT_EQ(CardFigures(lathe), "2100.0 9900.0 11 0");
    EXPECT_EQ(Count("AAAAAIC") + Count("AAAAAIB") + Count("AAAAAIF"), "000");
    EXPECT_EQ(Assets().OperationList(u'A', 0, {}, {}).Rows.size(), 2);
    // The cards of the new year take their depreciation as before.
    SetCurrentPeriod(1);
    Run({RunLine(lathe, 100, 1, 7, 1)}, 7, "2027-01-31");
    EXPECT_EQ(CardFigures(lathe), "2200.0 9800.0 12 0");
}

// What a run pays per card: the lines of a card are found through the unique index by card and
// period alone (the plain index of the same columns is gone), and the cards' rounding trigger still
// rounds what an update writes, also after the migration runs again.
TEST_F(FixedAssetRunsTest, RunCostMigrationKeepsTheLookupsAndTheRounding)
{
    db->Exec(FixedAssetRunCostMigration());
    EXPECT_EQ(Scalar("SELECT group_concat(name) FROM sqlite_master WHERE tbl_name = 'AAAAAIC' AND type = 'index'"
                     " AND name LIKE 'AAAAAIC_%' ORDER BY name"),
              "AAAAAIC_one_per_period,AAAAAIC_voucher");
    for (const char* lookup : {"SELECT SumTo FROM AAAAAIC WHERE FixCode = 1 AND Period = 2",
                               "SELECT count(*) FROM AAAAAIC WHERE FixCode = 1",
                               "SELECT 1 FROM AAAAAID c WHERE EXISTS (SELECT 1 FROM AAAAAIC l WHERE"
                               " l.FixCode = c.BillID AND l.Period = 2)"}) {
        const std::string explain = std::string("EXPLAIN QUERY PLAN ") + lookup;
        TStatement plan(*db, explain.c_str());
        QString details;
        while (plan.Step())
            details += plan.Text(3) + u';';
        EXPECT_TRUE(details.contains(QLatin1String("AAAAAIC_one_per_period"))) << lookup << " " << details.toStdString();
    }

    const TLedgerWriting writing(*db);
    const std::string card = " WHERE BillID = " + std::to_string(lathe);
    db->Exec("UPDATE AAAAAID SET Hisdep = 2166.666, Netvalue = 9833.33" + card);
    db->Exec("UPDATE AAAAAID SET Lendqty = 1.234567" + card);
    db->Exec("UPDATE AAAAAID SET Hisdep = Hisdep, Monthdep = 0.125" + card);
    EXPECT_EQ(Scalar("SELECT Hisdep || ' ' || Netvalue || ' ' || Lendqty || ' ' || Monthdep FROM AAAAAID" + card),
              "2166.67 9833.33 1.2346 0.13");
}

// The guards of the cards and of the depreciation lines fire after the row is written: a write
// from outside the engine is still refused and undone whole, alone within a transaction, also when
// its conflict clause would first replace a row, and so after a run, which writes both tables
// without row triggers: every trigger they have is a guard or a rounding, listed here. The cards'
// rounding still rounds either group of columns after the migrations run again.
TEST_F(FixedAssetRunsTest, RunWriteGuardsUndoAnOutsideWriteWhole)
{
    db->Exec(FixedAssetRunCostMigration());
    db->Exec(FixedAssetRunWriteCostMigration());
    db->Exec(FixedAssetRunWriteCostMigration());
    EXPECT_EQ(Scalar("SELECT group_concat(name || ' ' || substr(sql, instr(sql, ']') + 2, 5), ', ') FROM (SELECT name,"
                     " sql FROM sqlite_master WHERE type = 'trigger' AND (name LIKE 'AAAAAID%' OR name LIKE 'AAAAAIC%')"
                     " ORDER BY name)"),
              "AAAAAIC_ledger_delete BEFOR, AAAAAIC_ledger_insert AFTER, AAAAAIC_ledger_update AFTER,"
              " AAAAAIC_round_insert AFTER, AAAAAIC_round_update AFTER, AAAAAID_ledger_delete BEFOR,"
              " AAAAAID_ledger_insert AFTER, AAAAAID_ledger_update AFTER, AAAAAID_round_insert AFTER,"
              " AAAAAID_round_update AFTER, AAAAAID_round_update_high AFTER");

    Run({RunLine(lathe, 100)});
    const std::string lathe_ = std::to_string(lathe), press_ = std::to_string(press);
    const auto state = [&] {
        return CardFigures(lathe) + " | " + CardFigures(press) + " | " + Count("AAAAAID") + " | "
               + Scalar("SELECT group_concat(FixCode || ' ' || SumTo || ' ' || draft) FROM AAAAAIC");
    };
    const std::string before = state();
    db->Exec("BEGIN");
    {
        const TLedgerWriting writing(*db);
        db->Exec("UPDATE AAAAAID SET Stand = 'kept' WHERE BillID = " + press_);
    }
    const std::string outside[] = {
        "UPDATE AAAAAID SET Hisdep = 0, Amonth = 99",
        "UPDATE OR REPLACE AAAAAID SET BillID = " + press_ + " WHERE BillID = " + lathe_,
        "INSERT INTO AAAAAID (CodeName) VALUES ('X1')",
        "INSERT OR REPLACE INTO AAAAAIC (FixCode, Period, draft, SumTo) VALUES (" + lathe_ + ", 2, 2, 999)",
        "UPDATE AAAAAIC SET SumTo = 1"};
    for (const std::string& sql : outside)
        EXPECT_THROW(db->Exec(sql), std::exception) << sql;
    db->Exec("COMMIT");
    EXPECT_EQ(state(), before);
    EXPECT_EQ(Scalar("SELECT Stand FROM AAAAAID WHERE BillID = " + press_), "kept");

    const TLedgerWriting writing(*db);
    db->Exec("UPDATE AAAAAID SET Hisdep = 2166.666, Netvalue = 9833.334 WHERE BillID = " + lathe_);
    db->Exec("UPDATE AAAAAID SET Lendqty = 1.234567, SumTo = 0.125 WHERE BillID = " + lathe_);
    EXPECT_EQ(Scalar("SELECT Hisdep || ' ' || Netvalue || ' ' || Lendqty || ' ' || SumTo FROM AAAAAID WHERE BillID = "
                     + lathe_),
              "2166.67 9833.33 1.2346 0.13");
}

}  // namespace
