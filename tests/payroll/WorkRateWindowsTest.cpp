// The piece-rate windows against the server: work types and procedures added one after the
// other, the price box's keys, the record dialog's amount rule both ways and its period check,
// the record list's month and recompute, the templates in red when disabled with duplicates
// refused before anything is sent, and the batch entry's quantity rule and its save that goes on
// after a refused record without sending a saved one again.
#include "../setup/SetupFixture.h"
#include "support/ModalResponder.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "payroll/ESalaryPform.h"
#include "payroll/WorkOrderTemplate.h"
#include "payroll/WorkOrderTemplateQuery.h"
#include "payroll/LaborageWorkKind.h"
#include "payroll/LaborageWorkOrder.h"
#include "payroll/WorkProcedurePool.h"
#include "payroll/WorkRateServerCalls.h"
#include "shell/SelectDate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

namespace {

// Runs the piece-rate windows on a 2026 calendar with eight known employees. The helpers seed
// through the server calls and queue answers for the modal dialogs. The tests call the windows'
// own handlers and then compare both the grids and the tables.
class WorkRateWindowsTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        SetCalendarPeriods(2026);
        auto db = Fixture.OpenAccountSet();
        // Everything but the root goes, so that the ids 00101 to 00108 and their names are the
        // whole staff and the tests can build them from a number.
        db->Exec("DELETE FROM AAAAADG WHERE SelfID <> '00000'");
        for (int i = 1; i <= 8; ++i)
            db->Query("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID, deleted)"
                      " VALUES (?, '00000', ?, ?, 0, 1, ?, 0)",
                      {QString("0010%1").arg(i), QString("E%1").arg(i), QString("员工%1").arg(i), 100 + i});
    }
    AppServer& Server() { return *DataModule1->GetServer(); }
    int AddProcedure(const QString& type, const QString& name, double price)
    {
        // The work type is added with its first procedure and reused afterwards, so a test can
        // call this repeatedly for one type.
        if (Value("SELECT count(*) FROM AAAAAIQ WHERE ShortName = ?", {type}).toInt() == 0)
            PieceRateServer::SaveWorkType(Server(), 0, type, QString(), u'A');
        return PieceRateServer::SaveWorkProcedure(Server(), 0, type, name, price, u'A');
    }
    static QString Person(int i) { return QString("0010%1").arg(i); }
    // The record dialog of the list with an employee chosen.
    static void Choose(TAddSalaryPform& dialog, int employee)
    {
        // The name shown and the id are separate fields, and setting the text here stands in for
        // picking a person, so both are filled.
        dialog.cobname->setText(QString("员工%1").arg(employee));
        dialog.Record.PersonID = Person(employee);
    }
    static void PickMonth(ScopedResponder& modal, int month)
    {
        // Months count from 1 and the box from 0, so month 1 is index 0. Call this before the
        // window is initialised, since that is when the date dialog opens.
        modal.OnDialogOf<TdlgSelectDate>([month](TdlgSelectDate& d) {
            d.udYear->setValue(2026);
            d.cbMonth->setCurrentIndex(month - 1);
            d.accept();
        });
    }
    int Records() { return Value("SELECT count(*) FROM AAAAAIT").toInt(); }
};

