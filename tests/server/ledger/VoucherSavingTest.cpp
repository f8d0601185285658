// Saving through the ledger: a written voucher becomes a finished one only after every check, a
// refused or abandoned one leaves nothing behind, and an edited copy takes the place of the
// voucher it was loaded from.
#include "LedgerBook.h"

#include "server/ledger/Reconciliation.h"

namespace {

using namespace LedgerCode;

// Adds two counts over the voucher headers to the ledger fixture, one for each Draft value a save
// passes through. After a refusal the tests read them together: nothing may be left half written,
// and the number of finished vouchers may not have grown.
class VoucherSaving : public LedgerBook {
protected:
    // A header stands at Draft 3 from AddVoucherHeader until its commit or replacement settles it.
    // Scalar gives text, and count(*) yields a number even for an empty table, so stoi has digits
    // to read.
    int DraftsBeingWritten() const { return std::stoi(Scalar("SELECT count(*) FROM AAAAAHR WHERE Draft = 3")); }
    // Draft 2 is what a successful commit leaves.
    int FinishedVouchers() const { return std::stoi(Scalar("SELECT count(*) FROM AAAAAHR WHERE Draft = 2")); }
};

// The first half follows the numbering through two periods and two voucher types; the second reads
// one stored line back, including the values it takes from its header or that are worked out from
// its amounts.
TEST_F(VoucherSaving, CommitNumbersPerTypeAndPeriodAndKeepsTheLinesAsSent)
{
    const qint64 first = SaveCash("2026-01-05", 100);
    const qint64 second = SaveCash("2026-01-31", 50);
    const qint64 february = SaveCash("2026-02-01", 20);
    // Joining the columns checks them in one comparison: number 1, period 1, Draft 2, then
    // AuditingMan. 31 January still belongs to period 1 and so gets number 2, while 1 February
    // starts again at 1 in period 2.
    EXPECT_EQ(HeaderField(first, "VoucherNo || '/' || Period || '/' || Draft || '/' || AuditingMan"), "1/1/2/00001");
    EXPECT_EQ(HeaderField(second, "VoucherNo || '/' || Period"), "2/1");
    EXPECT_EQ(HeaderField(february, "VoucherNo || '/' || Period"), "1/2");
    // Another voucher type counts on its own: it may carry a number the first type has taken.
    TVoucherHeaderInput otherType = Header("2026-01-20", 1);
    // The header asks for number 1 in period 1, which the first voucher already holds. The commit
    // accepts it because the type differs.
    otherType.VoucherTypeID = 2;
    const qint64 sameNumber = Write(Ledger(), otherType, {{"1002", 3, 0}, {"1001", 0, 3}});
    Ledger().CommitVoucher(sameNumber);
    // Zero leaves the number to the ledger. Type 2 already has its number 1 in this period, so the
    // next voucher gets 2, although its header is otherwise the same.
    otherType.Number = 0;
    const qint64 nextOfType = Write(Ledger(), otherType, {{"1002", 4, 0}, {"1001", 0, 4}});
    Ledger().CommitVoucher(nextOfType);
    EXPECT_EQ(HeaderField(sameNumber, "VoucherNo || '/' || CountType || '/' || Period"), "1/2/1");
    EXPECT_EQ(HeaderField(nextOfType, "VoucherNo || '/' || CountType"), "2/2");

    // The line is built with bill 0 because its header does not exist yet; the real id is filled
    // in below, before the line is sent.
    TVoucherLineInput line = Line(0, {"1002", 12.34, 0});
    const qint64 id = Ledger().AddVoucherHeader(Header("2026-03-03"));
    line.BillID = id;
    // No price is sent. The stored one is the amount divided by the quantity: 12.34 / 2 = 6.17.
    line.Quantity = 2;
    // The list counts from zero and the columns from one, so index 0 lands in CustomItem1, 10 in
    // CustomItem11 and 12 in CustomItem13. Text, a fraction and a whole number are tried, one in
    // each.
    line.CustomItems[0] = QStringLiteral("合同A");
    line.CustomItems[10] = 1.5;
    line.CustomItems[12] = 7;
    Ledger().AddVoucherLine(line);
    Ledger().AddVoucherLine(Line(id, {"1001", 0, 12.34}));
    Ledger().CommitVoucher(id);
    // The line was sent without a date or period, so 2026-03-03 and 3 must come from the header.
    // Custom values live in a second table tied by BillSerial, and the lowest serial is the debit
    // line, which was sent first.
    EXPECT_EQ(Scalar("SELECT DebitTotal || '|' || debitqty || '|' || Price || '|' || date || '|' || period ||"
                     " '|' || m.CustomItem1 || '|' || m.CustomItem11 || '|' || m.CustomItem13"
                     " FROM AAAAAHO o JOIN AAAAAHM m ON m.BillSerial = o.BillSerial WHERE o.BillID = "
                     + std::to_string(id) + " ORDER BY o.BillSerial LIMIT 1"),
              "12.34|2.0|6.17|2026-03-03|3|合同A|1.5|7");
    EXPECT_EQ(DraftsBeingWritten(), 0);
}

TEST_F(VoucherSaving, EachRefusalNamesTheLineAndTheReasonAndLeavesNothing)
{
    // This voucher takes number 1 of period 2, which the duplicate-number case below asks for
    // again. It is also the one finished voucher counted after the loop.
    SaveCash("2026-02-10", 1);
    // Makes 2241 demand a settlement method, which the case for that refusal relies on.
    db->Exec("UPDATE AAAAAGE SET CheckJType = 1 WHERE CodeName = '2241'");
    // Number 0 leaves numbering to the ledger, so the duplicate case alone can clash. Texts count
    // lines from one. The unbalanced pair differs by a single fen, 100.00 against 99.99, and 5.005
    // is equal on both sides so that its third decimal is the reason for the refusal. The long
    // summary has 51 Chinese characters: fewer than 100, yet already 102 bytes at two bytes each.
    const struct {
        const char* name;
        QString date;
        int number;
        QList<TLedgerLine> lines;
        int code;
        // A part of the message is enough; the full text may say more around it.
        const char* text;
    } cases[] = {
        {"unbalanced", "2026-02-10", 0, {{"1002", 100, 0}, {"1001", 0, 99.99}}, NotBalanced, "借方合计 100.00 与贷方合计 99.99 不等"},
        {"no amount", "2026-02-10", 0, {{"1002", 0, 0}, {"1001", 0, 0}}, -161, "凭证没有金额，不能保存"},
        {"both sides", "2026-02-10", 0, {{"1002", 5, 5}, {"1001", 0, 0}}, -161, "第 1 行：借方和贷方不能同时有金额"},
        {"no lines", "2026-02-10", 0, {}, Failed, "凭证没有分录，不能保存"},
        {"class account", "2026-02-10", 0, {{"1001", 5, 0}, {"1012", 0, 5}}, -134, "第 2 行：科目 1012 是类科目"},
        {"unknown account", "2026-02-10", 0, {{"9999", 5, 0}, {"1001", 0, 5}}, -134, "第 1 行：科目“9999”不存在"},
        {"customer missing", "2026-02-10", 0, {{"1001", 5, 0}, {"1122", 0, 5}}, CustomerMissing, "第 2 行：科目 1122 要求录入客户"},
        {"settlement method missing", "2026-02-10", 0, {{"2241", 5, 0}, {"1001", 0, 5}}, SettlementMissing, "第 1 行：科目 2241 要求录入结算方式"},
        {"outside the year", "2027-01-02", 0, {{"1002", 5, 0}, {"1001", 0, 5}}, Failed, "不在本年度的会计期间内"},
        {"not a date", "2026-02-30", 0, {{"1002", 5, 0}, {"1001", 0, 5}}, Failed, "不是有效日期"},
        {"duplicate number", "2026-02-11", 1, {{"1002", 5, 0}, {"1001", 0, 5}}, Failed, "第 2 期已有这一类型的第 1 号凭证"},
        {"finer than a fen", "2026-02-10", 0, {{"1002", 5.005, 0}, {"1001", 0, 5.005}}, Failed, "第 1 行：借方金额 5.005 不是精确到分的金额"},
        {"summary too long", "2026-02-10", 0, {{"1002", 5, 0, {}, QString(51, QChar(0x6458))}, {"1001", 0, 5}}, Failed, "第 1 行：摘要超过100个字节"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writing stands outside CodeOf, so header and lines must be accepted even when they are
        // wrong. The refusal has to come from the commit.
        const qint64 id = Write(Ledger(), Header(c.date, c.number), c.lines);
        QString text;
        // CodeOf hands back the code of the refusal and puts its message in text. Several cases
        // share a code, -161 or -134 for instance, so the text is what tells them apart.
        EXPECT_EQ(CodeOf([&] { Ledger().CommitVoucher(id); }, &text), c.code);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.text))) << text.toStdString();
        // Some reasons begin with the word for voucher themselves. Putting that word in front of
        // them once more would double it.
        EXPECT_FALSE(text.contains("凭证凭证")) << text.toStdString();
        // Counted inside the loop, so that a leftover draft is charged to the case that left it.
        EXPECT_EQ(DraftsBeingWritten(), 0);
    }
    EXPECT_EQ(FinishedVouchers(), 1);

    // Lines that cancel out on the debit side balance at zero: refused while switch 31 asks for
    // amounts on both sides, kept when it is off.
    const QList<TLedgerLine> cancelling = {{"1002", 100, 0}, {"1001", -100, 0}};
    // The switch is set here in both directions, so the result does not hang on the value the book
    // starts with.
    TStatement bothSides(*db, "UPDATE AAAAAHK SET Stats = 1 WHERE ConID = 31");
    bothSides.Run();
    QString zero;
    EXPECT_EQ(CodeOf([&] { Ledger().CommitVoucher(Write(Ledger(), Header("2026-02-10"), cancelling)); }, &zero), -161);
    EXPECT_TRUE(zero.contains("借贷方必须都要有金额")) << zero.toStdString();
    EXPECT_EQ(FinishedVouchers(), 1);
    TStatement bothSidesOff(*db, "UPDATE AAAAAHK SET Stats = 0 WHERE ConID = 31");
    bothSidesOff.Run();
    // The lines have to be written again: the refused commit removed the voucher it was given. The
    // sole difference from the attempt above is the switch.
    Ledger().CommitVoucher(Write(Ledger(), Header("2026-02-10"), cancelling));
    EXPECT_EQ(FinishedVouchers(), 2);

    // With switch 42 off the sales-income account is kept from vouchers.
    TStatement off(*db, "UPDATE AAAAAHK SET Stats = 0 WHERE ConID = 42");
    off.Run();
    const qint64 sale = Write(Ledger(), Header("2026-02-12"), {{"1002", 5, 0}, {"5001", 0, 5}});
    QString refusal;
    // -134 is also the code for class accounts and unknown ones, so the text has to show that the
    // configuration was the reason.
    EXPECT_EQ(CodeOf([&] { Ledger().CommitVoucher(sale); }, &refusal), -134);
    EXPECT_TRUE(refusal.contains("第 2 行：科目 5001 按系统配置不能在凭证中使用")) << refusal.toStdString();

    // A closed period takes no voucher.
    SetCurrentPeriod(3);
    // A header dated in the closed period can still be written; the period is refused at the
    // commit.
    const qint64 late = Write(Ledger(), Header("2026-02-27"), {{"1002", 5, 0}, {"1001", 0, 5}});
    QString text;
    EXPECT_EQ(CodeOf([&] { Ledger().CommitVoucher(late); }, &text), PeriodClosed);
    EXPECT_TRUE(text.contains("第 2 期已经结账")) << text.toStdString();
}

