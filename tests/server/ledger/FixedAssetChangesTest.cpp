// Changes and devaluations of asset cards on a small book of the enterprise chart (which has the
// reserve and loss accounts): who may be changed when, the record and the card's new state in one
// unit with the voucher of the difference, a refused record that leaves no voucher, the period's
// record deleted with its voucher and the card put back in every column, the vouchers the voucher
// window may not touch, and the year-end close that keeps the cards as they stand.
#include "FixedAssetBook.h"

#include "server/ledger/OpeningBalances.h"
#include "server/ledger/PeriodClose.h"
#include "server/ledger/VoucherRows.h"

namespace {

// Each test starts from five cards in distinct conditions, standing in period 2 with the books
// open. A test takes the card's present state through Change, alters the fields it cares about and
// hands the result to Save, which books the voucher of the difference before the record that
// carries its code. CardRow, LinesOfCode and RecordCode then read the database directly, so the
// expectations do not lean on the engine's own readers. State lives in the book, so steps within
// one test build on the steps before them.
class FixedAssetChangesTest : public FixedAssetBook {
protected:
    const char* ChartName() const override { return "企业会计准则"; }

    // The order matters: the opening cards are saved before INIOVER turns to 1, F5 is added once
    // period 2 is current, and only lathe and press are depreciated in that period. Lathe
    // therefore starts its tests with depreciation 2000 + 100 = 2100 and 11 months done.
    void SetUp() override
    {
        FixedAssetBook::SetUp();
        lathe = Opening("F1", 12000, 2000, 60, 10);
        press = Opening("F2", 6000, 0, 60, 0);
        // All 24 of its 24 months are used, so this card has no depreciation left to take and gets
        // none in period 2.
        worn = Opening("F3", 3000, 2700, 24, 24);
        idle = Opening("F4", 5000, 0, 60, 0, false);
        WriteSystemValue(*db, "INIOVER", "1");
        SetCurrentPeriod(2);
        TAssetCard added = Card(QStringLiteral("F5"), 8000);
        added.Date = QStringLiteral("2026-02-10");
        added.Depatypeid = AccountId("6602");
        fresh = Add(added);
        Depreciate({lathe, press}, 2);
    }

    // Residual value and rate are zeroed so that the net value is simply cost less depreciation
    // and reserve; a test that needs a residual sets it on the change record.
    int Opening(const char* code, double cost, double depreciation, int months, int done, bool takes = true)
    {
        TAssetCard card = Card(QString::fromLatin1(code), cost, depreciation);
        card.Opening = true;
        card.Pmonth = months;
        card.Amonth = done;
        card.Pvalue = 0;
        card.Pvalrate = 0;
        card.TakesDepreciation = takes;
        card.Depatypeid = AccountId("6602");
        return Assets().SaveCard(card);
    }

    // The period's depreciation of the cards, 100 each, as the run records it.
    void Depreciate(const QList<int>& assets, int period)
    {
        // The lines come first and the voucher after them; the same 7 goes to both calls. The
        // period also gives the voucher date, padded to two digits: 2 becomes 2026-02-28.
        for (const int asset : assets)
            Assets().WriteDepreciationLine({kMaker, period, asset, 100, 7, 1});
        Assets().MakeDepreciationVoucher(QStringLiteral("2026-%1-28").arg(period, 2, 10, QLatin1Char('0')), 7, kMaker);
    }

    // A record of the card as it stands, with the figures the test sets.
    TAssetChange Change(int asset, QChar kind = u'C')
    {
        // Fields the test leaves alone must equal the card's, because the record writes them back
        // to it. The card is read at the moment of the call, so a second record built after a
        // first one starts from the first one's results.
        TStatement select(*db, "SELECT DepartmentID, StateID, OriTotal, Pvalrate, Pvalue, Deptype, Pmonth,"
                               " Depatypeid, DoFixDep, LessFix, Monthrate, Monthdep, Netvalue, Stockplace"
                               " FROM AAAAAID WHERE BillID = ?");
        select.Bind(asset);
        select.Step();
        TAssetChange change;
        change.Kind = kind;
        change.AssetId = asset;
        change.DepartmentID = int(select.Integer(0));
        change.StateID = int(select.Integer(1));
        change.OriTotal = select.Real(2);
        change.Pvalrate = select.Real(3);
        change.Pvalue = select.Real(4);
        change.Deptype = select.Text(5);
        change.Pmonth = int(select.Integer(6));
        change.Depatypeid = select.Text(7);
        change.TakesDepreciation = select.Integer(8) != 0;
        change.LessFix = select.Real(9);
        change.Monthrate = select.Real(10);
        change.Monthdep = select.Real(11);
        change.Netvalue = select.Real(12);
        change.StockPlace = select.Text(13);
        // This is the card's own code, kept by a record without a voucher; Save replaces it when
        // there is a difference to book.
        change.AcountCode = std::stoi(Scalar("SELECT acountcode FROM AAAAAID WHERE BillID = " + std::to_string(asset)));
        change.Comment = QStringLiteral("固定资产车床变更");
        // The period is taken from the book, so SetCurrentPeriod has to come before this call for
        // the record to belong to the intended period.
        change.Period = Ledger().CurrentPeriod();
        change.Year = 2026;
        return change;
    }

