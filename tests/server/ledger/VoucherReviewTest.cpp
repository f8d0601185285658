// The review states through the ledger: which transition is allowed from where and by whom, the
// rights the server checks itself, and posting that keeps the balances of an account and its
// ancestors per period.
#include "LedgerBook.h"

namespace {

using namespace LedgerCode;
using A = TReviewAction;

class VoucherReview : public LedgerBook {
protected:
    // Runs one action as the given operator and turns the outcome into a number: 0 when it went
    // through, otherwise the code of the refusal. That lets a table of steps compare plain values.
    int Try(const QString& who, A action, qint64 id)
    {
        return CodeOf([&] { Ledger(who).ChangeState(action, id); });
    }
};

// One voucher walked through its states; each step is the operator, the action and the code.
TEST_F(VoucherReview, EachTransitionIsAllowedOnlyFromItsStates)
{
    // It has to be a cash voucher, since the cashier's signature is refused on one without a cash
    // line.
    const qint64 id = SaveCash("2026-01-05", 100);
    // The rows share one voucher and build on each other, so their order matters. A refused step
    // leaves the state as it was, and the next row starts from the last step that gave 0. For
    // example, "audit twice" needs the audit before it, and "unaudit" at the end works because
    // "unpost" has come first.
    const struct {
        const char* what;
        QString who;
        A action;
        int code;
    } steps[] = {
        {"post before the audit", kAuditor, A::Post, NotAudited},
        {"the maker audits", kMaker, A::Audit, AuditorIsMaker},
        {"unaudit what is not audited", kAuditor, A::Unaudit, NoSuchRecord},
        {"mark an error", kAuditor, A::MarkError, 0},
        {"audit a marked voucher", kAuditor, A::Audit, ErrorMarked},
        {"another clears the mark", kMaker, A::ClearError, DatabaseError},
        {"its owner clears it", kAuditor, A::ClearError, 0},
        {"cashier signs", kAuditor, A::Sign, 0},
        {"sign twice", kAuditor, A::Sign, DatabaseError},
        {"another cancels the signature", kMaker, A::Unsign, DatabaseError},
        {"audit", kAuditor, A::Audit, 0},
        {"audit twice", kAuditor, A::Audit, AlreadyAudited},
        {"cancel the signature of an audited voucher", kAuditor, A::Unsign, AlreadyAudited},
        {"mark an audited voucher", kAuditor, A::MarkError, AuditedOrPosted},
        {"another unaudits", kAdmin, A::Unaudit, OtherAuditor},
        {"post", kAuditor, A::Post, 0},
        {"post twice", kAuditor, A::Post, AlreadyPosted},
        {"unaudit a posted voucher", kAuditor, A::Unaudit, UnauditPosted},
        {"unpost", kAdmin, A::Unpost, 0},
        {"unpost twice", kAdmin, A::Unpost, NoSuchRecord},
        {"unaudit", kAuditor, A::Unaudit, 0},
    };
    // A mismatch does not stop the loop, so one wrong transition can make later rows fail too; the
    // first trace reported is the one to look at.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(Try(step.who, step.action, id), step.code);
    }
    // Unposting and unauditing clear their own fields but leave the cashier's signature, so 00002
    // is still there between empty neighbours.
    EXPECT_EQ(HeaderField(id, "CheckE || '/' || CasherID || '/' || AccountE || '/' || CheckError"), "/00002//");
    // A voucher that does not exist has its own code, different from the NoSuchRecord given for an
    // existing voucher in the wrong state.
    EXPECT_EQ(Try(kAuditor, A::Audit, 999), NotFound);
}

TEST_F(VoucherReview, TheServerChecksTheOperatorsRights)
{
    const qint64 id = SaveTransfer("2026-01-05", 10);
    // The voucher is unaudited, and posting it as the auditor would give NotAudited. NoRight here
    // shows that the right is checked before the state.
    for (const A action : {A::Audit, A::MarkError, A::Post}) {
        SCOPED_TRACE(char(action));
        EXPECT_EQ(Try(kNobody, action, id), NoRight);
    }
    // Creating a voucher is guarded as well, not just the review of one.
    EXPECT_EQ(CodeOf([&] { Ledger(kNobody).AddVoucherHeader(Header("2026-01-06")); }), NoRight);
    // The three fields joined are empty, so no refused action left its mark behind.
    EXPECT_EQ(HeaderField(id, "CheckE || CheckError || AccountE"), "");
}