// Vouchers saved together: a refused one is rolled back alone, and none is answered saved while
// the database cannot keep the run.
// Lines sent one by one past the most a voucher may have: the commit refuses the voucher before it
// writes anything, and the ledger holds no more of it than the limit.
TEST_F(VoucherSaving, AVoucherOfTooManyLinesIsRefusedWhole)
{
    const qint64 id = Ledger().AddVoucherHeader(Header("2026-02-10"));
    // Ten times the limit named in the refusal. The calls are not wrapped in CodeOf, so the lines
    // past the limit must return without an error, and the sender learns of the refusal at the
    // commit.
    for (int n = 0; n < 100000; ++n) {
        TVoucherLineInput line;
        line.BillID = id;
        // Odd turns debit 1002 and even turns credit 1001 by 1 each, 50000 of both. The voucher
        // balances, which leaves the number of lines as the reason to refuse it.
        line.AccountID = n % 2 ? "1002" : "1001";
        (n % 2 ? line.Debit : line.Credit) = 1;
        Ledger().AddVoucherLine(line);
    }
    QString text;
    EXPECT_EQ(CodeOf([&] { Ledger().CommitVoucher(id); }, &text), Failed);
    EXPECT_TRUE(text.contains("凭证分录超过 10000 行，不能保存")) << text.toStdString();
    EXPECT_EQ(FinishedVouchers(), 0);
    EXPECT_EQ(DraftsBeingWritten(), 0);
    // The lines that had been accepted before the limit go with the refused voucher.
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHO"), "0");
}