TEST_F(WorkRateWindowsTest, WorkTypesAreAddedOneAfterTheOther)
{
    TEWorkKform window;
    window.LoadWorkTypeList();
    // An empty list still has blank rows. That is why the checks below look for an empty first
    // cell instead of counting rows.
    EXPECT_EQ(window.MainGrid->RowCount(), 13);
    {
        ScopedResponder modal;
        // Queues the answer to one dialog. The name and memo are captured by value because the
        // handler runs after this lambda has returned.
        const auto add = [&](const QString& name, const QString& memo) {
            modal.OnDialogOf<TAddWorkKform>([name, memo](TAddWorkKform& d) {
                d.edtName->setText(name);
                d.edtMemo->setText(memo);
                d.btbyesClick();
            });
        };
        add("车工", "");
        add("装配", "总装车间");
        // One click on add keeps reopening the dialog after a successful save, so the three
        // answers are used up in turn. The third gets the message for its empty name, stays open,
        // and ends the adding with the no button.
        modal.OnDialogOf<TAddWorkKform>([](TAddWorkKform& d) {
                 d.btbyesClick();  // an empty name
                 d.btbnoClick();
             })
            .AnswerMessage("myok");
        window.tbAddClick();
        // Shown counts dialogs and messages together from 0: two saved dialogs, the third dialog
        // at 2, and its message at 3.
        EXPECT_EQ(modal.Shown().at(2).Caption, "增加工种");
        EXPECT_EQ(modal.Shown().at(3).Text, "请输入工种信息和工种简介！");
    }
    EXPECT_EQ(window.MainGrid->Cells(1, 1), "车工");
    EXPECT_EQ(window.MainGrid->Cells(2, 2), "总装车间");
    // The refused empty entry left no row behind.
    EXPECT_EQ(window.MainGrid->Cells(0, 3), "");

    // A procedure under 车工 puts the type in use, which is what blocks the deletion.
    AddProcedure("车工", "粗车", 1);
    window.MainGrid->SetRow(1);
    ScopedResponder modal;
    // The first answer confirms the deletion and the second closes the refusal, hence index 1
    // below.
    modal.AnswerMessage("myok").AnswerMessage("myok");
    window.tbDelClick();
    EXPECT_EQ(modal.Shown().at(1).Text, "数据已被使用，不能删除！");
    EXPECT_EQ(modal.Shown().at(1).Caption, "警告");
}

TEST_F(WorkRateWindowsTest, TheProcedureDialogTakesAPriceAndItsWorkTypeByName)
{
    {
        ScopedResponder modal;
        TAddWorkOform dialog;
        dialog.Prepare(u'A', 0);
        EXPECT_EQ(dialog.cobWorkK->count(), 0) << "no work type yet";
        QTest::keyClicks(dialog.edtPrice, "-1a2.5.3");
        EXPECT_EQ(dialog.edtPrice->text(), "12.53") << "letters, the minus and a second point are dropped";
        // Set directly, without keystrokes, so the third decimal gets in and the rounding on
        // leaving the box is tested by itself.
        dialog.edtPrice->setText("3.456");
        dialog.edtPriceExit();
        EXPECT_EQ(dialog.edtPrice->text(), "3.46");
    }
    PieceRateServer::SaveWorkType(Server(), 0, "车工", QString(), u'A');
    PieceRateServer::SaveWorkType(Server(), 0, "装配", QString(), u'A');
    TEWorkOform window;
    window.LoadWorkProcedureList();
    EXPECT_EQ(window.MainGrid->RowCount(), 16);
    ScopedResponder modal;
    // The inner lambda copies its values, since it runs later, when the window opens the dialog.
    const auto add = [&](int typeIndex, const QString& name, const QString& price) {
        modal.OnDialogOf<TAddWorkOform>([=](TAddWorkOform& d) {
            d.cobWorkK->setCurrentIndex(typeIndex);
            d.edtName->setText(name);
            d.edtPrice->setText(price);
            d.btbyesClick();
        });
    };
    // Added before 粗车 but of the second work type, so the order of the list can be told from the
    // order of entry.
    add(1, "总装", "12");
    add(0, "粗车", "1.5");
    add(0, "粗车", "2");  // a second 粗车 of 车工
    // No further dialog is queued: the refusal of the duplicate is the last thing shown, and the
    // adding ends with it.
    modal.AnswerMessage("myok");
    window.tbAddClick();
    EXPECT_EQ(modal.Shown().last().Text, "同一工种内不能有相同名字的两个工序,请修改。");
    EXPECT_EQ(window.MainGrid->Cells(1, 1), "粗车") << "by work type, then id";
    EXPECT_EQ(window.MainGrid->Cells(2, 2), "装配");
    EXPECT_EQ(window.MainGrid->Cells(3, 1), "1.5");
    // Two procedures are listed, so the duplicate was not kept.
    EXPECT_EQ(window.MainGrid->Cells(0, 3), "");
}