TEST_F(VoucherReview, WithTheSwitchOnACashVoucherIsAuditedOnlyAfterTheCashierSigned)
{
    // The switch is a row in the settings table, set before the ledger objects that are to obey it
    // are created.
    TStatement on(*db, "UPDATE AAAAAHK SET Stats = 1 WHERE ConID = 62");
    on.Run();
    const qint64 cash = SaveCash("2026-01-05", 10);
    const qint64 transfer = SaveTransfer("2026-01-05", 10);
    EXPECT_EQ(Try(kAuditor, A::Audit, cash), CashierMustSign);
    // The switch concerns vouchers with a cash line; a transfer passes the audit without a
    // signature.
    EXPECT_EQ(Try(kAuditor, A::Audit, transfer), 0);
    EXPECT_EQ(Try(kAuditor, A::Sign, transfer), DatabaseError) << "no cash line to sign for";
    EXPECT_EQ(Try(kAuditor, A::Sign, cash), 0);
    // The same call was refused above, and the signature is the one thing that has changed since.
    EXPECT_EQ(Try(kAuditor, A::Audit, cash), 0);
}

TEST_F(VoucherReview, PostingCarriesTheLinesIntoEveryAncestorOfThePeriod)
{
    // 100.25 has an exact binary form, so the totals can be compared as text without rounding.
    const qint64 march = Save("2026-03-05", {{"101201", 100.25, 0}, {"1001", 0, 100.25}});
    Ledger(kAuditor).ChangeState(A::Audit, march);
    Ledger(kAuditor).ChangeState(A::Post, march);
    // Rows with zero totals are left out, so the text does not depend on whether an account
    // already has a row for the period. Sorting by id fixes the order of the parts.
    const std::string totals = "SELECT group_concat(AccountID || ':' || DebitTotal || ':' || LendTotal, ' ')"
                               " FROM (SELECT * FROM AAAAAIM WHERE Period = 3 AND (DebitTotal <> 0 OR"
                               " LendTotal <> 0) ORDER BY AccountID)";
    const std::string other = AccountId("101201").toStdString();
    // An account id begins with its parent's id, five characters to a level. Cash, 0000100003, and
    // the parent of 101201 both lie under 00001, so that top account receives 100.25 on each side,
    // while the lower ones receive just their own side.
    EXPECT_EQ(Scalar(totals), "00001:100.25:100.25 0000100003:0.0:100.25 " + other.substr(0, 10) + ":100.25:0.0 "
                                  + other + ":100.25:0.0");
    Ledger(kAuditor).ChangeState(A::Unpost, march);
    // Unposting takes the amounts back out. With no row left after the filter, group_concat yields
    // null, which Scalar returns as the text NULL.
    EXPECT_EQ(Scalar(totals), "NULL");
}

TEST_F(VoucherReview, APeriodOnceClosedKeepsItsVouchersAsTheyAre)
{
    const qint64 january = SavePosted("2026-01-20", 40);
    const qint64 audited = SaveTransfer("2026-01-21", 5);
    Ledger(kAuditor).ChangeState(A::Audit, audited);
    Ledger(kAuditor).ChangeState(A::Post, audited);
    // Moving the current period to February closes January; both vouchers had to be posted before
    // this.
    SetCurrentPeriod(2);
    EXPECT_EQ(Try(kAuditor, A::Unpost, january), PeriodClosed);
    EXPECT_EQ(CodeOf([&] { Ledger().DeleteVoucher(january); }), DatabaseError);
    // The posting mark is still in place, so neither refused call changed the voucher.
    EXPECT_EQ(HeaderField(january, "AccountE"), "00002");
}