TEST_F(VoucherSaving, VouchersSavedTogetherAreAnsweredAsTheDatabaseKeptThem)
{
    // The debit is fixed at 5, so the credit decides: 5 balances and 4 does not. The lines carry
    // bill 0 because SaveVouchers creates the header they belong to.
    const auto whole = [&](const char* date, double credit) {
        TWholeVoucher voucher{Header(date), {Line(0, {"1002", 5, 0}), Line(0, {"1001", 0, credit})}};
        return voucher;
    };
    const QList<TWholeVoucher> vouchers = {whole("2026-01-05", 5), whole("2026-01-06", 4), whole("2026-01-07", 5)};

    // The ledger is fetched before the lock is taken, so that the locked stretch covers the saving
    // alone.
    TLedger& ledger = Ledger();
    TestDb writer(folder.filePath("book.db"));
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing anything. While this
    // second connection holds it, the ledger cannot write.
    writer.Exec("BEGIN IMMEDIATE");
    // The unbalanced voucher in the middle is answered with the database's error too, and none of
    // the three gets an id.
    for (const TVoucherSaveResult& result : ledger.SaveVouchers(vouchers)) {
        EXPECT_EQ(result.BillID, 0);
        EXPECT_EQ(result.Code, DatabaseError);
        EXPECT_TRUE(result.Text.contains("locked")) << result.Text.toStdString();
    }
    // Releases the lock, so the same list can be sent again.
    writer.Exec("ROLLBACK");
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHR"), "0");

    const QList<TVoucherSaveResult> results = ledger.SaveVouchers(vouchers);
    ASSERT_EQ(results.size(), 3);
    // Answers stand in the order of the vouchers sent, so the refused one keeps its place between
    // the two saved.
    EXPECT_EQ(results[1].Code, NotBalanced);
    EXPECT_EQ(HeaderField(results[0].BillID, "VoucherNo"), "1");
    // The third voucher gets number 2: the refused one before it used up no number.
    EXPECT_EQ(HeaderField(results[2].BillID, "VoucherNo"), "2");
    EXPECT_EQ(FinishedVouchers(), 2);
    EXPECT_EQ(DraftsBeingWritten(), 0);
    // Two saved vouchers of two lines each; the refused one left none.
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHO"), "4");
}

