// The asset operations list against the server: the depreciation mode's rows, marks and amounts,
// the manual amount, a run with its voucher and its reversal through the dialog; the additions'
// list with its delete command, the decrease card with its voucher; the workload entry and the
// two reports over a run.
#include "AssetWindowTest.h"
#include "support/ModalResponder.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "fixedassets/FixAdd.h"
#include "server/ledger/FixedAssets.h"
#include "fixedassets/FixDecEdit.h"
#include "fixedassets/FixedAssetServerCalls.h"
#include "fixedassets/FixInput.h"
#include "fixedassets/FixReport.h"
#include "fixedassets/FixedAssetsDeliberateDepreciation.h"
#include "fixedassets/Fw_fixWork.h"
#include "shell/EditInputBox.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Runs the asset windows over a set with three opening cards and checks both their grids and the
// tables behind them. SetUp writes the cards and moves the set to period 3, and List opens the
// operations list in a given mode. The tests then call the windows' command handlers, with the
// answers to dialogs queued in a ScopedResponder first. Several tests begin with a depreciation
// run, because the decrease and the reports build on its lines. The constants here are columns of
// the list's grid.
enum { colMark = 1, colCode = 2, colAmount = 12 };

class FixAddTest : public AssetWindowTest {
protected:
    void SetUp() override
    {
        AssetWindowTest::SetUp();
        // The tests use fixed dates, so the calendar is set to 2024: period 3 is then March.
        SetCalendarPeriods(2024);
        SeedBasicItems();
        // The type 1 sets this mode apart from the purchase mode, which is written with 0; the
        // decrease card takes its mode from here.
        Sale = Item("A", "出售", 1);
        // Straight line over 60 months: 12000 / 60 gives the 200 a month that the tests expect.
        Lathe = Card("F001", 12000, kStraight, 60);
        // Written with depreciation switched off, so the depreciation list leaves it out while the
        // opening list still shows it.
        Idle = Card("F002", 5000, kStraight, 60, false);
        // For the workload method the last figure is the total work, not months: 90000 / 100000 is
        // 0.9 for a unit of work.
        Truck = Card("F003", 90000, QStringLiteral("工作量法"), 100000);
        // Written after the opening cards. The additions' test sets INIOVER back to 0 to get the
        // opening entry with its commands.
        Fixture.WriteSetValue("INIOVER", "1");
        Fixture.WriteSetValue("period", "3");
    }

    // An opening card, written as the opening entry's card writes it.
    int Card(const char* code, double cost, const QString& method, int months, bool depreciated = true)
    {
        // This Card hides the one of the base class, which fixes the method and the depreciation
        // flag; here both come from the caller.
        return ReturnValue(CallProcedure(
            *DataModule1->GetServer(), "AAAABKD",
            {{"@szType", "A"}, {"@BillID", 0}, {"@CodeName", code}, {"@Date", QDateTime(QDate(2023, 12, 5), QTime())},
             {"@LongName", QStringLiteral("资产") + code}, {"@FixTypeID", Category}, {"@Stand", ""},
             {"@DepartmentID", 1}, {"@Addminus", Purchase}, {"@StateID", InUse}, {"@OriTotal", cost}, {"@Hisdep", 0},
             {"@Netvalue", cost}, {"@Pvalrate", 0}, {"@Pvalue", 0}, {"@Deptype", method}, {"@Pmonth", months},
             {"@Amonth", 0}, {"@Depatypeid", Account("560205")}, {"@period", 0}, {"@acountcode", 0},
             {"@isStart", 0}, {"@DoFixDep", depreciated ? 1 : 0}}));
    }

    std::unique_ptr<TfrmFixAdd> List(QChar mode)
    {
        auto list = std::make_unique<TfrmFixAdd>(nullptr, false);
        // The mode must be set before InitFixAddList, which builds the title and the rows from it.
        list->Mode = mode;
        list->InitFixAddList();
        return list;
    }
    int RowOf(TfrmFixAdd& list, const char* code)
    {
        // Row 0 is the header, so the search starts at 1 and 0 can mean that the code was not
        // found. The limit is the list's own count of assets, as the grid is padded with blank
        // rows.
        for (int row = 1; row <= list.RowCount; ++row)
            if (list.MainGrid->Cells(colCode, row) == QLatin1String(code))
                return row;
        return 0;
    }