    // The voucher of the difference as the card makes it, then the record.
    int Save(TAssetChange change, double delta)
    {
        // A zero delta books nothing, and the record goes in with the card's own code.
        if (delta != 0) {
            TChangeVoucher voucher;
            voucher.Kind = change.Kind;
            voucher.Date = QStringLiteral("2026-%1-20").arg(change.Period, 2, 10, QLatin1Char('0'));
            voucher.MakerId = kMaker;
            voucher.Delta = delta;
            voucher.Summary = QStringLiteral("车床->变更");
            voucher.DepartmentSelfID = QStringLiteral("00002");
            voucher.ModeID = purchase;
            change.AcountCode = Assets().MakeChangeVoucher(voucher);
        }
        return Assets().SaveChangeRecord(change);
    }

    // The columns are joined into one string so that a single comparison covers them all. SQLite
    // prints real columns with a decimal part, hence 12500.0 beside whole numbers such as 72 in
    // the expected text.
    std::string CardRow(int asset) const
    {
        return Scalar("SELECT CodeName || '|' || DepartmentID || '|' || StateID || '|' || OriTotal || '|' || Hisdep"
                      " || '|' || Netvalue || '|' || Pvalrate || '|' || Pvalue || '|' || Monthrate || '|' || Monthdep"
                      " || '|' || LessFix || '|' || Deptype || '|' || Pmonth || '|' || Amonth || '|' || Depatypeid"
                      " || '|' || WorkUnite || '|' || Stockplace || '|' || Period || '|' || acountcode || '|' || DoFixDep"
                      " || '|' || isStart || '|' || Deleted FROM AAAAAID WHERE BillID = "
                      + std::to_string(asset));
    }
    // The finished vouchers' lines of the module's code.
    QStringList LinesOfCode(int code) const
    {
        // The code alone is not enough to find the voucher, so the module number is tested with
        // it. Sorting by BillSerial makes the order of the lines part of what is checked, the
        // debit side standing first in the expected lists.
        TStatement select(*db, "SELECT a.CodeName, o.DebitTotal, o.LendTotal FROM AAAAAHO o"
                               " JOIN AAAAAHR h ON h.BillID = o.BillID JOIN AAAAAGE a ON a.SelfID = o.AccountID"
                               " WHERE h.Draft = 2 AND h.ModeNo = 2 AND h.OriginVchcode = ? ORDER BY o.BillSerial");
        select.Bind(code);
        QStringList lines;
        while (select.Step())
            lines << QStringLiteral("%1 %2 %3").arg(select.Text(0), QString::number(select.Real(1), 'g', 15),
                                                    QString::number(select.Real(2), 'g', 15));
        return lines;
    }
    // Audit and Post act as kAuditor while the vouchers are made by kMaker. A voucher is audited
    // first and posted second; undoing goes the other way round.
    void Audit(qint64 voucher) { Ledger(kAuditor).ChangeState(TReviewAction::Audit, voucher); }
    void Post(qint64 voucher) { Ledger(kAuditor).ChangeState(TReviewAction::Post, voucher); }
    // Columns are found by name, so the tests do not depend on their order. An absent column
    // yields a text naming it, which shows up in a failed comparison.
    static QString Cell(const TDataPacket& packet, int row, const char* field)
    {
        for (int i = 0; i < packet.Fields.size(); ++i)
            if (packet.Fields[i].Name == QLatin1String(field))
                return packet.Rows[row][i].toString();
        return QStringLiteral("(no %1)").arg(QLatin1String(field));
    }
    // The highest code stands for the latest record, which holds here because the tests ask right
    // after saving. At least one record must exist.
    int RecordCode() const { return std::stoi(Scalar("SELECT max(acountcode) FROM AAAAAIE")); }
    qint64 VoucherOf(int code) { return Assets().VoucherOfCode(code, kFixedAssetModeNo); }

