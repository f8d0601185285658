// The opening rows by auxiliary item and the opening check against the business data, from the
// chart's opening-figures window against the server: the rows' columns, adding, refusing and
// deleting rows with the account following their sum, and the fixed-asset figures pulled in.
#include "SetupFixture.h"
#include "server/schema/WriteGuards.h"
#include "support/ModalResponder.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "setup/InitialAccountDataCheck.h"
#include "setup/InitialAccountDataEditInfo.h"
#include "setup/InitialAccountDataInput.h"
#include "setup/InitialAccountSubjectInput.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace {

// The chart window is a member so that a test can open a second window from it and afterwards read
// the chart's own grid to see whether the totals followed.
class InitialAccountSubjectInputTest : public SetupTest {
protected:
    // Account 1403 is switched to departments and quantities, and two departments are added,
    // before the chart starts, so the window loads with these settings in place.
    void SetUp() override
    {
        SetupTest::SetUp();
        Sql("UPDATE AAAAAGE SET CheckDep = 1, CheckQty = 1 WHERE CodeName = '1403'");
        Sql("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeIndex) VALUES"
            " ('00001', '00000', '01', '一车间', 1), ('00002', '00000', '02', '二车间', 1)");
        Chart = std::make_unique<TfrmInitialAccountDataInput>();
        Chart->Start(331);
    }
    // Returns -1 when the code has no row; row 0 is the heading and is skipped.
    int RowOf(const QString& code) const
    {
        for (int row = 1; row < Chart->MainGrid->RowCount(); ++row)
            if (Chart->MainGrid->Cells(1, row) == code)
                return row;
        return -1;
    }
    // Opens the rows of 原材料 from the chart window and acts on them.
    void OnRows(std::function<void(TFrmBeginData_InputD&)> act)
    {
        Chart->MainGrid->SetRow(RowOf("1403"));
        ScopedResponder modal;
        modal.OnDialogOf<TFrmBeginData_InputD>([&](TFrmBeginData_InputD& w) {
            act(w);
            if (w.isVisible())
                w.tbSelect->trigger();
        });
        Chart->MainGridDblClick();
    }
    // Saves a row of the window through its dialog: a department, the quantity and the opening.
    static void SaveRow(TFrmBeginData_InputD& w, int gridRow, const QString& department, const QString& quantity,
                        const QString& opening)
    {
        w.MainGrid->SetRow(gridRow);
        ScopedResponder modal;
        modal.OnDialogOf<TFrmBeginData5>([&](TFrmBeginData5& d) {
            d.Row.ItemIDs[0] = department;
            d.BeginQty_Edit->setText(quantity);
            d.Begin_Edit->setText(opening);
            d.btnOK->click();
            EXPECT_FALSE(d.isVisible());
        });
        w.MainGridDblClick();
    }
    std::unique_ptr<TfrmInitialAccountDataInput> Chart;
};

TEST_F(InitialAccountSubjectInputTest, RowsByItemAddUpToTheAccount)
{
    OnRows([&](TFrmBeginData_InputD& w) {
        // Department and quantity columns; with foreign currency off five amount columns show.
        ASSERT_EQ(w.MainGrid->ColCount(), 13);
        EXPECT_EQ(w.MainGrid->GridCols()->Items(1)->Caption(), "部门名称");
        EXPECT_EQ(w.MainGrid->GridCols()->Items(2)->Caption(), "期初数量");
        int shown = 0;
        // Columns 3 to 12 are the ten amount columns, and IsSystemID marks the hidden ones. With
        // the row heading, the department and the quantity they make up the 13 columns.
        for (int c = 3; c < 13; ++c)
            shown += w.MainGrid->GridCols()->Items(c)->IsSystemID ? 0 : 1;
        EXPECT_EQ(shown, 5);
        // No rows exist yet, but the grid is filled up with blank ones, which is what lets SaveRow
        // double-click row 1 to add the first record.
        EXPECT_EQ(w.MainGrid->RowCount(), 18);
        EXPECT_EQ(w.lblHint->text(), "（科目全名：原材料）");

        SaveRow(w, 1, "00001", "5", "1000.50");
        SaveRow(w, 2, "00002", "0", "200");
        ASSERT_EQ(w.Rows.size(), 2u);
        EXPECT_EQ(w.MainGrid->Cells(1, 1), "一车间");
        EXPECT_EQ(w.MainGrid->Cells(5, 1), RoundByKind(3, 1000.5));
    });
    // The account carries the sum of its rows: 1000.50 + 200 = 1200.50.
    EXPECT_EQ(Chart->MainGrid->Cells(10, RowOf("1403")), RoundByKind(3, 1200.5));
    EXPECT_EQ(Value("SELECT Quantity FROM AAAAAGP").toDouble(), 5);
}

