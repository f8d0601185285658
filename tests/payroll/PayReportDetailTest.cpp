// The personal wage detail and the report's condition dialog against the server.
#include "PayReportFixture.h"

#include "controls/ExEdit.h"
#include "payroll/PayReportDetail.h"
#include "payroll/PayReportQuery.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

using namespace PayrollCalls;

// Opens the detail window for the tests below. Each case writes its wage amounts first, because
// the rows are read once, inside Open, and later changes would not show.
class PayReportDetailTest : public PayReportTest {
protected:
    // The employee and the period range are set before the columns are built and the rows loaded.
    // The window is never shown, so both steps are called here by hand.
    std::unique_ptr<TfrmPayReportDetail> Open(const QString& employee, int first, int last)
    {
        auto window = std::make_unique<TfrmPayReportDetail>();
        window->EmployeeId = employee;
        // The name stays the same whatever id is passed. It comes back in the lblE caption and
        // plays no part in which rows a test expects.
        window->EmployeeName = "张三";
        window->FirstPeriod = first;
        window->LastPeriod = last;
        window->BuildColumns();
        window->LoadRows();
        return window;
    }
};

// Worked for March: gross is 3000 + 200 + 200.5 = 3400.5, deductions are 12.34 + 100 = 112.34, net
// is 3288.16, and net including tax adds the 12.34 back, giving 3300.5.
TEST_F(PayReportDetailTest, OneRowPerPeriodNamedByItsNumberAndATotalsRow)
{
    const int allowance = AddItem("津贴", true);
    const int pension = AddItem("养老", false);
    // A paused item gets no column, and its 999 below must not reach any total.
    const int paused = AddItem("旧补贴", true, false);
    const int e = AddRecord("00001", "张三", "00001");
    const int other = AddRecord("00002", "李四", "00001");
    Amount(e, kBaseWageItem, 3, 3000);
    Amount(e, allowance, 3, 200.5);
    Amount(e, pension, 3, 100);
    Amount(e, kIncomeTaxItem, 3, 12.34);
    Amount(e, paused, 3, 999);
    // Amounts of a second employee in the same month and, further down, in May show that the rows
    // are limited to the one asked for.
    Amount(other, kBaseWageItem, 3, 7777);
    SaveMonth(3);
    Amount(e, kBaseWageItem, 5, 3100);
    SaveMonth(5);
    // Two piece-rate records in one month are added up: 150.25 + 49.75 = 200.
    Piece("00001", 3, 150.25);
    Piece("00001", 3, 49.75);
    Piece("00002", 5, 80);

    auto window = Open("00001", 3, 5);
    // The reference points into the window, so the window has to stay alive as long as the grid is
    // used.
    TStringExGrid& grid = *window->MainGrid;
    // 序号 月份 基本 计件 津贴 应发 个税 养老 应扣 实发 含税 + the ids of 津贴, 个税, 养老.
    ASSERT_EQ(grid.ColCount(), 8 + 2 * 3);
    // Only the first 11 of the 14 columns are compared; the last three hold item ids, which depend
    // on what the server assigned.
    EXPECT_EQ(RowCells(grid, 0).mid(0, 11),
              QStringList({"序号", "月份", "基本工资", "计件工资", "津贴", "应发合计", "个人所得税", "养老", "应扣合计",
                           "实发合计", "含税合计"}));
    EXPECT_EQ(RowCells(grid, 1).mid(0, 11),
              QStringList({"1", "三月", "3000", "200", "200.5", "3400.5", "12.34", "100", "112.34", "3288.16", "3300.5"}));
    // April has no amounts at all and still gets its row, filled with zeros, so the numbering
    // follows the range and not the data.
    EXPECT_EQ(RowCells(grid, 2).mid(0, 11), QStringList({"2", "四月", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(RowCells(grid, 3).mid(0, 11),
              QStringList({"3", "五月", "3100", "0", "0", "3100", "0", "0", "0", "3100", "3100"}));
    // The totals row has no number, and each figure is the sum of the three rows above, for
    // example 3000 + 0 + 3100 = 6100.
    EXPECT_EQ(RowCells(grid, 4).mid(0, 11), QStringList({"", "合计:", "6100", "200", "200.5", "6500.5", "12.34", "100",
                                                         "112.34", "6388.16", "6400.5"}));
    EXPECT_EQ(window->lblE->text(), "职员:张三");
    EXPECT_EQ(window->lblDate->text(), "统计时间从:2024年3月 到 2024年5月");
}

TEST_F(PayReportDetailTest, WithoutTheIncomeTaxItemTheNetIncludingTaxIsTheNet)
{
    const int e = AddRecord("00001", "张三", "");
    Amount(e, kBaseWageItem, 1, 5000);
    Amount(e, kIncomeTaxItem, 1, 45);
    SaveMonth(1);
    // The item is switched off before Open, since the columns are built there. The 45 already
    // saved stays in the database but is neither shown nor deducted.
    SetItemEnabled(kIncomeTaxItem, false);
    auto window = Open("00001", 1, 1);
    EXPECT_EQ(window->MainGrid->ColCount(), 8);
    // With no optional items there are no id columns, so whole rows can be compared without
    // cutting them.
    EXPECT_EQ(RowCells(*window->MainGrid, 1), QStringList({"1", "一月", "5000", "0", "5000", "0", "5000", "5000"}));
    EXPECT_EQ(RowCells(*window->MainGrid, 2), QStringList({"", "合计:", "5000", "0", "5000", "0", "5000", "5000"}));
}

TEST_F(PayReportDetailTest, AQuoteInTheEmployeeIdIsATextAndFindsNothing)
{
    const int e = AddRecord("00001", "张三", "");
    Amount(e, kBaseWageItem, 1, 5000);
    SaveMonth(1);
    // The id has to travel as a value. Were it pasted into the SQL text, the condition would hold
    // for everyone and the base wage would read 5000 instead of 0.
    auto window = Open("0' or '1'='1", 1, 1);
    EXPECT_EQ(window->MainGrid->Cells(2, 1), "0");
    EXPECT_EQ(window->MainGrid->Cells(1, 2), "合计:");
}

TEST(PayReportMonthName, FollowsThePeriodNumber)
{
    EXPECT_EQ(MonthName(1), "一月");
    EXPECT_EQ(MonthName(11), "十一月");
    EXPECT_EQ(MonthName(12), "十二月");
    // Numbers outside 1 to 12 give an empty name, not an error.
    EXPECT_EQ(MonthName(0), "");
    EXPECT_EQ(MonthName(13), "");
}

class PayReportQueryTest : public PayReportTest {};

TEST_F(PayReportQueryTest, OffersTheLastPeriodsInTheLoginYearAndRefusesAReversedRange)
{
    // The "x" values show which outputs a call overwrites: a cancel leaves them, a confirmation
    // clears those with no choice made.
    QString employeeId = "x", employeeName = "x", departmentId = "x", departmentName = "x";
    int first = 0, last = 0;
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmPayReportQuery>([](TfrmPayReportQuery& d) {
            EXPECT_EQ(d.windowTitle(), "条件选择");
            EXPECT_EQ(d.cbMonth1->currentText(), "1");
            EXPECT_EQ(d.cbMonth2->currentText(), "12");
            EXPECT_EQ(d.edtYear1->text(), "2024");
            EXPECT_EQ(d.edtYear2->text(), "2024");
            EXPECT_FALSE(d.udYear1->isEnabled());
            EXPECT_TRUE(d.edtD->text().isEmpty());
            d.btnCancel->click();
        });
        EXPECT_FALSE(SelectPayReportCondition(employeeId, employeeName, departmentId, departmentName, first, last));
    }
    // Even after a cancel the zero periods have been replaced by the default range 1 to 12.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 12);
    EXPECT_EQ(employeeId, "x");
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmPayReportQuery>([&modal](TfrmPayReportQuery& d) {
            // Index 5 is period 6 and index 2 is period 3, so the range runs backwards. The
            // message answer is queued before the click because the message appears during it.
            d.cbMonth1->setCurrentIndex(5);
            d.cbMonth2->setCurrentIndex(2);
            modal.AnswerMessage("myok");
            d.btnOK->click();
            EXPECT_FALSE(d.Confirmed);
            // Start and end may be the same period; 6 to 6 is accepted.
            d.cbMonth2->setCurrentIndex(5);
            d.btnOK->click();
        });
        EXPECT_TRUE(SelectPayReportCondition(employeeId, employeeName, departmentId, departmentName, first, last));
        ASSERT_GE(modal.Shown().size(), 2);
        // The dialog itself is the first entry shown, so the message is the second.
        EXPECT_EQ(modal.Shown()[1].Text, "开始时间大于结束时间，请修改。");
    }
    EXPECT_EQ(first, 6);
    EXPECT_EQ(last, 6);
    EXPECT_TRUE(employeeId.isEmpty());
    EXPECT_TRUE(departmentId.isEmpty());
    EXPECT_TRUE(departmentName.isEmpty());
    ScopedResponder modal;
    // The periods are inputs as well: the dialog opens on the 6 to 6 chosen before, not on the
    // default range.
    modal.OnDialogOf<TfrmPayReportQuery>([](TfrmPayReportQuery& d) {
        EXPECT_EQ(d.cbMonth1->currentText(), "6");
        EXPECT_EQ(d.cbMonth2->currentText(), "6");
        d.btnCancel->click();
    });
    SelectPayReportCondition(employeeId, employeeName, departmentId, departmentName, first, last);
}

// When both an employee and a department are chosen, the employee wins and the department comes
// back empty. The name is trimmed on the way out.
TEST_F(PayReportQueryTest, AnEmployeeComesBackWithoutHisDepartment)
{
    QString employeeId, employeeName, departmentId, departmentName;
    int first = 2, last = 4;
    ScopedResponder modal;
    modal.OnDialogOf<TfrmPayReportQuery>([](TfrmPayReportQuery& d) {
        d.DepartmentId = "00001";
        d.edtD->setText("行政部");
        d.EmployeeId = "00001";
        d.edtE->setText(" 张三 ");
        d.btnOK->click();
    });
    ASSERT_TRUE(SelectPayReportCondition(employeeId, employeeName, departmentId, departmentName, first, last));
    EXPECT_EQ(employeeId, "00001");
    EXPECT_EQ(employeeName, "张三");
    EXPECT_TRUE(departmentId.isEmpty());
    EXPECT_TRUE(departmentName.isEmpty());
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 4);
}

}  // namespace