TEST_F(VoucherReview, ABatchIsPostedWholeOrNotAtAll)
{
    const qint64 first = SaveTransfer("2026-01-05", 10);
    const qint64 second = SaveTransfer("2026-02-05", 20);
    // The unaudited voucher goes last in the batch, so a loop that posted one by one and stopped
    // at the failure would leave the first two posted, and the count below would be 2 instead of
    // 0.
    const qint64 unaudited = SaveTransfer("2026-02-06", 30);
    Ledger(kAuditor).ChangeState(A::Audit, first);
    Ledger(kAuditor).ChangeState(A::Audit, second);
    EXPECT_EQ(CodeOf([&] { Ledger(kAuditor).PostVouchers({first, second, unaudited}); }), NotAudited);
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHR WHERE trim(AccountE) <> ''"), "0");
    // Without the unaudited voucher the batch goes through, although its two vouchers lie in
    // different periods.
    Ledger(kAuditor).PostVouchers({first, second});
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHR WHERE AccountE = '00002'"), "2");
}

// Adds nothing to LedgerBook; its own name groups the tests of reversal, drafts and deletion.
class RedReversal : public LedgerBook {};

TEST_F(RedReversal, WritesTheNegatedVoucherOnTheGivenDayAndLinksBoth)
{
    SetCurrentPeriod(2);
    const qint64 original = SavePosted("2026-02-03", 250);
    const qint64 red = Ledger(kAuditor).RedReverse(original, "2026-03-10");
    // The reversal takes its period from the given day, March, and is number 1 there. It names the
    // original in RedVchCode, has the operator who reversed as its maker, and is a finished
    // voucher, not a draft.
    EXPECT_EQ(HeaderField(red, "Date || '/' || Period || '/' || VoucherNo || '/' || Abolish || OldAbolish || '/' ||"
                               " RedVchCode || '/' || AuditingMan || '/' || Draft"),
              "2026-03-10/3/1/TT/" + std::to_string(original) + "/00002/2");
    // OldAbolish is T on both halves, while Abolish is T on the reversal alone. A query for
    // reversed pairs goes by the first, one for the reversing voucher by the second.
    EXPECT_EQ(HeaderField(original, "Abolish || OldAbolish || '/' || RedVchCode"), "FT/" + std::to_string(red));
    // The amounts stay on their sides with the sign turned: a debit of 250 becomes a debit of
    // -250, not a credit of 250.
    EXPECT_EQ(Scalar("SELECT group_concat(DebitTotal || ':' || LendTotal, ' ') FROM AAAAAHO WHERE BillID = "
                     + std::to_string(red)),
              "-250.0:0.0 0.0:-250.0");
    // Both in the books: nothing is left on the accounts over the two periods.
    Ledger(kAdmin).ChangeState(TReviewAction::Audit, red);
    // The administrator carries out both steps because kAuditor made the reversal, and a maker may
    // not audit their own voucher.
    Ledger(kAdmin).ChangeState(TReviewAction::Post, red);
    // The sum runs over the periods: 250 in February and -250 in March leave 0.00.
    EXPECT_EQ(Scalar("SELECT printf('%.2f', sum(DebitTotal) - sum(LendTotal)) FROM AAAAAIM WHERE AccountID = '"
                     + AccountId("560202").toStdString() + "'"),
              "0.00");
    // Neither may be reversed, unaudited or unposted again.
    EXPECT_EQ(CodeOf([&] { Ledger(kAuditor).RedReverse(original, "2026-03-10"); }), -116);
    // The ban holds for the reversal too, so a chain of reversals cannot arise.
    EXPECT_EQ(CodeOf([&] { Ledger(kAuditor).RedReverse(red, "2026-03-10"); }), -116);
    EXPECT_EQ(CodeOf([&] { Ledger(kAuditor).ChangeState(TReviewAction::Unpost, original); }), UnpostReversed);
    EXPECT_EQ(CodeOf([&] { Ledger(kAdmin).ChangeState(TReviewAction::Unpost, red); }), UnpostReversed);
}