    int lathe = 0, press = 0, worn = 0, idle = 0, fresh = 0;
};

TEST_F(FixedAssetChangesTest, WhoMayBeChangedOrDevaluedNow)
{
    // The figures are unchanged, so no voucher is needed, but the record still counts as press's
    // devaluation of the period. The last two cases depend on it.
    Assets().SaveChangeRecord(Change(press, u'D'));  // a devaluation leaves a change free
    struct TCase {
        const char* What;
        // An index into ids below, 1 to 5 standing for F1 to F5. The unused 0 at the head of ids
        // keeps the two in step.
        int FixtureAsset;
        QChar Kind;
        int Code;
        const char* Text;
    } const cases[] = {
        {"depreciated this period", 1, u'C', 0, ""},
        {"life used up, not depreciated", 3, u'C', 0, ""},
        {"takes no depreciation: a change skips the test", 4, u'C', 0, ""},
        {"takes no depreciation: a devaluation does not", 4, u'D', -1, "此固定资产没有计提折旧请计提后再做减值或变更!"},
        {"added in this period", 5, u'C', -1, "此固定资产为本期新增，不能做固定资产减值或变更!"},
        {"added in this period, devalued", 5, u'D', -1, "此固定资产为本期新增，不能做固定资产减值或变更!"},
        {"a second devaluation in the period", 2, u'D', AssetCode::Duplicate, "本期固定资产已经减值不能再减值。"},
        {"a change after the period's devaluation", 2, u'C', 0, ""},
    };
    const int ids[] = {0, lathe, press, worn, idle, fresh};
    // The cases share one book, and the accepted ones leave their records in it, so their order is
    // part of the test. Code 0 means that nothing was thrown, and then there is no message to
    // compare.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        QString text;
        const int code = CodeOf([&] { Assets().SaveChangeRecord(Change(ids[c.FixtureAsset], c.Kind)); }, &text);
        EXPECT_EQ(code, c.Code) << text.toStdString();
        if (c.Code != 0) {
            EXPECT_EQ(text, QString::fromUtf8(c.Text));
        }
    }
    // An older card not yet depreciated this period.
    SetCurrentPeriod(3);
    // Lathe was depreciated in period 2 only, so moving to period 3 is enough to turn the change
    // accepted above into a refused one.
    QString text;
    EXPECT_EQ(CodeOf([&] { Assets().SaveChangeRecord(Change(lathe)); }, &text), -1);
    EXPECT_EQ(text, QStringLiteral("此固定资产没有计提折旧请计提后再做减值或变更!"));
    EXPECT_EQ(CodeOf([&] { Assets().SaveChangeRecord(Change(lathe, u'X')); }), -1);
    // Another period's or year's record, and one before the books are opened.
    SetCurrentPeriod(2);
    // Worn has had a change but no devaluation in period 2, so the duplicate rule does not stand
    // in the way and the foreign period is what differs.
    TAssetChange other = Change(worn, u'D');
    other.Period = 3;
    EXPECT_EQ(CodeOf([&] { Assets().SaveChangeRecord(other); }), -1);
    // With INIOVER back at 0 the book counts as not yet opened, and the message tells this refusal
    // from the others that also give -1.
    WriteSystemValue(*db, "INIOVER", "0");
    EXPECT_EQ(CodeOf([&] { Assets().SaveChangeRecord(Change(worn, u'D')); }, &text), -1);
    EXPECT_EQ(text, QStringLiteral("期初不能做固定资产减值。"));
}

