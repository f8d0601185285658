// The chart's opening figures against the server: the grid as loaded, editing one account
// through its dialog, the refusals, and the trial balance agreeing with the server's opening
// check to the fen.
#include "SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "setup/InitialAccountDataInput.h"
#include "setup/InitialAccountDataInputInfo.h"
#include "setup/InitialAccountDataShowInfo.h"
#include "shell/ConfigSwitches.h"
#include "shell/core/Conversions.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Each test writes its figures with Seed before calling Open, because the assertions read the grid
// as it was filled when the window started.
class InitialAccountDataInputTest : public SetupTest {
protected:
    std::unique_ptr<TfrmInitialAccountDataInput> Open()
    {
        auto window = std::make_unique<TfrmInitialAccountDataInput>();
        window->Start(331);
        return window;
    }
    // Seed overwrites all four figures of the account, so the defaulted zeros also clear whatever
    // an earlier pass of a loop left there.
    void Seed(const QString& code, double debitTtl, double lendTtl, double debit = 0, double lend = 0)
    {
        Sql("UPDATE AAAAAGE SET DebitTTL00 = ?, LendTTL00 = ?, Debit00 = ?, Lend00 = ? WHERE CodeName = ?",
            {debitTtl, lendTtl, debit, lend, code});
    }
    // The search starts at row 1 because row 0 is the heading. A code that is not in the grid
    // gives -1.
    static int RowOf(TfrmInitialAccountDataInput& w, const QString& code)
    {
        for (int row = 1; row < w.MainGrid->RowCount(); ++row)
            if (w.MainGrid->Cells(1, row) == code)
                return row;
        return -1;
    }
    // The difference the trial balance dialog shows for the opening figures.
    QString TrialBalanceDifference(TfrmInitialAccountDataInput& w, ScopedResponder& modal)
    {
        QString difference;
        modal.OnDialogOf<TFrmBeginData3>([&](TFrmBeginData3& d) {
            difference = d.OpeningLabels[6]->text();
            d.btnCancel->click();
        });
        w.tbCompare->trigger();
        return difference;
    }
};

TEST_F(InitialAccountDataInputTest, GridShowsYearStartAndOpeningInTheAccountsDirection)
{
    // Both accounts get the same figures so that only their direction differs. The opening is 100
    // - 0 = 100, and the year start takes the movements back out: 100 - 30 + 10 = 80. A credit
    // account such as 2001 shows both with the sign turned, -100 and -80.
    Seed("1001", 100, 0, 30, 10);
    Seed("2001", 100, 0, 30, 10);
    auto w = Open();
    // The grid has the heading and one further row beyond the loaded records.
    EXPECT_EQ(w->MainGrid->RowCount(), int(w->Records.size()) + 2);
    const int cash = RowOf(*w, "1001"), loan = RowOf(*w, "2001"), other = RowOf(*w, "1012");
    ASSERT_GT(cash, 0);
    EXPECT_EQ(w->MainGrid->Cells(10, cash), RoundByKind(3, 100));
    EXPECT_EQ(w->MainGrid->Cells(4, cash), RoundByKind(3, 80));
    EXPECT_EQ(w->MainGrid->Cells(10, loan), RoundByKind(3, -100));
    EXPECT_EQ(w->MainGrid->Cells(4, loan), RoundByKind(3, -80));
    EXPECT_TRUE(w->MainGrid->Cells(0, other).endsWith(" ↓"));
    EXPECT_EQ(w->MainGrid->Cells(10, other), "");  // zero figures are blank
    // Without foreign currency the foreign columns are not shown.
    EXPECT_TRUE(w->MainGrid->GridCols()->Items(5)->IsSystemID);
    EXPECT_FALSE(w->MainGrid->GridCols()->Items(4)->IsSystemID);
    EXPECT_EQ(w->MainGrid->GridCols()->Items(4)->Caption(), "年初余额");
}