TEST_F(RedReversal, RefusesWithTheCodeTheClientShows)
{
    SetCurrentPeriod(2);
    const qint64 unposted = SaveTransfer("2026-02-03", 5);
    const qint64 posted = SavePosted("2026-02-04", 5);
    // The February vouchers are saved while February is current; moving on to March then makes
    // them vouchers of an earlier month.
    SetCurrentPeriod(3);
    const qint64 earlier = posted;
    const qint64 current = SavePosted("2026-03-04", 5);
    const qint64 allocated = SavePosted("2026-03-05", 6);
    ASSERT_TRUE(Ledger(kAdmin).StoreCashFlowStep(allocated, TCashFlowStep::Clear));
    ExecSql(*db, "INSERT INTO AAAAAGJ (id, ParentID, NodeSum, CodeName, ShortName) VALUES (1, 0, 0, '01', '经营')");
    // Amounts in a cash flow row are in hundredths, so 600 covers the voucher of 6. It refers to
    // item 1, which is why the item is inserted first.
    ASSERT_TRUE(Ledger(kAdmin).StoreCashFlowStep(allocated, TCashFlowStep::Row, {1, 600, 0, "2026-03-05"}));
    // Each row departs from a permitted reversal in one respect. The voucher of 4 March with the
    // day 10 March would be accepted; changing the day to 2027 gives -129, to closed February
    // -173, and changing the operator gives NoRight.
    const struct {
        const char* what;
        qint64 id;
        QString today;
        QString who;
        int code;
    } cases[] = {
        {"unposted", unposted, "2026-03-10", kAuditor, -115},
        {"dated before this month", earlier, "2026-03-10", kAuditor, -114},
        {"today outside the year", current, "2027-01-02", kAuditor, -129},
        {"today in a closed period", current, "2026-02-27", kAuditor, -173},
        {"cash flow allocated", allocated, "2026-03-10", kAuditor, CashFlowAllocated},
        {"no right", current, "2026-03-10", kNobody, NoRight},
        {"no voucher", 999, "2026-03-10", kAuditor, -9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CodeOf([&] { Ledger(c.who).RedReverse(c.id, c.today); }), c.code);
    }
    // A reversal marks the original as well as the new voucher, so a count of 0 shows that no
    // refused call got halfway.
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHR WHERE OldAbolish = 'T'"), "0");

    // The month's first day is inside the month.
    const qint64 firstDay = SavePosted("2026-03-01", 7);
    EXPECT_EQ(CodeOf([&] { Ledger(kAuditor).RedReverse(firstDay, "2026-03-10"); }), 0);
    EXPECT_EQ(HeaderField(firstDay, "OldAbolish"), "T");
}

TEST_F(RedReversal, TheExchangeGainVoucherIsNeitherReversedNorDeleted)
{
    const qint64 gain = SavePosted("2026-01-31", 12);
    const qint64 entered = SaveTransfer("2026-01-31", 3);
    // A voucher counts as the exchange gain voucher once its id stands in IsOvervch, so the two
    // rows turn ordinary vouchers into such ones, the posted one for period 1 and the entered one
    // for period 2.
    TStatement mark(*db, "INSERT INTO AAAAAGW (ForeignID, Year, Period, Rate, IsOvervch) VALUES (1, 2026, 1, 7, ?),"
                         " (1, 2026, 2, 7, ?)");
    mark.Bind(gain).Bind(entered).Run();
    EXPECT_EQ(CodeOf([&] { Ledger(kAuditor).RedReverse(gain, "2026-01-31"); }), -133);
    QString text;
    // The voucher is neither audited nor posted, so its state is no obstacle to deleting it. The
    // refusal comes from the link, and the message must name the exchange gain.
    EXPECT_EQ(CodeOf([&] { Ledger().DeleteVoucher(entered); }, &text), Failed);
    EXPECT_TRUE(text.contains("汇兑损益")) << text.toStdString();
}

TEST_F(RedReversal, DraftsAreCopiesThatBecomeVouchersOfTheirOwn)
{
    const qint64 original = SavePosted("2026-01-05", 70);
    const qint64 draft = Ledger().CopyToDrafts(original);
    // The copy does not take over the review: number 0, no auditor and no poster, though the
    // original has all three. The maker is the operator who copied it.
    EXPECT_EQ(HeaderField(draft, "Draft || '/' || VoucherNo || '/' || CheckE || AccountE || '/' || AuditingMan"),
              "1/0//00001");
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHO WHERE BillID = " + std::to_string(draft)), "2");
    // The number is given at this point and not when copying; the original holds 1, so the draft
    // becomes 2.
    Ledger().CommitVoucher(draft);
    EXPECT_EQ(HeaderField(draft, "Draft || '/' || VoucherNo"), "2/2");

    const qint64 another = Ledger().CopyToDrafts(original);
    Ledger().DeleteDraftOrReversal(another);
    // Reading a field of a voucher that is gone gives empty text, which is how these tests
    // recognise a deletion.
    EXPECT_EQ(HeaderField(another, "BillID"), "");
}