    static inline const QString kStraight = QStringLiteral("平均年限法");
    int Sale = 0, Lathe = 0, Idle = 0, Truck = 0;
};

TEST_F(FixAddTest, ARunDepreciatesTheTickedRowsAndTheReversalTakesItBack)
{
    // The login date serves as the depreciation date, so it has to lie in the current period.
    Module->LoginDate = QDate(2024, 3, 31);
    auto list = List(u'Z');
    EXPECT_EQ(list->windowTitle(), QStringLiteral("固定资产计提折旧"));
    ASSERT_EQ(list->RowCount, 2);  // the card that takes no depreciation is not listed
    // The grid keeps 20 rows although two assets are listed; RowCount of the list counts the
    // assets alone.
    EXPECT_EQ(list->MainGrid->RowCount(), 20);
    const int lathe = RowOf(*list, "F001"), truck = RowOf(*list, "F003");
    // Nothing has been depreciated yet and there is no residual value, so the amount is 12000 /
    // 60.
    EXPECT_EQ(list->MainGrid->Cells(colAmount, lathe), "200");
    EXPECT_EQ(list->MainGrid->Cells(colMark, lathe), QStringLiteral("√"));
    // A workload card without a workload shows no amount and no mark, and is ticked all the same.
    EXPECT_EQ(list->MainGrid->Cells(colAmount, truck), "");
    EXPECT_EQ(list->MainGrid->Cells(colMark, truck), QStringLiteral("√"));
    // The Delete key deletes nothing in this mode.
    int key = Qt::Key_Delete;
    // No answer is prepared for this call, as the key must not even raise a question.
    list->MainGridKeyDown(key, {});

    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        list->tbCheckClick();
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Text, QStringLiteral("本期已成功进行了固定资产计提折旧！"));
    }
    // Both rows were ticked, yet only the lathe has a line: the truck has no workload and so no
    // amount to depreciate.
    EXPECT_EQ(Value("SELECT group_concat(FixCode || ':' || SumTo || ':' || draft) FROM AAAAAIC").toString(),
              QString::number(Lathe) + ":200.0:2");
    EXPECT_EQ(Value("SELECT Hisdep FROM AAAAAID WHERE BillID = ?", {Lathe}).toDouble(), 200);
    // The row is looked up again because the list may have been rebuilt by the run.
    EXPECT_EQ(list->MainGrid->Cells(colMark, RowOf(*list, "F001")), QStringLiteral("折"));
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAHR WHERE ModeNo = 2").toInt(), 1);

    // The second run of the period finds nothing to do.
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        // Ticking all rows does not help: the lathe is already done and the truck still has no
        // amount.
        list->tbAllClick();
        list->tbCheckClick();
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Text, QStringLiteral("您没有选择固定资产或没有一条固定资产需折旧！"));
    }

    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixedAssetsDeliberateDepreciation>([](TfrmFixedAssetsDeliberateDepreciation& d) {
            d.BitBtn4->click();
        });
        // Two messages follow the dialog, so both answers are queued beforehand. The dialog itself
        // is recorded as well, which makes three entries.
        modal.AnswerMessage("myok").AnswerMessage("myok");
        list->tbNoCheckClick();
        ASSERT_EQ(modal.Shown().size(), 3);
        EXPECT_EQ(modal.Shown()[2].Text, QStringLiteral("恭喜您，本期已经成功地进行了反计提折旧！"));
    }
    // The reversal has to undo all that the run wrote: its line, its voucher and the 200 added to
    // the card's depreciation.
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAIC").toInt(), 0);
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAHR WHERE ModeNo = 2").toInt(), 0);
    EXPECT_EQ(Value("SELECT Hisdep FROM AAAAAID WHERE BillID = ?", {Lathe}).toDouble(), 0);
    EXPECT_EQ(list->MainGrid->Cells(colMark, RowOf(*list, "F001")), QString());
}

