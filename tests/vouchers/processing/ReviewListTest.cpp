// The review list against the server: the lines of a period, and the batch passes that change
// whole vouchers, one request each, naming the vouchers they could not change.
#include "ProcessingFixture.h"
#include "support/ModalResponder.h"

#include "controls/StringExGrid.h"
#include "vouchers/AccountVoucherCheckBookQuery.h"
#include "vouchers/AccountVoucherCheckCondition.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace {

using F = TCheckEAForm;

// Rows follow the order in which the vouchers were saved, one row per line, so the row numbers in
// the tests come from adding up line counts: a three-line voucher and then a two-line one take
// rows 1 to 3 and 4 to 5.
class ReviewListTest : public ProcessingTest {
protected:
    // The list of period 1 (with the audited vouchers when asked), answered through the dialog.
    void Open(TCheckEAForm& list, bool withAudited = true)
    {
        list.SetupCheckGrid();
        ScopedResponder modal;
        // The handler works the condition dialog while QueryCheckList waits for it: it checks that
        // period 01 is preset, sets the box and confirms.
        modal.OnDialogOf<TSCheckForm>([withAudited](TSCheckForm& d) {
            EXPECT_EQ(d.ComboBox1->currentText(), "01");
            d.CheckBox1->setChecked(withAudited);
            d.OkActionExecute();
        });
        ASSERT_TRUE(list.QueryCheckList());
    }
    // Runs the pass over rows first..last and answers its closing message, which it returns.
    QString Pass(TCheckEAForm& list, QChar letter, int first, int last)
    {
        // Whole rows are selected, from first to last inclusive.
        list.MainGrid->SetSelection({0, first, F::kColumns - 1, last});
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        list.RunBatchAction(letter);
        // An empty text means that the pass ended without a message, which then fails the caller's
        // comparison.
        return modal.Shown().isEmpty() ? QString() : modal.Shown().last().Text;
    }
};

TEST_F(ReviewListTest, TheVouchersOfThePeriodAreListedLineByLine)
{
    TCheckEAForm empty;
    Open(empty);
    // An empty period still shows a grid of 20 rows, with blank cells.
    EXPECT_EQ(empty.MainGrid->RowCount(), 20);
    EXPECT_EQ(empty.MainGrid->Cells(F::colDate, 1), "");
    EXPECT_EQ(empty.MainGrid->GridCols()->Items(F::colPost)->Caption2(), "记账");

    const qint64 three = SaveThreeLines(DateOf(1, 5));
    SaveCash(DateOf(1, 6), 8);
    SaveCash(DateOf(2, 1), 9);  // another period
    Ledger(TServerFixture::kAdminId).ChangeState(TReviewAction::Audit, three);
    TCheckEAForm list;
    Open(list);
    EXPECT_EQ(list.MainGrid->Cells(F::colRowNo, 3), "3");
    EXPECT_EQ(list.MainGrid->Cells(F::colDate, 1), DateOf(1, 5));
    EXPECT_EQ(list.MainGrid->Cells(F::colNumber, 1), "记_1");
    // The number stands on the first row of a voucher, while the auditor and the row colour are
    // repeated on its other rows.
    for (const int row : {2, 3}) {
        EXPECT_EQ(list.MainGrid->Cells(F::colNumber, row), "");
        EXPECT_EQ(list.MainGrid->Cells(F::colAudit, row), TServerFixture::kAdminId) << "the state on every row";
        EXPECT_EQ(list.MainGrid->GetRowColor(row), QColor(0xF0, 0xF5, 0xB4));
    }
    EXPECT_EQ(list.MainGrid->Cells(F::colNumber, 4), "记_2");
    EXPECT_EQ(list.MainGrid->GetRowColor(4), QColor(0xA9, 0xCF, 0xEB));
    EXPECT_EQ(list.MainGrid->Cells(F::colDebit, 1), "30");
    EXPECT_EQ(list.MainGrid->Cells(F::colCode, 3), "1001");
    // The id is present on the second row too, unlike in the drafts window, so a voucher can be
    // found from a line in its middle.
    EXPECT_EQ(list.MainGrid->LinkGrid()->Cells(F::linkBillID, 2), QString::number(three));
    // Rows 1 to 5 hold the two vouchers of period 1; row 6 is blank because the February voucher
    // is not listed.
    EXPECT_EQ(list.MainGrid->Cells(F::colRowNo, 6), "");
    // Dates are shown whole and the texts fit their columns.
    const QFontMetrics metrics(list.MainGrid->font());
    // Cells takes the column's index but ColWidths its position, hence the conversion.
    for (const int column : {int(F::colDate), int(F::colSummary), int(F::colName)})
        EXPECT_GE(list.MainGrid->ColWidths(list.MainGrid->ColIndexToPos(column)),
                  metrics.horizontalAdvance(list.MainGrid->Cells(column, 1)))
            << column;

    TCheckEAForm unaudited;
    Open(unaudited, false);
    EXPECT_EQ(unaudited.MainGrid->Cells(F::colNumber, 1), "记_2") << "the audited voucher left out";
}