TEST_F(InitialAccountDataInputTest, EditingWritesThroughTheServerAndClassesAreRefused)
{
    auto w = Open();
    const int classRow = RowOf(*w, "1012");
    // The handlers act on the current row, so it is set before each of them is called.
    w->MainGrid->SetRow(classRow);
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        w->MainGridDblClick();
        EXPECT_EQ(modal.Shown().last().Text, "分类科目不能修改期初值，请重新选择科目！");
    }
    // 101201 is a detail account below class 1012, so unlike its class it opens the edit dialog.
    w->MainGrid->SetRow(RowOf(*w, "101201"));
    {
        ScopedResponder modal;
        modal.OnDialogOf<TFrmBeginData2>([](TFrmBeginData2& d) {
            EXPECT_EQ(d.grpBegin->title(), "期初余额（余额方向：借）");
            EXPECT_FALSE(d.DlAll_Edit->isEnabled());
            d.Begin_Edit->setText("1250.50");
            d.Debit_Edit->setText("不是数字");  // read as 0
            d.btnOK->click();
        });
        int key = Qt::Key_Return;
        w->MainGridKeyDown(key, Qt::NoModifier);
    }
    // The figure was entered for 101201 but is read from the row of 1012, which shows that the
    // class follows its detail account.
    EXPECT_EQ(w->MainGrid->Cells(10, RowOf(*w, "1012")), RoundByKind(3, 1250.5));
    EXPECT_EQ(Value("SELECT Debit00 FROM AAAAAGE WHERE CodeName = '101201'").toDouble(), 0);

    // Once the books are opened the server refuses and the dialog stays open.
    Fixture.WriteSetValue("INIOVER", "1");
    w->MainGrid->SetRow(RowOf(*w, "101201"));
    {
        ScopedResponder modal;
        modal.OnDialogOf<TFrmBeginData2>([](TFrmBeginData2& d) {
            d.Begin_Edit->setText("9");
            // The refusal message appears while the edit dialog is still open, so it gets a
            // responder of its own. The dialog survives the refusal and must be cancelled, or the
            // modal call would not return.
            ScopedResponder inner;
            inner.AnswerMessage("myok");
            d.btnOK->click();
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(inner.Shown().last().Text, "已经开账，不能进行修改！");
            d.btnCancel->click();
        });
        w->tbEdit->trigger();
    }
    // The 9 typed after opening did not reach the table.
    EXPECT_EQ(Value("SELECT DebitTTL00 FROM AAAAAGE WHERE CodeName = '101201'").toDouble(), 1250.5);
}

TEST_F(InitialAccountDataInputTest, TrialBalanceAgreesWithTheServersOpeningCheck)
{
    // Income accounts count only in the year's movements; a fen apart is not balanced.
    const struct {
        double capital;
        bool balanced;
    } cases[] = {{1000.10, true}, {1000.09, false}, {1000.11, false}};
    // The debit side is 700.05 + 300.05 = 1000.10, so only a capital of 1000.10 balances. The 15
    // on 5001 is a movement with no opening balance and must not change the difference.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capital);
        Seed("1001", 700.05, 0);
        Seed("101201", 300.05, 0, 20, 5);
        Seed("3001", 0, c.capital);
        Seed("5001", 0, 0, 0, 15);
        auto w = Open();
        ScopedResponder modal;
        const QString difference = TrialBalanceDifference(*w, modal);
        const double shown = StrToFloatSafe(3, difference.mid(QStringLiteral("差额合计：").size()));
        EXPECT_EQ(shown == 0, c.balanced) << difference.toStdString();
        // The expected value is rounded first because a double subtraction such as 1000.10 -
        // 1000.09 does not give exactly 0.01. The sign counts too: a capital of 1000.11 must show
        // -0.01.
        EXPECT_EQ(shown, StrToFloatSafe(3, RoundByKind(3, 1000.10 - c.capital)));
        // The server's check: opening is refused exactly when the window shows a difference.
        QVariantList sent = {1, 0};
        // The server puts its status into the second element, where 0 means that it accepted the
        // opening.
        DataModule1->GetServer()->Call(5056, sent);
        EXPECT_EQ(sent[1].toInt() == 0, c.balanced);
        if (c.balanced) {
            // Only an accepted opening is followed by this second call, with 0 in first place,
            // before the next case seeds its figures.
            sent = {0, 0};
            DataModule1->GetServer()->Call(5056, sent);
        }
    }
}

}  // namespace