TEST_F(FixAddTest, TheRunStopsOutsideThePeriodAndTheManualAmountKeepsItsLimit)
{
    auto list = List(u'Z');
    const int lathe = RowOf(*list, "F001");
    // The manual amount applies to the current row, so the lathe is selected first.
    list->MainGrid->SetRow(lathe);
    // Zero, a negative figure, text and one cent above the cost of 12000. The cost itself is
    // accepted below, so the limit is inclusive.
    for (const char* refused : {"0", "-5", "abc", "12000.01"}) {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmEditInputBox>([&](TfrmEditInputBox& box) {
            box.Edit1->setText(QString::fromLatin1(refused));
            box.ok_button->click();
        });
        modal.AnswerMessage("myok");
        list->tbEditClick();
        // The responder is new for each figure, so the count covers one attempt: the input box and
        // the refusal.
        EXPECT_EQ(modal.Shown().size(), 2) << refused;
        // A refused figure must leave the computed amount in place.
        EXPECT_EQ(list->MainGrid->Cells(colAmount, lathe), "200") << refused;
    }
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmEditInputBox>([](TfrmEditInputBox& box) {
            box.Edit1->setText("12000");
            box.ok_button->click();
        });
        list->tbEditClick();
    }
    EXPECT_EQ(list->MainGrid->Cells(colAmount, lathe), "12000");

    // The login date of 2024-03-15 lies in period 3; one of April does not.
    Module->LoginDate = QDate(2024, 4, 1);
    {
        ScopedResponder modal;
        modal.AnswerSystemMessage(1);
        list->tbCheckClick();
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Text, QStringLiteral("折旧日期必须在本会计期间内。"));
    }
    // Neither count can be negative, so a sum of 0 means that the stopped run left neither stored
    // nor pending lines.
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAIC").toInt() + TFixedAssets::PendingLines(Fixture.OpenAccountSet()->Handle()),
              0);
}

TEST_F(FixAddTest, ADecreaseWithItsVoucherAndItsDeletion)
{
    Module->LoginDate = QDate(2024, 3, 31);
    {
        // The run comes first so that the lathe has been depreciated in the period in which it is
        // sold.
        auto run = List(u'Z');
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        run->tbCheckClick();
    }
    auto list = List(u'D');
    EXPECT_EQ(list->windowTitle(), QStringLiteral("固定资产减少"));
    EXPECT_TRUE(list->tbDate->isVisible());
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixDecEdit>([&](TfrmFixDecEdit& card) {
            EXPECT_TRUE(card.bbVoucher->isVisible());
            // The asset added in the period would be refused; this one was depreciated in it.
            EXPECT_TRUE(card.AssetEligible(Lathe));
            // The id and the boxes are set by hand, in place of the picker, so they have to agree
            // with each other.
            card.AssetID = Lathe;
            card.etUserCode->setText("F001");
            card.etName->setText(QStringLiteral("资产F001"));
            card.ModeID = Sale;
            card.dtAddminu->setText(QStringLiteral("出售"));
            card.dtComment->setText(QStringLiteral("旧设备出售"));
            card.dtpDate->setDate(QDate(2024, 3, 20));
            card.bbYes->click();
        });
        list->tbAddClick();
    }
    // Fatal, because the next check reads row 1.
    ASSERT_EQ(list->RowCount, 1);
    EXPECT_EQ(list->MainGrid->Rows(1).mid(0, 6),
              QStringList({"1", "F001", QStringLiteral("资产F001"), QStringLiteral("出售"), "2024-03-20",
                           QStringLiteral("旧设备出售")}));
    // A sold asset keeps its card and is only flagged, which lets the deletion below bring it
    // back.
    EXPECT_EQ(Value("SELECT Deleted FROM AAAAAID WHERE BillID = ?", {Lathe}).toInt(), 1);
    // One voucher from the run and one from the decrease.
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAHR WHERE ModeNo = 2 AND Draft = 2").toInt(), 2);

    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        int key = Qt::Key_Delete;
        // In this mode the key does delete the current row, after a question answered here with
        // myok.
        list->MainGridKeyDown(key, {});
    }
    EXPECT_EQ(list->RowCount, 0);
    EXPECT_EQ(Value("SELECT Deleted FROM AAAAAID WHERE BillID = ?", {Lathe}).toInt(), 0);
    // Only the voucher of the decrease goes; that of the run stays.
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAHR WHERE ModeNo = 2").toInt(), 1);
}

