// The drafts window against the server: the drafts listed line by line, deleted, and made
// finished vouchers in batches of at most 50.
#include "ProcessingFixture.h"
#include "support/ModalResponder.h"

#include "controls/StringExGrid.h"
#include "shell/Services.h"
#include "vouchers/AccountBookDraftVoucherQuery.h"

namespace {

using W = TBrowscwWindow;

// Draft() hands back the id of the copy, not of the source, so each call leaves two headers
// behind: a finished three-line voucher and its draft.
class DraftsTest : public ProcessingTest {
protected:
    qint64 Draft(const QString& date)
    {
        return Ledger(TServerFixture::kAdminId).CopyToDrafts(SaveThreeLines(date));
    }
    void Open(TBrowscwWindow& window)
    {
        window.SetupDraftGrid();
        window.LoadDrafts();
    }
    // The rectangle is left, top, right, bottom, so whole rows are selected; row 0 is the heading
    // and data starts at row 1.
    void Select(TBrowscwWindow& window, int first, int last)
    {
        window.MainGrid->SetSelection({0, first, W::kColumns - 1, last});
    }
    int Drafts() { return Value("SELECT count(*) FROM AAAAAHR WHERE Draft = 1").toInt(); }
};

TEST_F(DraftsTest, ADraftIsListedLineByLineAndOpensFromItsFirstRowOnly)
{
    TBrowscwWindow empty;
    empty.SetupDraftGrid();
    EXPECT_FALSE(empty.LoadDrafts());
    EXPECT_EQ(empty.MainGrid->RowCount(), 30);

    const qint64 draft = Draft(DateOf(1, 5));
    TBrowscwWindow window;
    Open(window);
    EXPECT_EQ(window.MainGrid->Cells(W::colDate, 1), DateOf(1, 5));
    EXPECT_EQ(window.MainGrid->Cells(W::colType, 1), "记");
    EXPECT_EQ(window.MainGrid->Cells(W::colMaker, 1), "系统管理员");
    EXPECT_EQ(window.MainGrid->Cells(W::colDate, 2), "");
    EXPECT_EQ(window.MainGrid->Cells(W::colCode, 3), "1001");
    // The link grid carries the draft's id on its first row and nothing on the second, which is
    // why editing from row 2 opens no window.
    EXPECT_EQ(window.MainGrid->LinkGrid()->Cells(W::linkBillID, 1), QString::number(draft));
    EXPECT_EQ(window.MainGrid->LinkGrid()->Cells(W::linkBillID, 2), "");

    QList<int> opened;
    // Services() is shared state and the handler captures the local list by reference, so the
    // saved copy must be put back before the test ends.
    TServices saved = Services();
    Services().Vouchers.OpenVoucherWindow = [&](int kind, int id, QChar load, QChar, QChar) {
        EXPECT_EQ(kind, 1000);
        EXPECT_EQ(load, u'B');
        opened.append(id);
        return 0;
    };
    // Row 2 is tried first; the list ending with exactly one id shows that this click opened
    // nothing.
    window.MainGrid->SetRow(2);
    window.tbEditClick();
    window.MainGrid->SetRow(1);
    window.tbEditClick();
    Services() = saved;
    EXPECT_EQ(opened, QList<int>{int(draft)});
}

TEST_F(DraftsTest, BatchPostingMakesTheSelectedDraftsVouchersUpToFifty)
{
    Draft(DateOf(1, 5));
    Draft(DateOf(1, 6));
    TBrowscwWindow window;
    Open(window);
    Select(window, 2, 6);  // starts on a draft's second line
    window.tbJobClick();
    EXPECT_EQ(Drafts(), 2);

    Select(window, 1, 6);
    ScopedResponder modal;
    // The answers are used in order: yes to the question, then OK to the closing message, which is
    // the last one shown.
    modal.AnswerSystemMessage(IDYES).AnswerSystemMessage(IDOK);
    window.tbJobClick();
    EXPECT_EQ(modal.Shown().last().Text, "草稿单据已全部过账并删除, 请确认退出!");
    EXPECT_EQ(Drafts(), 0);
    // Draft = 2 marks finished vouchers: two sources from Draft() plus the two made from the
    // drafts give 4.
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAHR WHERE Draft = 2").toInt(), 4);
}

TEST_F(DraftsTest, MoreThanFiftyDraftsAreRefusedAndDeletionAsksFirst)
{
    const qint64 source = SaveCash(DateOf(1, 5), 1);
    for (int i = 0; i < 51; ++i)
        Ledger(TServerFixture::kAdminId).CopyToDrafts(source);
    TBrowscwWindow window;
    Open(window);
    // 51 drafts of two lines each fill rows 1 to 102, one draft over the limit.
    Select(window, 1, 102);
    {
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDOK);
        window.tbJobClick();
        EXPECT_EQ(modal.Shown().last().Text, "批量过账一次最多可以操作50张草稿, 请重新选择!");
    }
    EXPECT_EQ(Drafts(), 51);
    Select(window, 1, 4);
    ScopedResponder modal;
    modal.AnswerSystemMessage(IDYES);
    window.tbDelClick();
    EXPECT_EQ(Drafts(), 49);
    // Rows 1 to 4 held two drafts, so 49 remain: 49 x 2 lines plus the heading make 99 rows.
    EXPECT_EQ(window.MainGrid->RowCount(), 99);
}

}  // namespace