TEST_F(VoucherSaving, LinesGoOnlyIntoAVoucherThisLedgerIsWriting)
{
    const qint64 finished = SaveCash("2026-01-05", 10);
    // A draft that is open in a different ledger at the moment the first ledger tries to use it.
    const qint64 othersDraft = Ledger(kAuditor).AddVoucherHeader(Header("2026-01-06"));
    // Three ids that are not this ledger's to write: a finished voucher, another ledger's draft,
    // and an id with no voucher behind it.
    for (const qint64 id : {finished, othersDraft, qint64(9999)}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(CodeOf([&] { Ledger().AddVoucherLine(Line(id, {"1001", 1, 0})); }), Failed);
        // Unlike a refused commit of its own draft, this one must leave the voucher standing; the
        // auditor's ledger finishes it below.
        EXPECT_EQ(CodeOf([&] { Ledger().CommitVoucher(id); }), Failed);
    }
    // These are the two lines of the finished voucher; the refused calls added nothing.
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHO"), "2");
    // The other ledger's draft is still its own to finish.
    Ledger(kAuditor).AddVoucherLine(Line(othersDraft, {"1002", 3, 0}));
    Ledger(kAuditor).AddVoucherLine(Line(othersDraft, {"1001", 0, 3}));
    Ledger(kAuditor).CommitVoucher(othersDraft);
    EXPECT_EQ(HeaderField(othersDraft, "Draft"), "2");
}