TEST_F(InitialAccountSubjectInputTest, BadRowsAreRefusedAndTheDialogStaysOpen)
{
    OnRows([&](TFrmBeginData_InputD& w) {
        // This accepted row is what the last case collides with, since it uses department 00001
        // again.
        SaveRow(w, 1, "00001", "1", "10");
        // Each case breaks one rule. The first three name the unused department 00002, so neither
        // the missing department nor the duplicate can be the reason for their refusal.
        const struct {
            const char* department;
            const char* quantity;
            const char* opening;
            const char* message;
        } cases[] = {
            {"00002", "5", "0", "您录入的期初有数量，但没有余额，请重新输入！"},
            {"00002", "", "abc", "您录入的期初余额不正确，请重新输入！"},
            {"00002", "", "", "该科目的期初值不能全部为0，请重新输入！"},
            {"", "", "10", "    该科目有核算部门的辅助指标，因此\r公司部门不能为空值，请您重新输入！"},
            {"00001", "", "10", "该辅助核算项目的期初数据已经存在，请修改原有的数据！"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.message);
            // Row 2 is the first blank row as long as only one record exists, so each case is an
            // attempt to add. The cancel at the end leaves the same state for the next case.
            w.MainGrid->SetRow(2);
            ScopedResponder modal;
            modal.OnDialogOf<TFrmBeginData5>([&](TFrmBeginData5& d) {
                d.Row.ItemIDs[0] = QString::fromUtf8(c.department);
                d.BeginQty_Edit->setText(c.quantity);
                d.Begin_Edit->setText(c.opening);
                ScopedResponder inner;
                inner.AnswerMessage("myok");
                d.btnOK->click();
                EXPECT_TRUE(d.isVisible());
                ASSERT_FALSE(inner.Shown().isEmpty());
                // The server's reason comes through InsertLineBreaks.
                auto bare = [](QString text) { return text.remove(' ').remove('\r').remove('\n'); };
                // Spaces and line breaks are removed from both texts, so the comparison does not
                // depend on where the message was wrapped.
                EXPECT_EQ(bare(inner.Shown().last().Text), bare(QString::fromUtf8(c.message)));
                d.btnCancel->click();
            });
            w.MainGridDblClick();
        }
        EXPECT_EQ(w.Rows.size(), 1u);

        ScopedResponder modal;
        // Row 3 holds no record, so deleting it is refused outright, while row 1 asks for
        // confirmation first. The responder collects both messages, and last() picks the newest.
        w.MainGrid->SetRow(3);
        modal.AnswerMessage("myok");
        w.tbDel->trigger();
        EXPECT_EQ(modal.Shown().last().Text, "该行数据不能被删除！");
        w.MainGrid->SetRow(1);
        modal.AnswerMessage("myok");
        w.tbDel->trigger();
        EXPECT_EQ(modal.Shown().last().Text, "数据删除后不能恢复，请确认删除！");
        EXPECT_TRUE(w.Rows.empty());
    });
    // Deleting the only row brings the account back to zero, which the chart shows as a blank
    // cell.
    EXPECT_EQ(Chart->MainGrid->Cells(10, RowOf("1403")), "");

    // The flag is written between two openings of the rows window, so the second one starts with
    // the books already opened and offers no changes.
    Fixture.WriteSetValue("INIOVER", "1");
    OnRows([](TFrmBeginData_InputD& w) {
        EXPECT_FALSE(w.tbAdd->isEnabled());
        EXPECT_FALSE(w.tbEdit->isEnabled());
        EXPECT_FALSE(w.tbDel->isEnabled());
    });
}