TEST_F(RedReversal, TheAdministratorDeletesAReversedPairAndTheBalancesFollow)
{
    const qint64 original = SavePosted("2026-01-05", 80);
    const qint64 red = Ledger(kAuditor).RedReverse(original, "2026-01-25");
    Ledger(kAdmin).ChangeState(TReviewAction::Audit, red);
    Ledger(kAdmin).ChangeState(TReviewAction::Post, red);
    // Posted but never reversed, this voucher serves for a refusal below and is the one left at
    // the end.
    const qint64 plainPosted = SavePosted("2026-01-06", 9);
    QString text;
    // Being reversed is not enough: the auditor is refused even for a reversed pair.
    EXPECT_EQ(CodeOf([&] { Ledger(kAuditor).DeleteDraftOrReversal(original); }, &text), Failed);
    // The administrator is refused as well while a posted voucher has no reversal; the message
    // asks for the reversal first.
    EXPECT_EQ(CodeOf([&] { Ledger(kAdmin).DeleteDraftOrReversal(plainPosted); }, &text), Failed);
    EXPECT_TRUE(text.contains("请先红冲")) << text.toStdString();
    ExecSql(*db, "INSERT INTO AAAAAGJ (id, ParentID, NodeSum, CodeName, ShortName) VALUES (1, 0, 0, '01', '经营')");
    // The allocation is made after the reversal because a voucher with cash flow allocated can no
    // longer be reversed. 8000 is the voucher's 80 in hundredths.
    ASSERT_TRUE(Ledger(kAdmin).StoreCashFlowStep(red, TCashFlowStep::Row, {1, 0, 8000, "2026-01-25"}));
    ASSERT_TRUE(Ledger(kAdmin).StoreCashFlowStep(red, TCashFlowStep::Balanced));
    // A held allocation lock goes too, or a later voucher of the same id would be held already.
    ExecSql(*db, "INSERT INTO CashFlowLockHolder (BillID, Holder) VALUES (" + std::to_string(red) + ", '00000')");
    Ledger(kAdmin).DeleteDraftOrReversal(original);
    Ledger(kAdmin).DeleteDraftOrReversal(red);
    // Both halves are gone, and the remaining voucher is plainPosted.
    EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAHR"), "1");
    // The sum of the three counts is 0 just when each table is empty, so the allocation, its
    // completion mark and the lock went with the voucher.
    EXPECT_EQ(Scalar("SELECT (SELECT count(*) FROM CashFlowAllocation) + (SELECT count(*) FROM CashFlowDone)"
                     " + (SELECT count(*) FROM CashFlowLockHolder)"),
              "0");
    // Id 0 must pass quietly; an exception here would fail the test.
    Ledger(kAdmin).DeleteDraftOrReversal(0);  // a voucher without a recorded counterpart
}

// Outside a red reversal the search list deletes only what the voucher window may delete.
TEST_F(RedReversal, TheSearchListDeletesAnUnreversedVoucherAsTheWindowDoes)
{
    const qint64 audited = SaveTransfer("2026-01-05", 5);
    Ledger(kAuditor).ChangeState(TReviewAction::Audit, audited);
    const qint64 entered = SaveTransfer("2026-01-06", 6);
    QString text;
    EXPECT_EQ(CodeOf([&] { Ledger().DeleteVoucher(audited); }), DatabaseError);
    // The administrator's right does not lift the rule: an audited voucher gives the same code
    // here as in the voucher window.
    EXPECT_EQ(CodeOf([&] { Ledger(kAdmin).DeleteDraftOrReversal(audited); }, &text), DatabaseError);
    EXPECT_TRUE(text.contains("已经审核或记账，不能删除")) << text.toStdString();
    // An entered voucher may go by this route although it is neither a draft nor part of a
    // reversal.
    Ledger(kAdmin).DeleteDraftOrReversal(entered);
    EXPECT_EQ(HeaderField(entered, "BillID"), "");
    EXPECT_EQ(HeaderField(audited, "CheckE"), "00002");
}

} // namespace