// Quantity to amount and amount to quantity while typing, and the amount stored at full
// precision of price x quantity before it is kept to the fen.
TEST_F(WorkRateWindowsTest, TheRecordDialogsAmountFollowsItsQuantityAndTheOtherWayRound)
{
    // The first three belong to 车工 and take the indexes 0 to 2 that the cases use. The one at
    // price 0 is alone in its type and serves the last part of the test.
    AddProcedure("车工", "粗车", 1.5);
    AddProcedure("车工", "精车", 3);
    AddProcedure("车工", "试车", 1.25);
    AddProcedure("装配", "整理", 0);
    // One case drives the dialog from one side: either Quantity is set, or it is null and Amount
    // is typed.
    struct Case {
        const char* Name;
        int Procedure;  // index among the procedures of 车工
        const char* Quantity;
        const char* Amount;  // typed instead of the quantity when set
        const char* ShownQuantity;
        const char* ShownAmount;
        double Stored;
    };
    // In the second case 10 / 3 becomes a quantity of 3.33, and the stored amount is 3.33 x 3 =
    // 9.99, although the box still shows the 10 typed. In the third the quantity is cut to 3.3333,
    // and 3.3333 x 1.25 = 4.166625 is kept as 4.17.
    const Case cases[] = {
        {"3 at 1.5", 0, "3", nullptr, "3", "4.5", 4.5},
        {"an amount of 10 at 3", 1, nullptr, "10", "3.33", "10", 9.99},
        {"3.33333 at 1.25", 2, "3.33333", nullptr, "3.3333", "4.17", 4.17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TAddSalaryPform dialog;
        dialog.Mode = u'A';
        // The date, the mode and the period are the dialog's input and are set before its setup
        // runs.
        dialog.Record.Date = "2026-01-01";
        dialog.PeriodStart = "2026-01-01";
        dialog.PeriodEnd = "2026-01-31";
        ASSERT_TRUE(dialog.SetupPieceSalaryDialog());
        EXPECT_EQ(dialog.cobworkk->count(), 2);
        dialog.cobworko->setCurrentIndex(c.Procedure);
        // ProcedureIds runs parallel to the entries of the box, so one index serves both. The
        // price has to be shown before a quantity or an amount is entered, as both conversions
        // depend on it.
        dialog.Pool->ShowProcedurePrice(dialog.Pool->ProcedureIds[c.Procedure]);
        Choose(dialog, 1);
        // The last day of the period, which must be accepted. The day after it is tried further
        // down.
        dialog.dtdate->setDate(QDate(2026, 1, 31));
        if (c.Quantity) {
            dialog.edtqty->setText(c.Quantity);
            // Leaving the box is what works out the other value. Setting the text alone does not
            // stand for it, so the handler is called.
            dialog.edtqtyExit();
        } else {
            dialog.edttotal->setText(c.Amount);
            dialog.edttotalExit();
        }
        EXPECT_EQ(dialog.edtqty->text(), c.ShownQuantity);
        EXPECT_EQ(dialog.edttotal->text(), c.ShownAmount);
        const int before = Records();
        dialog.btbyesClick();
        EXPECT_TRUE(dialog.Saved);
        ASSERT_EQ(Records(), before + 1);
        // The highest ID is the record just written, as each case adds one.
        EXPECT_DOUBLE_EQ(Value("SELECT SumTo FROM AAAAAIT ORDER BY ID DESC LIMIT 1").toDouble(), c.Stored);
    }

    // A unit price of 0, and a date one day past the period.
    TAddSalaryPform dialog;
    dialog.Mode = u'A';
    dialog.Record.Date = "2026-01-01";
    dialog.PeriodStart = "2026-01-01";
    dialog.PeriodEnd = "2026-01-31";
    ASSERT_TRUE(dialog.SetupPieceSalaryDialog());
    dialog.cobworkk->setCurrentIndex(1);
    // Refills the procedures for 装配 and with them the price box, which now shows the 0 of 整理.
    dialog.Pool->FillProcedureChoices(dialog.Pool->WorkTypeIds[1]);
    EXPECT_EQ(dialog.edtcost->text(), "0");
    ScopedResponder modal;
    // Two messages are expected, the zero price and then the date. The first does not prevent the
    // date check from being reached.
    modal.AnswerMessage("myok").AnswerMessage("myok");
    dialog.edtqty->setText("5");
    dialog.edtqtyExit();
    EXPECT_EQ(dialog.edttotal->text(), "0");
    Choose(dialog, 1);
    dialog.dtdate->setDate(QDate(2026, 2, 1));
    dialog.btbyesClick();
    EXPECT_EQ(modal.Shown().at(0).Text, "单件工价为0，总价为0");
    EXPECT_EQ(modal.Shown().at(1).Text, "生产日期应该在本会计周期内,起始时间为从[2026-01-01]到[2026-01-31]。");
    EXPECT_FALSE(dialog.Saved);
}

TEST_F(WorkRateWindowsTest, TheRecordListWorksOnItsMonth)
{
    {
        // Without procedures the dialog does not open.
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        EditPieceSalary(u'A', TPieceSalaryRecord{}, "2026-01-01", "2026-01-31");
        EXPECT_EQ(modal.Shown().at(0).Text, "没有工序信息,请在工序基本信息中增加。");
    }
    const int rough = AddProcedure("车工", "粗车", 1.5);
    // The order here is person, then date. The payroll engine's own record in WorkOIdQueryTest
    // takes the date first.
    PieceRateServer::SavePieceRateRecord(Server(), {0, Person(1), "2026-01-10", rough, 2, 3}, u'A');
    PieceRateServer::SavePieceRateRecord(Server(), {0, Person(2), "2026-02-10", rough, 4, 6}, u'A');
    TESalaryPform window;
    {
        ScopedResponder modal;
        // The list asks for its month while it is being initialised, so the answer has to be
        // waiting.
        PickMonth(modal, 1);
        window.InitPieceSalaryList();
    }
    EXPECT_EQ(window.lblDate->text(), "2026年1月");
    EXPECT_TRUE(window.ckbCurrent->isChecked());
    EXPECT_EQ(window.MainGrid->RowCount(), 28);
    EXPECT_EQ(window.MainGrid->Cells(1, 1), "员工1");
    EXPECT_EQ(window.MainGrid->Cells(0, 2), "");
    // The box starts out checked and limits the list to January. Unchecking it brings in the
    // February record, and it stays unchecked for the recompute below.
    window.ckbCurrent->click();
    EXPECT_EQ(window.MainGrid->Cells(1, 2), "员工2") << "every month's records";

    // A new record starts on the first day of the chosen month.
    {
        ScopedResponder modal;
        modal.OnDialogOf<TAddSalaryPform>([](TAddSalaryPform& d) {
            EXPECT_EQ(d.dtdate->date(), QDate(2026, 1, 1));
            // Rejected, so that the look at the default date adds no record.
            d.reject();
        });
        window.tbAddClick();
    }

    // A new price, and the recompute takes it for every listed record.
    Fixture.OpenAccountSet()->Exec("UPDATE AAAAAIS SET cost = 2.345");
    // Reloaded first, so that the list holds the changed price when the recompute runs.
    window.LoadPieceRateRecords();
    window.tbAllClick();
    // 2 x 2.345 = 4.69 and 4 x 2.345 = 9.38. Rounding the price to 2.35 first would give 4.70 and
    // 9.40, so the third decimal has to survive until the multiplication.
    EXPECT_EQ(window.MainGrid->Cells(7, 1), "4.69");
    EXPECT_EQ(window.MainGrid->Cells(7, 2), "9.38");
}

TEST_F(WorkRateWindowsTest, TemplatesShowDisabledOnesInRedAndRefuseADuplicateLine)
{
    const int rough = AddProcedure("车工", "粗车", 1.5);
    TfrmWorkOrderTemplate window;
    window.LoadTemplateTypes();
    EXPECT_EQ(window.NdxGrid->RowCount(), 18);
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmAddNdx>([](TfrmAddNdx& d) {
            // The blanks around the name are expected to be trimmed in the list.
            d.edtName->setText(" 夜班 ");
            // Going by the result, checking this box disables the template, whatever its name
            // suggests.
            d.chkUse->setChecked(true);
            d.btnOkClick();
        });
        window.btnAddTClick();
    }
    EXPECT_EQ(window.NdxGrid->Cells(1, 1), "夜班");
    EXPECT_EQ(window.NdxGrid->Cells(2, 1), "禁用");
    EXPECT_EQ(window.NdxGrid->GetRowFontColor(1), QColor(Qt::red));

    // Queues one line for the given employee with a quantity of 2. The procedure is left at the
    // dialog's own choice, so two calls for one employee make the same line.
    const auto addLine = [&](ScopedResponder& modal, int employee) {
        modal.OnDialogOf<TfrmAddDetail>([employee](TfrmAddDetail& d) {
            d.cobname->setText(QString("员工%1").arg(employee));
            d.Line.PersonID = Person(employee);
            d.edtqty->setText("2");
            d.edtqtyExit();
            d.btnOkClick();
        });
    };
    {
        ScopedResponder modal;
        addLine(modal, 1);
        window.tbAddClick();
    }
    EXPECT_EQ(window.MainGrid->Cells(2, 1), "员工1");
    // 2 x 1.5.
    EXPECT_EQ(window.MainGrid->Cells(7, 1), "3");
    ScopedResponder modal;
    addLine(modal, 1);
    modal.AnswerMessage("myok");
    // Moved away from the existing line, so that finding row 1 selected afterwards shows that the
    // window moved there itself.
    window.MainGrid->SetRow(5);
    window.tbAddClick();
    EXPECT_EQ(modal.Shown().last().Text, "你录入了重复的数据，如果需要改变数量，请选择更改。");
    EXPECT_EQ(window.MainGrid->Row(), 1) << "the line it has is selected";
    // The table still holds the first line alone.
    EXPECT_EQ(Value("SELECT count(*) FROM PieceTemplateLine").toInt(), 1);
    (void)rough;
}