TEST_F(InitialAccountSubjectInputTest, OpeningCheckPullsTheFixedAssetFigures)
{
    {
        // A card as the fixed-asset engine keeps it; only its writers may write the cards.
        const auto set = Fixture.OpenAccountSet();
        // The write permission is tied to the handle of this account set and lasts until the end
        // of the block. Being declared after set, it is destroyed before it, and both are gone
        // when the check window opens.
        const TLedgerWriting engine(set->Handle());
        set->Exec("INSERT INTO AAAAAID (CodeName, LongName, OriTotal, Hisdep, isStart, Deleted) VALUES"
                  " ('A1', '车床', 5000, 1200.5, 0, 0)");
    }
    // The expectations in act run inside the trigger call, while the dialog is open. The exit
    // click afterwards lets that call return.
    auto check = [&](std::function<void(TFrmBeginData4&)> act) {
        ScopedResponder modal;
        modal.OnDialogOf<TFrmBeginData4>([&](TFrmBeginData4& d) {
            act(d);
            d.btnExit->click();
        });
        Chart->tbCheck->trigger();
    };
    check([](TFrmBeginData4& d) {
        // The first edit of each pair shows the figure from the cards and the second the account's
        // opening. The card's 5000 and 1200.5 therefore stand against 0 until the two buttons copy
        // them over.
        EXPECT_EQ(d.Fix_Edit1->text(), RoundByKind(3, 5000));
        EXPECT_EQ(d.Hisp_Edit1->text(), RoundByKind(3, 1200.5));  // a credit balance shown positive
        EXPECT_EQ(d.Fix_Edit2->text(), RoundByKind(3, 0));
        EXPECT_EQ(d.Main_Grid->Cells(1, 1), "固定资产");
        EXPECT_EQ(d.Main_Grid->Cells(1, 2), "累计折旧");
        EXPECT_EQ(d.Main_Grid->Cells(1, 3), "");
        EXPECT_EQ(d.Main_Grid->RowCount(), 12);
        d.btnFixGet->click();
        d.btnHispGet->click();
        EXPECT_EQ(d.Fix_Edit2->text(), RoundByKind(3, 5000));
        EXPECT_EQ(d.Hisp_Edit2->text(), RoundByKind(3, 1200.5));
    });
    // The window reloads its figures after the check.
    EXPECT_EQ(Chart->MainGrid->Cells(10, RowOf("1601")), RoundByKind(3, 5000));

    // With departments required, the single total from the cards can no longer be stored on the
    // account itself, so the button only points the user to the module for entering the figures.
    Sql("UPDATE AAAAAGE SET CheckDep = 1 WHERE CodeName = '1601'");
    check([](TFrmBeginData4& d) {
        ScopedResponder inner;
        inner.AnswerMessage("myok");
        d.btnFixGet->click();
        EXPECT_TRUE(inner.Shown().last().Text.contains("请在“期初账务数据”模块中进行数据录入。"));
    });
    Fixture.WriteSetValue("INIOVER", "1");
    // After opening, the card figures are still displayed, but neither can be copied into the
    // accounts.
    check([](TFrmBeginData4& d) {
        EXPECT_FALSE(d.btnFixGet->isEnabled());
        EXPECT_FALSE(d.btnHispGet->isEnabled());
        EXPECT_EQ(d.Fix_Edit1->text(), RoundByKind(3, 5000));
    });
}

}  // namespace