TEST_F(FixedAssetChangesTest, AChangeAndADevaluationBookTheirDifferenceAndDeleteBackExactly)
{
    // Taken after the period's depreciation, so putting the card back must return it to 2100 of
    // depreciation and 11 months, not to its opening figures.
    const std::string before = CardRow(lathe);
    // Original value up 500, department, state, method, life, account and place changed.
    TAssetChange change = Change(lathe);
    change.OriTotal = 12500;
    change.Netvalue = 0;  // the server's own: cost less depreciation and reserve
    change.DepartmentID = 1;
    change.Deptype = QStringLiteral("年数总和法");
    change.Pmonth = 72;
    change.Depatypeid = AccountId("6601");
    change.TakesDepreciation = false;
    change.Monthdep = 150;
    change.StockPlace = QStringLiteral("二号库");
    const int record = Save(change, 500);
    const int changeCode = RecordCode();
    // The cost account 1601 takes the increase of 500 on the debit side, and the credit goes to
    // 2241, the account of the purchase mode named in the voucher.
    EXPECT_EQ(LinesOfCode(changeCode), QStringList({"1601 500 0", "2241 0 500"}));
    // The net value is worked out as 12500 - 2100 - 0 = 10400 although the record brought 0.
    // WorkUnite follows the new depreciation account, and the card's own acountcode stays 0: the
    // voucher's code is kept by the record, not by the card.
    EXPECT_EQ(CardRow(lathe), "F1|1|" + std::to_string(inUse) + "|12500.0|2100.0|10400.0|0.0|0.0|0.0|150.0|0.0|年数总和法|72|11|"
                                  + AccountId("6601").toStdString() + "|" + AccountId("6601").toStdString()
                                  + "|二号库|0|0|0|0|0");
    // The record keeps the values from before it, 12000 - 2100 = 9900 for the net value, and marks
    // that the voucher is its own.
    EXPECT_EQ(Scalar("SELECT OldOriTotal || ' ' || OldNetvalue || ' ' || OldDeptype || ' ' || OwnVoucher FROM AAAAAIE"
                     " WHERE BillID = " + std::to_string(record)),
              "12000.0 9900.0 平均年限法 1");
    // Then the reserve up 400.
    TAssetChange devaluation = Change(lathe, u'D');
    devaluation.LessFix = 400;
    devaluation.StockPlace = QStringLiteral("三号库");
    Save(devaluation, 400);
    const int devaluationCode = RecordCode();
    EXPECT_EQ(LinesOfCode(devaluationCode), QStringList({"6701 400 0", "1603 0 400"}));
    // The reserve lowers the net value, 10400 - 400 = 10000, and leaves the cost alone. The place
    // is taken over by a devaluation as well.
    EXPECT_EQ(Scalar("SELECT LessFix || ' ' || Netvalue || ' ' || OriTotal || ' ' || Stockplace FROM AAAAAID WHERE BillID = "
                     + std::to_string(lathe)),
              "400.0 10000.0 12500.0 三号库");
    // Two records exist for the card by now; the kind narrows the list to one.
    const TDataPacket listed = Assets().ChangeRecords(lathe, u'C');
    ASSERT_EQ(listed.Rows.size(), 1);
    EXPECT_EQ(Cell(listed, 0, "Ctype"), QStringLiteral("变更"));
    EXPECT_EQ(Cell(listed, 0, "dname"), QStringLiteral("办公室"));
    EXPECT_EQ(Cell(listed, 0, "oritotal"), "12500");
    EXPECT_FALSE(Cell(listed, 0, "Comment1").isEmpty());

    // The change cannot go before the devaluation made after it; the devaluation goes, then the change.
    QString text;
    // Records are undone last in, first out. Putting back the older values first would wipe out
    // the devaluation's effect while its record and voucher still stood.
    EXPECT_EQ(CodeOf([&] { Assets().DeletePeriodChange(lathe, 2, u'C'); }, &text), -1);
    EXPECT_EQ(text, QStringLiteral("本期在此之后还有固定资产减值记录，请先删除它。"));
    EXPECT_EQ(CodeOf([&] { Assets().DeletePeriodChange(lathe, 3, u'D'); }), AssetCode::NoChangeInPeriod);
    Assets().DeletePeriodChange(lathe, 2, u'D');
    Assets().DeletePeriodChange(lathe, 2, u'C');
    EXPECT_EQ(CardRow(lathe), before);
    // A lookup gives 0 when no voucher has the code, so a zero sum shows that both vouchers are
    // gone.
    EXPECT_EQ(VoucherOf(changeCode) + VoucherOf(devaluationCode), 0);
    EXPECT_EQ(Count("AAAAAIE"), "0");
    EXPECT_EQ(CodeOf([&] { Assets().DeletePeriodChange(lathe, 2, u'C'); }), AssetCode::NoChangeInPeriod);
}

// The amounts stay positive and the accounts change sides, for a lower cost as well as for a lower
// reserve.
TEST_F(FixedAssetChangesTest, ANegativeDifferenceSwapsTheSides)
{
    TAssetChange change = Change(lathe);
    change.OriTotal = 11900;
    Save(change, -100);
    EXPECT_EQ(LinesOfCode(RecordCode()), QStringList({"2241 100 0", "1601 0 100"}));
    TAssetChange devaluation = Change(press, u'D');
    devaluation.LessFix = 500;
    Save(devaluation, 500);
    // A second devaluation of press needs a new period, and that period needs its own depreciation
    // first. The reserve then falls from 500 to 200, which is the delta of -300.
    SetCurrentPeriod(3);
    Depreciate({press}, 3);
    devaluation = Change(press, u'D');
    devaluation.LessFix = 200;
    Save(devaluation, -300);
    EXPECT_EQ(LinesOfCode(RecordCode()), QStringList({"1603 300 0", "6701 0 300"}));
}