// The mend of the batch save: a batch whose 7th record is refused keeps the six before it saved,
// marked, and the next save sends only the rest.
TEST_F(WorkRateWindowsTest, TheBatchGoesOnAfterARefusedRecordWithoutSendingASavedOneAgain)
{
    const int rough = AddProcedure("车工", "粗车", 1.5);
    // The argument after the code is 1 for a template in use and 0 for the disabled one below,
    // which must not be offered.
    const int day = PieceRateServer::SaveTemplate(Server(), 0, "日常", "01", 1, u'A');
    PieceRateServer::SaveTemplate(Server(), 0, "停用", "02", 0, u'A');
    // Employee i gets quantity i, and the rows below are addressed on the same footing: row 7 is
    // employee 00107.
    for (int i = 1; i <= 8; ++i)
        PieceRateServer::SaveTemplateLine(Server(), 0, day, Person(i), rough, i, 1, u'A');
    TfrmWorkOrderTemplateQuery window;
    // Prepare takes this over into the date box, so it is set beforehand together with the period.
    window.OfferedDate = "2026-01-31";
    window.PeriodStart = "2026-01-01";
    window.PeriodEnd = "2026-01-31";
    window.Prepare();
    EXPECT_EQ(window.NdxGrid->Cells(1, 2), "") << "only templates in use";
    EXPECT_EQ(window.dtDate->date(), QDate(2026, 1, 31));

    // 0 becomes 1 with its message; 2.346 becomes 2.35 and its amount follows.
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    window.MainGrid->SetCells(6, 1, "0");
    // Called as after an edit of the row. It replaces a quantity of 0 by 1, so a 0 cannot survive
    // it.
    window.RecomputeBatchLine(1);
    EXPECT_EQ(modal.Shown().at(0).Text, "数量不能为0!");
    EXPECT_EQ(window.MainGrid->Cells(6, 1), "1");
    window.MainGrid->SetCells(6, 2, "2.346");
    window.RecomputeBatchLine(2);
    EXPECT_EQ(window.MainGrid->Cells(6, 2), "2.35");
    // The amount is taken from the rounded quantity: 2.35 x 1.5 = 3.525, kept as 3.53. From 2.346
    // it would be 3.519 and show 3.52.
    EXPECT_EQ(window.MainGrid->Cells(7, 2), "3.53");
    // Written without a recompute, which would have turned it into 1.
    window.MainGrid->SetCells(6, 8, "0");  // left at 0: skipped

    // Marking employee 7 as deleted makes the server refuse that record, after six have gone
    // through.
    Fixture.OpenAccountSet()->Exec("UPDATE AAAAADG SET deleted = 1 WHERE SelfID = '00107'");
    modal.AnswerMessage("myok");
    window.tbSaveClick();
    EXPECT_EQ(modal.Shown().last().Text, "数据保存失败!");
    EXPECT_EQ(Records(), 6);
    // Saved stands for the whole batch and AnySaved for at least one record. A caller that looked
    // at Saved alone would miss the six.
    EXPECT_FALSE(window.Saved);
    EXPECT_TRUE(window.AnySaved) << "the record list reloads for the six";
    EXPECT_TRUE(window.IsSavedLine(6));
    EXPECT_FALSE(window.IsSavedLine(7));

    // With the employee back, row 7 is the one line left to send: 1 to 6 are marked as saved and 8
    // is at 0.
    Fixture.OpenAccountSet()->Exec("UPDATE AAAAADG SET deleted = 0 WHERE SelfID = '00107'");
    window.tbSaveClick();
    EXPECT_TRUE(window.Saved);
    EXPECT_EQ(Records(), 7) << "the six saved are not sent again; the line at 0 is skipped";
    EXPECT_EQ(Value("SELECT SumTo FROM AAAAAIT WHERE PersonID = '00102'").toDouble(), 3.53);
    // Seven records for seven different people: a second copy of a saved line would raise the
    // record count but not this one.
    EXPECT_EQ(Value("SELECT count(DISTINCT PersonID) FROM AAAAAIT").toInt(), 7);
}