TEST_F(VoucherSaving, AnUnfinishedSaveIsRemovedWhenItsLedgerCloses)
{
    // One debit line and no commit: a save broken off halfway.
    const qint64 id = Write(Ledger(kAuditor), Header("2026-01-05"), {{"1002", 5, 0}});
    // Another ledger opening meanwhile leaves a live save alone.
    TLedger other(*db, kMaker);
    EXPECT_EQ(HeaderField(id, "Draft"), "3");
    // Taking the ledger out of the map destroys it, and its end removes the draft it was still
    // writing.
    ledgers.erase(kAuditor);
    // HeaderField gives an empty text when there is no such voucher.
    EXPECT_EQ(HeaderField(id, "Draft"), "");
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHO"), "0");
}

TEST_F(VoucherSaving, AnEditedCopyTakesThePlaceOfTheVoucher)
{
    const qint64 id = SaveCash("2026-01-05", 100);
    // Takes number 2, so an edited voucher that was numbered afresh would show 3 instead of
    // keeping its 1.
    SaveCash("2026-01-06", 7);
    // Notes the state the edit starts from; ReplaceVoucher later compares the stored voucher with
    // it.
    Ledger().NoteVoucherLoaded(id);
    const qint64 copy = Write(Ledger(), Header("2026-01-08"), {{"1002", 80, 0}, {"1001", 0, 30}, {"1001", 0, 50}});
    Ledger().ReplaceVoucher(id, copy);
    // Id and number stay those of the old voucher, while the date comes from the copy.
    EXPECT_EQ(HeaderField(id, "VoucherNo || '/' || Date || '/' || Draft"), "1/2026-01-08/2");
    // No voucher remains under the copy's id; its lines are now found under the old one.
    EXPECT_EQ(HeaderField(copy, "BillID"), "");
    // Three lines where there were two, with credits of 30 + 50 = 80.
    EXPECT_EQ(Scalar("SELECT count(*) || '/' || sum(LendTotal) FROM AAAAAHO WHERE BillID = " + std::to_string(id)),
              "3/80.0");
    EXPECT_EQ(FinishedVouchers(), 2);

    // A second edit from the same load goes on: the ledger knows its own change.
    const qint64 again = Write(Ledger(), Header("2026-01-08"), {{"1002", 81, 0}, {"1001", 0, 81}});
    // Voucher id is not noted as loaded again. The first replacement changed it, but through this
    // same ledger, so it does not count as someone else's change.
    Ledger().ReplaceVoucher(id, again);
    EXPECT_EQ(Scalar("SELECT sum(DebitTotal) FROM AAAAAHO WHERE BillID = " + std::to_string(id)), "81.0");
}

// The lines an edit keeps (account, amounts and sides) keep their reconciliation groups, each
// group going to one line; a changed line and a new one have none.
TEST_F(VoucherSaving, AnEditKeepsTheReconciliationGroupsOfTheLinesItKeeps)
{
    // Two of the credit lines are alike on purpose, to see that their two groups are not given to
    // the same line.
    const qint64 id = Write(Ledger(), Header("2026-01-05"), {{"1002", 80, 0}, {"1001", 0, 30}, {"1001", 0, 30}, {"1001", 0, 20}});
    Ledger().CommitVoucher(id);
    TStatement serials(*db, "SELECT BillSerial FROM AAAAAHO WHERE BillID = ? ORDER BY BillSerial");
    serials.Bind(id);
    qint64 group = 0;
    // In serial order the groups become 1 for the debit of 80, 2 and 3 for the two credits of 30,
    // and 4 for the credit of 20.
    while (serials.Step())
        ASSERT_TRUE(SetReconcileGroup(*db, serials.Integer(0), ++group, "a"));
    // The first credit of 30 takes group 2, the debit of 80 takes 1, and the second 30 takes 3.
    // The credit of 25 matches no old line and gets none, nor does the new -5, which brings the
    // credits to 30 + 25 + 30 - 5 = 80. Group 4 ends with the line of 20.
    const qint64 copy = Write(Ledger(), Header("2026-01-05"),
                              {{"1001", 0, 30}, {"1002", 80, 0}, {"1001", 0, 25}, {"1001", 0, 30}, {"1001", 0, -5}});
    Ledger().ReplaceVoucher(id, copy);
    // The inner query fixes the order before the values are joined; a line without a group shows
    // as 0.
    EXPECT_EQ(Scalar("SELECT group_concat(coalesce(DetailGroup, 0), ',') FROM (SELECT DetailGroup FROM AAAAAHO"
                     " WHERE BillID = " + std::to_string(id) + " ORDER BY BillSerial)"),
              "2,1,0,3,0");
}