TEST_F(ReviewListTest, AReversedVoucherAndItsReversalAreListedInRed)
{
    SaveCash(DateOf(1, 5), 7);
    const qint64 cash = SaveCash(DateOf(1, 6), 8);
    TLedger& admin = Ledger(TServerFixture::kAdminId);
    // The voucher is audited, then posted, then reversed. The reversal is a further voucher in the
    // same period.
    admin.ChangeState(TReviewAction::Audit, cash);
    admin.ChangeState(TReviewAction::Post, cash);
    admin.RedReverse(cash, DateOf(1, 6));
    TCheckEAForm list;
    Open(list);
    // Rows 1 and 2 are the untouched voucher, 3 and 4 the reversed one, 5 and 6 its reversal.
    for (const int row : {1, 2, 3, 4, 5, 6})
        EXPECT_EQ(list.MainGrid->GetRowFontColor(row), row <= 2 ? QColor(0, 0, 0) : QColor(255, 0, 0)) << row;
}

TEST_F(ReviewListTest, AuditingTheMiddleLineAuditsTheWholeVoucherOnce)
{
    const qint64 three = SaveThreeLines(DateOf(1, 5));
    const qint64 cash = SaveCash(DateOf(1, 6), 8);
    TCheckEAForm list;
    Open(list);
    // O works on the selection: row 2 is the second of three lines, yet the whole voucher is
    // audited and the one in rows 4 and 5 is left alone.
    EXPECT_EQ(Pass(list, u'O', 2, 2), "所有符合审核条件的凭证已经审核完成！");
    EXPECT_EQ(Header(three, "CheckE"), TServerFixture::kAdminId);
    EXPECT_EQ(Header(cash, "CheckE"), "");
    // The open list shows the new state without being queried again.
    for (const int row : {1, 2, 3})
        EXPECT_EQ(list.MainGrid->Cells(F::colAudit, row), TServerFixture::kAdminId);

    // Already audited vouchers are skipped, the rest audited; posting skips the unaudited.
    EXPECT_EQ(Pass(list, u'O', 1, 5), "所有符合审核条件的凭证已经审核完成！");
    EXPECT_EQ(Header(cash, "CheckE"), TServerFixture::kAdminId);
    // Takes the audit back from the two-line voucher, so the posting pass below meets one audited
    // and one unaudited voucher.
    EXPECT_EQ(Pass(list, u'U', 4, 4), "所有符合反审核条件的凭证已经反审核完成！");
    EXPECT_EQ(Pass(list, u'P', 1, 5), "所有符合记账条件的凭证已经记账完成！");
    EXPECT_EQ(Header(three, "AccountE"), TServerFixture::kAdminId);
    EXPECT_EQ(Header(cash, "AccountE"), "");
    // Posting turns the voucher's rows white, a third colour beside those for audited and
    // unaudited.
    EXPECT_EQ(list.MainGrid->GetRowColor(3), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(Pass(list, u'U', 1, 3), "所有符合反审核条件的凭证已经反审核完成！") << "a posted voucher is skipped";
    // The closing message is the same as for a pass that changed something, so the header is what
    // shows the audit was kept.
    EXPECT_EQ(Header(three, "CheckE"), TServerFixture::kAdminId);
    EXPECT_EQ(Pass(list, u'D', 1, 5), "所有符合反记账条件的凭证已经反记账完成！");
    EXPECT_EQ(Header(three, "AccountE"), "");
}

TEST_F(ReviewListTest, ARefusedVoucherIsNamedAndThePassGoesOn)
{
    // Made by the administrator, who audits.
    const qint64 own = Save(DateOf(1, 3), {{"1002", 5, 0}, {"1001", 0, 5}}, TServerFixture::kAdminId);
    const qint64 first = SaveCash(DateOf(1, 4), 6);
    const qint64 marked = SaveCash(DateOf(1, 5), 7);
    // Marked as an error, this voucher is the second one the audit refuses, after the
    // administrator's own.
    Ledger(TServerFixture::kAdminId).ChangeState(TReviewAction::MarkError, marked);
    const qint64 last = SaveCash(DateOf(1, 6), 8);
    TCheckEAForm list;
    Open(list);
    // A goes through the whole list and not just the selection: row 1 is selected, yet the
    // vouchers after it are audited or refused too.
    const QString message = Pass(list, u'A', 1, 1);
    // The vouchers are numbered 1 to 4 as saved; 1 and 3 are refused, 2 and 4 audited.
    EXPECT_TRUE(message.startsWith("以下 2 张凭证未能审核，其余符合条件的凭证已经审核完成：")) << message.toStdString();
    EXPECT_TRUE(message.contains("(凭证号：记_1)")) << message.toStdString();
    EXPECT_TRUE(message.contains("(凭证号：记_3)")) << message.toStdString();
    EXPECT_EQ(Header(own, "CheckE"), "");
    EXPECT_EQ(Header(marked, "CheckE"), "");
    EXPECT_EQ(Header(first, "CheckE"), TServerFixture::kAdminId);
    EXPECT_EQ(Header(last, "CheckE"), TServerFixture::kAdminId);
    EXPECT_EQ(list.MainGrid->Cells(F::colAudit, 1), "") << "the refused voucher keeps its state";

    // A pass in which only refusals happen does not speak of others done.
    EXPECT_EQ(Pass(list, u'A', 1, 1), "以下 2 张凭证未能审核：\r" + message.section('\r', 1));
}

TEST_F(ReviewListTest, TheCashierSignsOnlyVouchersWithCashOrBankLinesEachOnce)
{
    // Each voucher takes two rows: the transfer 1 and 2, then 3 and 4 with the bank line second, 5
    // and 6 with it first, and 7 and 8 without one.
    const qint64 transfer = Save(DateOf(1, 3), {{"560202", 5, 0}, {"2241", 0, 5}});
    const qint64 bankSecond = Save(DateOf(1, 4), {{"560202", 6, 0}, {"1002", 0, 6}});
    const qint64 bankFirst = Save(DateOf(1, 5), {{"1002", 7, 0}, {"560202", 0, 7}});
    Save(DateOf(1, 6), {{"560202", 8, 0}, {"2241", 0, 8}});
    TCheckEAForm list;
    Open(list);
    // The selection holds just the transfer, so nothing is signed and the message gives the
    // reason.
    EXPECT_EQ(Pass(list, u'S', 1, 2), "出纳签字只能对包含现金银行的凭证进行签字！");
    EXPECT_EQ(Header(transfer, "CasherID"), "");
    // The pass ends on lines without cash or bank, but one voucher of it was signed.
    EXPECT_EQ(Pass(list, u'S', 5, 8), "所有符合出纳签字条件的凭证已经签字完成！");
    EXPECT_EQ(Header(bankFirst, "CasherID"), TServerFixture::kAdminId);
    // Row 6 is not the bank line itself, but the signature belongs to the voucher and shows there
    // as well.
    EXPECT_EQ(list.MainGrid->Cells(F::colCashier, 6), TServerFixture::kAdminId) << "every line of the voucher";
    // Here the bank line is the last row selected, after three rows without cash or bank.
    EXPECT_EQ(Pass(list, u'S', 1, 4), "所有符合出纳签字条件的凭证已经签字完成！");
    EXPECT_EQ(Header(bankSecond, "CasherID"), TServerFixture::kAdminId);
    EXPECT_EQ(list.MainGrid->Cells(F::colCashier, 4), TServerFixture::kAdminId);
    // Row 3 is the line without the bank account; taking the signature back also works from there.
    EXPECT_EQ(Pass(list, u'C', 3, 3), "所有符合出纳反签字条件的凭证已经反签字完成！");
    EXPECT_EQ(Header(bankSecond, "CasherID"), "");
}

TEST_F(ReviewListTest, CancellingTheConditionOnOpeningClosesTheWindow)
{
    // The window is made on the heap because it deletes itself on closing; the QPointer turns null
    // when that happens.
    QPointer<TCheckEAForm> list = new TCheckEAForm;
    list->SetupCheckGrid();
    ScopedResponder modal;
    modal.OnDialogOf<TSCheckForm>([](TSCheckForm& d) { d.reject(); });
    EXPECT_FALSE(list->QueryCheckList());
    // A deferred deletion waits for the event loop, which the test does not run, so it is
    // delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
}

}  // namespace