// The mend of an allocated month: its records take no change until the month is reopened.
TEST_F(WorkRateWindowsTest, ARecordOfAnAllocatedMonthIsRefusedWithItsReason)
{
    const int rough = AddProcedure("车工", "粗车", 1.5);
    PieceRateServer::SavePieceRateRecord(Server(), {0, Person(1), "2026-01-10", rough, 2, 3}, u'A');
    // The list is passed as a variable because its last element comes back as the result.
    QVariantList allocate = {-400, -400, "2026-01-01", 1.0, 0};
    Server().Call(5117, allocate);
    // 0 means the month was allocated. Without that the refusals below would have no cause, so the
    // test stops here.
    ASSERT_EQ(allocate[4].toInt(), 0);
    TESalaryPform window;
    {
        ScopedResponder modal;
        PickMonth(modal, 1);
        window.InitPieceSalaryList();
    }
    window.MainGrid->SetRow(1);
    ScopedResponder modal;
    // One answer for the confirmation and one for the refusal.
    modal.AnswerMessage("myok").AnswerMessage("myok");
    window.tbDelClick();
    EXPECT_EQ(modal.Shown().at(1).Text, "该月工资已经分配，不能增加、修改或删除该月的计件数据；请先重新分配。");
    // The refused save leaves the dialog open with Saved false, so the handler has to reject it,
    // or the edit click would not return. The message it answers appears while this handler is
    // still running, and its answer is therefore queued next.
    modal.OnDialogOf<TAddSalaryPform>([](TAddSalaryPform& d) {
             d.edtqty->setText("5");
             d.edtqtyExit();
             d.btbyesClick();
             EXPECT_FALSE(d.Saved);
             d.reject();
         })
        .AnswerMessage("myok");
    window.tbEditClick();
    EXPECT_EQ(modal.Shown().last().Text, "该月工资已经分配，不能增加、修改或删除该月的计件数据；请先重新分配。");
    // Still the seeded 2: the edit to 5 did not arrive, and the record was not deleted either.
    EXPECT_EQ(Value("SELECT Quantity FROM AAAAAIT").toDouble(), 2);
}