TEST_F(FixAddTest, AGivenUpDecreaseLeavesNoVoucher)
{
    Module->LoginDate = QDate(2024, 3, 31);
    {
        auto run = List(u'Z');
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        run->tbCheckClick();
    }
    // The card is used without being shown, so its handlers are called directly. Prepare comes
    // first, with 0 for a new decrease.
    TfrmFixDecEdit card;
    card.Prepare(0, false);
    card.AssetID = Lathe;
    card.etUserCode->setText("F001");
    card.ModeID = Idle;  // not a decrease mode: the server refuses the save after the voucher
    card.dtAddminu->setText(QStringLiteral("在用"));
    card.dtpDate->setDate(QDate(2024, 3, 20));
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        card.bbYesClick();
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Text, QStringLiteral("数据库修改失败！"));
    }
    // The failed save leaves the voucher and its number with the card, so that cancelling can find
    // it.
    EXPECT_GT(card.VoucherID, 0);
    card.bbCancelClick();
    // The number is cleared together with the voucher, so the card does not keep pointing at a
    // voucher that is gone.
    EXPECT_EQ(card.VoucherID, 0);
    EXPECT_EQ(Value("SELECT count(*) FROM AAAAAHR WHERE ModeNo = 2").toInt(), 1);  // the run's alone
}

TEST_F(FixAddTest, TheAdditionsListDeletesOnlyWhatHasNoDepreciation)
{
    // Back to the state before the set is started, where the opening entry still offers its
    // commands.
    Fixture.WriteSetValue("INIOVER", "0");
    auto opening = std::make_unique<TfrmFixAdd>(nullptr, false);
    // Not opened through List, because Opening has to be set as well before the list is built.
    opening->Mode = u'A';
    opening->Opening = true;
    opening->InitFixAddList();
    EXPECT_EQ(opening->windowTitle(), QStringLiteral("固定资产期初录入"));
    // All three cards, including the one without depreciation that the depreciation list leaves
    // out.
    ASSERT_EQ(opening->RowCount, 3);
    EXPECT_EQ(opening->MainGrid->Rows(1).mid(0, 9),
              QStringList({"1", "F001", QStringLiteral("资产F001"), "", "2023-12-05", "60", "12000", "0", "0"}));
    opening->MainGrid->SetRow(1);
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        opening->tbDelClick();
    }
    EXPECT_EQ(opening->RowCount, 2);
    // The rows below the deleted one move up and are numbered again: F002 was second and is now 1.
    // The row that became free must be blank.
    EXPECT_EQ(opening->MainGrid->Rows(1).mid(0, 2), QStringList({"1", "F002"}));
    EXPECT_EQ(opening->MainGrid->Cells(0, 3), "");

    Fixture.WriteSetValue("INIOVER", "1");
    auto started = std::make_unique<TfrmFixAdd>(nullptr, false);
    started->Mode = u'A';
    started->Opening = true;
    started->InitFixAddList();
    // Once the set is started the same list can be looked at, but it no longer offers to add
    // cards.
    EXPECT_FALSE(started->tbAdd->isVisible());
    EXPECT_TRUE(started->tbQuerySee->isVisible());
}