TEST_F(FixedAssetChangesTest, ARefusedRecordLeavesNoVoucherAndAnUnchangedValueMakesNone)
{
    // Setup has already made vouchers, so the tests compare with this count rather than with zero.
    const std::string vouchers = Count("AAAAAHR");
    struct TCase {
        const char* What;
        double Cost, Residual, Delta;
    } const cases[] = {
        {"net value below the residual value", 12000, 10000, 0.01},
        {"the voucher's amount is not the difference", 12500, 0, 400},
        {"a changed value without its voucher", 12500, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TAssetChange change = Change(lathe);
        change.OriTotal = c.Cost;
        change.Pvalue = c.Residual;
        // A refusal must leave the card as it was too, since the next case reads it again and
        // counts on the same 12000 and 2100.
        EXPECT_EQ(CodeOf([&] { Save(change, c.Delta); }), -1);
        EXPECT_EQ(Count("AAAAAHR"), vouchers);
        EXPECT_EQ(Count("AAAAAIE"), "0");
    }
    // Net value less residual exactly 0 passes; an unchanged value keeps the card's own code.
    TAssetChange change = Change(lathe);
    // Cost 12000 less depreciation 2100 less residual 9900 is exactly 0, the edge of the rule.
    change.Pvalue = 9900;
    const int cardCode = change.AcountCode;
    Save(change, 0);
    EXPECT_EQ(Count("AAAAAHR"), vouchers);
    EXPECT_EQ(RecordCode(), cardCode);
    // The record holds the card's code without owning a voucher, so deleting it must not remove
    // any voucher.
    Assets().DeletePeriodChange(lathe, 2, u'C');
    EXPECT_EQ(Count("AAAAAHR"), vouchers);

    // The card decreased by another operator while its change card was open: the change is
    // refused and its voucher goes with it.
    TAssetChange late = Change(press);
    late.OriTotal = 6100;
    const int sale = Assets().AddItem(u'A', {QStringLiteral("出售"), 1, {}});
    const int decreaseCode = Assets().MakeDecreaseVoucher(press, QStringLiteral("2026-02-26"), kMaker);
    Assets().SaveDecrease({0, press, QStringLiteral("2026-02-26"), sale, QStringLiteral("出售"), 2, decreaseCode});
    // Counted after the decrease, whose own voucher is to stay; only the voucher of the refused
    // change has to disappear.
    const std::string afterDecrease = Count("AAAAAHR");
    QString text;
    EXPECT_EQ(CodeOf([&] { Save(late, 100); }, &text), -1);
    EXPECT_TRUE(text.contains(QStringLiteral("减少"))) << text.toStdString();
    EXPECT_EQ(Count("AAAAAHR"), afterDecrease);
    EXPECT_EQ(Count("AAAAAIE"), "0");
}

TEST_F(FixedAssetChangesTest, TheRecordsVoucherIsTheModulesAlone)
{
    TAssetChange change = Change(lathe);
    change.OriTotal = 12500;
    Save(change, 500);
    const int code = RecordCode();
    const qint64 voucher = VoucherOf(code);
    // The voucher is neither audited nor posted yet, so it is its tie to the change record that
    // stops both ways of removing it.
    EXPECT_EQ(CodeOf([&] { Ledger().DeleteVoucher(voucher); }), AssetCode::ChangeVoucherNotDeleted);
    EXPECT_EQ(CodeOf([&] { Assets().WithdrawVoucher(code); }), -1);
    Audit(voucher);
    // A null kind still finds the period's record: the answer concerns its voucher, not a missing
    // change.
    EXPECT_EQ(CodeOf([&] { Assets().DeletePeriodChange(lathe, 2, QChar()); }), AssetCode::ChangeVoucherAudited);
    Post(voucher);
    // Posting opens the way to a red reversal for ordinary vouchers, so the refusal is tried in
    // that state. The record could not follow a reversed voucher.
    EXPECT_EQ(CodeOf([&] { Ledger().RedReverse(voucher, QStringLiteral("2026-02-25")); }),
              AssetCode::ChangeVoucherNotReversed);
    EXPECT_EQ(CodeOf([&] { Assets().DeletePeriodChange(lathe, 2, u'C'); }), AssetCode::ChangeVoucherAudited);
    EXPECT_EQ(Count("AAAAAIE"), "1");
    // A card decreased after its change cannot be put back.
    Ledger(kAuditor).ChangeState(TReviewAction::Unpost, voucher);
    Ledger(kAuditor).ChangeState(TReviewAction::Unaudit, voucher);
    const int sale = Assets().AddItem(u'A', {QStringLiteral("出售"), 1, {}});
    const int decreaseCode = Assets().MakeDecreaseVoucher(lathe, QStringLiteral("2026-02-26"), kMaker);
    Assets().SaveDecrease({0, lathe, QStringLiteral("2026-02-26"), sale, QStringLiteral("出售"), 2, decreaseCode});
    EXPECT_EQ(CodeOf([&] { Assets().DeletePeriodChange(lathe, 2, u'C'); }), AssetCode::ChangeCardUnreadable);
    // Client text may not write the records.
    EXPECT_THROW(db->Exec("DELETE FROM AAAAAIE"), std::exception);
}

TEST_F(FixedAssetChangesTest, TheYearEndCloseKeepsTheCardsAsTheyStandAndLeavesTheRecords)
{
    // The ids are gathered before anything is audited, so the query is not read while its rows are
    // being altered. An empty AccountE marks a voucher as not yet posted. It runs again after each
    // step that makes new vouchers.
    const auto postAll = [&] {
        TStatement vouchers(*db, "SELECT BillID FROM AAAAAHR WHERE Draft = 2 AND trim(AccountE) = ''");
        QList<qint64> open;
        while (vouchers.Step())
            open << vouchers.Integer(0);
        for (const qint64 id : open) {
            Audit(id);
            Post(id);
        }
    };
    postAll();
    SetCurrentPeriod(12);
    // Lathe takes depreciation, so it needs December's before it may be devalued in December.
    Depreciate({lathe}, 12);
    TAssetChange devaluation = Change(lathe, u'D');
    devaluation.LessFix = 300;
    Save(devaluation, 300);
    postAll();
    // The carry-forward makes vouchers of its own; they are posted before the month is closed, and
    // the year is closed last.
    Ledger().CarryForwardProfitLoss(false);
    postAll();
    Ledger().CloseMonth();

    // A carry that fails refuses the close and changes nothing.
    const std::string cards = Scalar("SELECT group_concat(LessFix || ' ' || Hisdep || ' ' || Amonth, ', ') FROM AAAAAID");
    // The trigger makes any update of a card fail, which breaks the close at the carrying of the
    // assets. The surviving record shows that the failed close was undone.
    db->Exec("CREATE TEMP TRIGGER fail_carry BEFORE UPDATE ON AAAAAID BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    QString text;
    EXPECT_EQ(CodeOf([&] { Ledger().CloseYear([] {}); }, &text), PeriodCode::YearAssetsNotCarried);
    EXPECT_TRUE(text.startsWith(QStringLiteral("年结存时固定资产结存失败！"))) << text.toStdString();
    EXPECT_EQ(Count("AAAAAIE"), "1");
    db->Exec("DROP TRIGGER fail_carry");

    Ledger().CloseYear([] {});
    // Reserve, depreciation and months pass into the new year unchanged, while the old year's
    // change records are cleared.
    EXPECT_EQ(Scalar("SELECT group_concat(LessFix || ' ' || Hisdep || ' ' || Amonth, ', ') FROM AAAAAID"), cards);
    EXPECT_EQ(Count("AAAAAIE"), "0");
}

// End to end on a small book: opening cards agreeing with the openings, additions, the period's
// depreciation through the line writer, a change and a devaluation, every voucher posted. The
// business-subjects check equals both the cards' totals and the ledger balances, each recomputed
// here from the cards and from the voucher lines; the change and devaluation then unposted and
// deleted leave each card and the books as they were before them.
class FixedAssetChangesOracle : public FixedAssetBook {
protected:
    const char* ChartName() const override { return "企业会计准则"; }

    // Whole fen keep the expected totals exact, where adding up doubles could drift.
    struct TCardFigures {
        qint64 Cost = 0, Depreciation = 0, Reserve = 0;  // fen
    };

    // Saves the card and enters the same figures in the expected totals, so a card made here needs
    // no further bookkeeping. 600037 fen becomes 6000.37 on the card.
    int Opening(const char* code, qint64 cost, qint64 depreciation, qint64 reserve)
    {
        TAssetCard card = Card(QString::fromLatin1(code), cost / 100.0, depreciation / 100.0);
        card.Opening = true;
        card.LessFix = reserve / 100.0;
        card.Netvalue = (cost - depreciation - reserve) / 100.0;
        card.Amonth = 6;
        card.Pvalue = 0;
        card.Depatypeid = AccountId("6602");
        const int id = Assets().SaveCard(card);
        figures[id] = {cost, depreciation, reserve};
        return id;
    }
    // Amounts go in positive for credit accounts too, such as 1602; the sign is applied later, in
    // the opening passed to LedgerBalance.
    void Opening(const char* account, qint64 fen)
    {
        TOpeningEntry opening;
        opening.Opening = fen / 100.0;
        WriteAccountOpening(*db, AccountId(QString::fromLatin1(account)), opening);
    }
    // The account's balance, debit less credit: its opening as written here (signed) and the
    // posted voucher lines.
    qint64 LedgerBalance(const char* account, qint64 opening = 0) const
    {
        // The sum comes back in yuan as a double; rounding after the multiplication turns a value
        // just under 25010 into 25010. An account without posted lines counts as 0.
        return opening
               + std::llround(std::stod(Scalar(std::string("SELECT coalesce(sum(o.DebitTotal - o.LendTotal), 0)"
                                                           " FROM AAAAAHO o JOIN AAAAAHR h ON h.BillID = o.BillID"
                                                           " JOIN AAAAAGE a ON a.SelfID = o.AccountID WHERE h.Draft = 2"
                                                           " AND trim(h.AccountE) <> '' AND a.CodeName = '")
                                               + account + "'"))
                              * 100);
    }
    // ProjectID, the cards' total and the kept balance of each fixed-asset item, in fen.
    std::map<QString, std::pair<qint64, qint64>> Check()
    {
        // The rows are read by position, so a change in the order of the result's columns has to
        // be followed here.
        const TDataPacket rows = Assets().BusinessSubjectChecks();
        std::map<QString, std::pair<qint64, qint64>> items;
        for (const QVector<QVariant>& row : rows.Rows)
            items[row[4].toString()] = {std::llround(row[1].toDouble() * 100), std::llround(row[3].toDouble() * 100)};
        return items;
    }
    void PostAll()
    {
        TStatement open(*db, "SELECT BillID FROM AAAAAHR WHERE Draft = 2 AND trim(AccountE) = ''");
        QList<qint64> ids;
        while (open.Step())
            ids << open.Integer(0);
        for (const qint64 id : ids) {
            Ledger(kAuditor).ChangeState(TReviewAction::Audit, id);
            Ledger(kAuditor).ChangeState(TReviewAction::Post, id);
        }
    }
    // Reads whatever columns the table has, so a column added later is compared without touching
    // this code.
    std::string FullRow(int asset) const
    {
        TStatement select(*db, "SELECT * FROM AAAAAID WHERE BillID = ?");
        select.Bind(asset);
        select.Step();
        QStringList cells;
        for (int c = 0; c < sqlite3_column_count(select.Handle()); ++c)
            cells << select.Text(c);
        return cells.join('|').toStdString();
    }

    // Keyed by card. The test updates it beside each operation, which gives totals independent of
    // what the engine stored.
    std::map<int, TCardFigures> figures;
};

TEST_F(FixedAssetChangesOracle, TheCardsAgreeWithTheLedgerAndTheChangesDeleteBackExactly)
{
    const int lathe = Opening("F1", 1200000, 200000, 0);
    const int press = Opening("F2", 600037, 12345, 0);
    const int mill = Opening("F3", 930000, 100000, 15000);
    qint64 cost = 0, depreciation = 0, reserve = 0;
    for (const auto& [id, f] : figures) {
        cost += f.Cost;
        depreciation += f.Depreciation;
        reserve += f.Reserve;
    }
    const qint64 openingCost = cost, openingDepreciation = depreciation, openingReserve = reserve;
    Opening("1601", cost);
    Opening("1602", depreciation);
    Opening("1603", reserve);
    // The balancing figure: 2730037 - 312345 - 15000 = 2402692 fen, so that the debit opening
    // equals the three credit ones.
    Opening("4001", cost - depreciation - reserve);
    ASSERT_EQ(OpenBooks(*db), OpeningStatus::Done);
    SetCurrentPeriod(1);

    TAssetCard added = Card(QStringLiteral("F4"), 4567.89);
    added.Depatypeid = AccountId("6602");
    added.Pvalue = 228.39;
    const int fresh = Add(added);
    figures[fresh] = {456789, 0, 0};
    // The amounts are 190.00, 98.00 and 133.33, together 42133 fen, and one voucher covers the
    // three lines. F4 was added in this period and gets none.
    for (const auto& [asset, amount] : std::map<int, qint64>{{lathe, 19000}, {press, 9800}, {mill, 13333}}) {
        Assets().WriteDepreciationLine({kMaker, 1, asset, amount / 100.0, 3, 1});
        figures[asset].Depreciation += amount;
    }
    Assets().MakeDepreciationVoucher(QStringLiteral("2026-01-31"), 3, kMaker);
    // LedgerBalance counts posted lines only, so everything is posted before the snapshots that
    // the end of the test compares with.
    PostAll();
    const auto checkBefore = Check();
    const std::string latheBefore = FullRow(lathe), millBefore = FullRow(mill);
    const QStringList linesBefore = VoucherLines();

    // A change of +333.33 on the lathe, a devaluation of +250.10 on the mill, through the calls
    // the cards make.
    TAssetChange change;
    {
        TStatement stored(*db, "SELECT DepartmentID, StateID, Deptype, Pmonth, Depatypeid, acountcode FROM AAAAAID"
                               " WHERE BillID = ?");
        stored.Bind(lathe);
        stored.Step();
        change.Kind = u'C';
        change.AssetId = lathe;
        change.DepartmentID = int(stored.Integer(0));
        change.StateID = int(stored.Integer(1));
        change.Deptype = stored.Text(2);
        change.Pmonth = int(stored.Integer(3));
        change.Depatypeid = stored.Text(4);
        // The new cost is the full value, 12000.00 + 333.33; the voucher below carries the
        // difference alone.
        change.OriTotal = 12333.33;
        change.Period = 1;
        change.Year = 2026;
    }
    TChangeVoucher voucher{u'C', QStringLiteral("2026-01-31"), kMaker, 333.33, QStringLiteral("车床->变更"),
                           QStringLiteral("00002"), purchase};
    change.AcountCode = Assets().MakeChangeVoucher(voucher);
    Assets().SaveChangeRecord(change);
    figures[lathe].Cost += 33333;
    // The copy still holds lathe's cost of 12333.33. The cost total checked below expects mill at
    // its own 9300.00, so a devaluation must leave the cost it is given unused.
    TAssetChange devaluation = change;
    {
        TStatement stored(*db, "SELECT Pvalue FROM AAAAAID WHERE BillID = ?");
        stored.Bind(mill);
        stored.Step();
        devaluation.Kind = u'D';
        devaluation.AssetId = mill;
        // The opening reserve of 150.00 plus the 250.10 booked by the voucher.
        devaluation.LessFix = 400.10;
        devaluation.Pvalue = stored.Real(0);
    }
    // No department or mode is given, as the entry runs between 6701 and 1603 and needs no counter
    // account from a mode.
    voucher = {u'D', QStringLiteral("2026-01-31"), kMaker, 250.10, QStringLiteral("铣床->减值准备"), QString(), 0};
    // The copied code is lathe's, so it has to be replaced before the record is saved.
    devaluation.AcountCode = Assets().MakeChangeVoucher(voucher);
    Assets().SaveChangeRecord(devaluation);
    figures[mill].Reserve += 25010;
    PostAll();

    // The check: every row equal, and equal to the cards and the lines recomputed here.
    cost = depreciation = reserve = 0;
    for (const auto& [id, f] : figures) {
        cost += f.Cost;
        depreciation += f.Depreciation;
        reserve += f.Reserve;
    }
    // Expected in fen: cost 2730037 + 456789 + 33333 = 3220159, depreciation 312345 + 42133 =
    // 354478, reserve 15000 + 25010 = 40010.
    const auto check = Check();
    EXPECT_EQ(check.at("00001"), std::make_pair(cost, LedgerBalance("1601", openingCost)));
    EXPECT_EQ(check.at("00001").first, check.at("00001").second);
    // Depreciation and reserve are credit balances, so the ledger side is negative while the
    // cards' total is positive; hence the negated openings and the minus in the equality.
    EXPECT_EQ(check.at("00002"), std::make_pair(depreciation, LedgerBalance("1602", -openingDepreciation)));
    EXPECT_EQ(check.at("00002").first, -check.at("00002").second);
    EXPECT_EQ(check.at("00003"), std::make_pair(reserve, LedgerBalance("1603", -openingReserve)));
    EXPECT_EQ(check.at("00003").first, -check.at("00003").second);
    EXPECT_EQ(check.at("00004").second, 25010);
    EXPECT_EQ(LedgerBalance("6701"), 25010);
    EXPECT_TRUE(Ledger().CheckBalances().isEmpty()) << Ledger().CheckBalances().join('\n').toStdString();

    // Unposted and unaudited again, the change and the devaluation are deleted: the cards and the
    // books are as they were.
    for (const int code : {change.AcountCode, devaluation.AcountCode}) {
        // DeletePeriodChange refuses a record whose voucher is audited, so each voucher is taken
        // back through both steps first.
        const qint64 id = Assets().VoucherOfCode(code, kFixedAssetModeNo);
        Ledger(kAuditor).ChangeState(TReviewAction::Unpost, id);
        Ledger(kAuditor).ChangeState(TReviewAction::Unaudit, id);
    }
    Assets().DeletePeriodChange(lathe, 1, u'C');
    Assets().DeletePeriodChange(mill, 1, u'D');
    EXPECT_EQ(FullRow(lathe), latheBefore);
    EXPECT_EQ(FullRow(mill), millBefore);
    EXPECT_EQ(Check(), checkBefore);
    // The lines match one for one, which shows the two vouchers removed and not merely offset by
    // others.
    EXPECT_EQ(VoucherLines(), linesBefore);
    EXPECT_TRUE(Ledger().CheckBalances().isEmpty()) << Ledger().CheckBalances().join('\n').toStdString();
}

}  // namespace