TEST_F(WorkRateWindowsTest, ABatchDatedOutsideThePeriodSendsNothing)
{
    const int rough = AddProcedure("车工", "粗车", 1.5);
    const int day = PieceRateServer::SaveTemplate(Server(), 0, "日常", "01", 1, u'A');
    PieceRateServer::SaveTemplateLine(Server(), 0, day, Person(1), rough, 1, 1, u'A');
    TfrmWorkOrderTemplateQuery window;
    // One day after the period's end.
    window.OfferedDate = "2026-02-01";
    window.PeriodStart = "2026-01-01";
    window.PeriodEnd = "2026-01-31";
    window.Prepare();
    ScopedResponder modal;
    // A single answer is enough, since the date is checked for the batch and not reported line by
    // line.
    modal.AnswerMessage("myok");
    window.tbSaveClick();
    EXPECT_EQ(modal.Shown().at(0).Text, "生产日期应该在本会计周期内,起始时间为从[2026-01-01]到[2026-01-31]。");
    EXPECT_EQ(Records(), 0);
    // The same window is used again: the refusal marked no line as saved, so correcting the date
    // is enough to send the batch.
    window.dtDate->setDate(QDate(2026, 1, 31));
    window.tbSaveClick();
    EXPECT_EQ(Records(), 1) << "the period's last day is accepted";
}

} // namespace