TEST_F(FixAddTest, WorkloadsAreCheckedAsTheirCellIsLeftAndTheRunTakesThem)
{
    Module->LoginDate = QDate(2024, 3, 31);
    TFw_fixWork work(nullptr, false);
    // Fatal, as the checks below need the loaded rows.
    ASSERT_TRUE(work.OpenAndLoad());
    EXPECT_EQ(work.MainGrid->RowCount(), 18);
    // Only the truck uses the workload method, so it is the single asset offered here.
    EXPECT_EQ(work.MainGrid->Rows(1).mid(0, 5), QStringList({"1", "F003", QStringLiteral("资产F003"), "100000", "0"}));
    // The call stands for moving to column 5 of row 1. Moving to another cell later is what makes
    // the window check the figure left behind.
    work.MainGridSelectCell(5, 1);
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        work.MainGrid->SetCells(5, 1, "0.5");
        work.MainGridSelectCell(1, 1);
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Text, QStringLiteral("请录入正确的本期工作量！"));
    }
    // The refused figure is emptied, so it cannot be saved by mistake.
    EXPECT_EQ(work.MainGrid->Cells(5, 1), "");
    work.MainGridSelectCell(5, 1);
    work.MainGrid->SetCells(5, 1, "300.7");
    work.MainGridSelectCell(1, 1);
    // A valid figure is cut and not rounded: 300.7 becomes 300.
    EXPECT_EQ(work.MainGrid->Cells(5, 1), "300");
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        EXPECT_TRUE(work.tbSaveClick());
        EXPECT_EQ(modal.Shown()[0].Text, QStringLiteral("保存数据成功，请继续！"));
    }
    EXPECT_EQ(Value("SELECT Quantity FROM AAAAAIF WHERE FixCode = ?", {Truck}).toDouble(), 300);

    // The list is opened after the save, so that it is built with the stored workload.
    auto list = List(u'Z');
    // 90000 / 100000 gives 0.9 for a unit, and 300 units make 270.
    EXPECT_EQ(list->MainGrid->Cells(colAmount, RowOf(*list, "F003")), "270");
    {
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        list->tbCheckClick();
    }
    // For this method Amonth adds up work done, not months, so the run raises it by 300.
    EXPECT_EQ(Value("SELECT Amonth FROM AAAAAID WHERE BillID = ?", {Truck}).toInt(), 300);
    // Once depreciated, the period's workload is locked on the server too.
    EXPECT_EQ(FixedAssetServer::SaveAssetWorkload(*DataModule1->GetServer(), Truck, 200, "3"), -1);
    {
        ScopedResponder modal;
        modal.AnswerMessage("mycancel");
        work.close();
        EXPECT_EQ(modal.Shown()[0].Text, QStringLiteral("您要保存当前已修改数据吗？"));
    }
}

TEST_F(FixAddTest, TheReportsSumTheRunsLinesAndWorkloads)
{
    Module->LoginDate = QDate(2024, 3, 31);
    // Stored through the server call without the window, and before the run, which otherwise would
    // have no amount for the truck.
    FixedAssetServer::SaveAssetWorkload(*DataModule1->GetServer(), Truck, 300, "3");
    {
        auto run = List(u'Z');
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        run->tbCheckClick();
    }
    TfrmFixReport table(nullptr, false);
    table.Kind = u'D';
    // Kind must be set before the grid is built, as the columns depend on the report.
    table.BuildGrid();
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixInput>([](TfrmFixInput& input) {
            // This report covers a single period, so the choice of a second one is hidden.
            EXPECT_FALSE(input.cbxNum2->isVisible());
            input.bbOk->click();
        });
        EXPECT_TRUE(table.tbQueryClick());
    }
    EXPECT_EQ(table.pnlMonth->text(), "3");
    // The opening of the year is the card's figure less the year's lines, the total the card's own.
    EXPECT_EQ(table.MainGrid->Rows(1), QStringList({"1", "F001", QStringLiteral("资产F001"), "60", "12000", "0", "0",
                                                    "200", "200", "200"}));
    // Row 3 follows the two assets. Its sums are 60 + 100000 = 100060, 12000 + 90000 = 102000 and
    // 200 + 270 = 470. The comparison starts at the third cell.
    EXPECT_EQ(table.MainGrid->Rows(3).mid(2), QStringList({QStringLiteral("合计"), "100060", "102000", "0", "", "470",
                                                          "470", "470"}));

    TfrmFixReport workloads(nullptr, false);
    workloads.Kind = u'L';
    workloads.BuildGrid();
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmFixInput>([](TfrmFixInput& input) {
            // The first entry starts the range at period 1; the end stays at the current period,
            // which gives 1 to 3.
            input.cbxNum->setCurrentIndex(0);
            input.bbOk->click();
        });
        workloads.tbQueryClick();
    }
    EXPECT_EQ(workloads.pnlMonth->text(), QStringLiteral("1 至 3"));
    EXPECT_EQ(workloads.MainGrid->Rows(1), QStringList({"1", "3", "F003", QStringLiteral("资产F003"), "100000", "300",
                                                        "300"}));
    // With one workload line the totals row is row 2 and repeats its 300.
    EXPECT_EQ(workloads.MainGrid->Cells(5, 2), "300");
    // A period without lines gives the empty report with its totals row.
    workloads.Fill(1, 1, {});
    workloads.AddTotalsRow();
    // With no lines the totals row moves up to row 1, directly below the header.
    EXPECT_EQ(workloads.MainGrid->Cells(2, 1), QStringLiteral("合计"));
    EXPECT_EQ(workloads.MainGrid->RowCount(), 21);
}

}  // namespace