TEST_F(VoucherSaving, AReplacementIsRefusedWhenTheVoucherChangedSinceItWasLoaded)
{
    const qint64 audited = SaveCash("2026-01-05", 100);
    Ledger(kAuditor).ChangeState(TReviewAction::Audit, audited);
    const qint64 edited = SaveCash("2026-01-06", 10);
    const qint64 deleted = SaveCash("2026-01-07", 10);
    // The maker's second session changes one voucher and deletes another.
    TLedger otherSession(*db, kMaker);
    // Both sessions start from the same state of the voucher. The replacement made by the other
    // one then leaves this note out of date.
    Ledger().NoteVoucherLoaded(edited);
    otherSession.NoteVoucherLoaded(edited);
    otherSession.ReplaceVoucher(edited, Write(otherSession, Header("2026-01-06"), {{"1002", 11, 0}, {"1001", 0, 11}}));
    otherSession.DeleteVoucher(deleted);

    const struct {
        const char* name;
        qint64 id;
        int code;
        const char* text;
    } cases[] = {
        {"audited", audited, DatabaseError, "已经审核或记账，不能修改"},
        {"changed by another", edited, Failed, "在您打开之后已经被其他用户修改"},
        {"deleted by another", deleted, Failed, "已经被其他用户删除"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a copy of its own, because a refused replacement removes the copy it was
        // given.
        const qint64 copy = Write(Ledger(), Header("2026-01-09"), {{"1002", 1, 0}, {"1001", 0, 1}});
        QString text;
        EXPECT_EQ(CodeOf([&] { Ledger().ReplaceVoucher(c.id, copy); }, &text), c.code);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.text))) << text.toStdString();
        EXPECT_EQ(DraftsBeingWritten(), 0);
    }
    // The other session's 11 is still there; the refused copy of 1 did not overwrite it.
    EXPECT_EQ(Scalar("SELECT sum(DebitTotal) FROM AAAAAHO WHERE BillID = " + std::to_string(edited)), "11.0");
}

TEST_F(VoucherSaving, DeletionRefusesWhatTheBooksRelyOn)
{
    const qint64 plain = SaveCash("2026-01-05", 1);
    const qint64 audited = SaveCash("2026-01-05", 2);
    Ledger(kAuditor).ChangeState(TReviewAction::Audit, audited);
    const qint64 marked = SaveCash("2026-01-05", 3);
    // Marked by the auditor, which still gives him no right to delete it.
    Ledger(kAuditor).ChangeState(TReviewAction::MarkError, marked);
    EXPECT_EQ(CodeOf([&] { Ledger().DeleteVoucher(audited); }), DatabaseError);
    // An error-marked voucher is deleted only by its maker.
    EXPECT_EQ(CodeOf([&] { Ledger(kAuditor).DeleteVoucher(marked); }), Failed);
    Ledger().DeleteVoucher(marked);
    Ledger().DeleteVoucher(plain);
    // The voucher is already gone, so deleting it a second time is refused rather than passed
    // over.
    EXPECT_EQ(CodeOf([&] { Ledger().DeleteVoucher(plain); }), Failed);
    // The audited voucher is the one that remains.
    EXPECT_EQ(FinishedVouchers(), 1);
}

} // namespace
