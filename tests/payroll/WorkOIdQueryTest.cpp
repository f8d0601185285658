// The piece-rate wage query of February: top-level employees only, displayed procedures only,
// the department picker's three kinds of choice, and records without a row or column dropped.
#include "PayReportFixture.h"

#include "payroll/DepSelect.h"
#include "payroll/WorkODetail.h"
#include "payroll/WorkOIdQuery.h"
#include "payroll/WorksCount.h"

#include <QCheckBox>

#include <QPushButton>

namespace {

// Seeds one February with a case for each rule: people with and without a department, a group with
// a member, a deleted person, a hidden procedure, and records on and outside the month's edges.
// The tests then read the same records through three windows whose totals differ on purpose.
class WorkOIdQueryTest : public PayReportTest {
protected:
    void SetUp() override
    {
        PayReportTest::SetUp();
        // The dates below are written out for February, so a different calendar has to stop the
        // test here.
        ASSERT_EQ(Starts[1], "2026-02-01");
        AddRecord("00001", "甲", "00001");
        AddRecord("00002", "乙", "");
        AddRecord("00003", "丙", "00002");
        // 一组 is a group, and 丁 below has an id that extends the group's. Neither is expected as a
        // row of the query.
        AddRecord("00004", "一组", "", 1);
        AddRecord("0000400001", "丁", "00001");
        AddRecord("00005", "戊", "00001");
        MarkDeleted("00005");
        // The blank after the type and the one before 平面 are deliberate: the query's heading is
        // expected as "铣工_平面".
        Payroll->SaveWorkType(0, "铣工 ", "", true);
        Fine = Payroll->SaveWorkProcedure(0, "车工", "精车", 2, true);
        Mill = Payroll->SaveWorkProcedure(0, "铣工 ", " 平面", 3, true);
        Hidden = Payroll->SaveWorkProcedure(0, "铣工 ", "开槽", 4, true);
        // A display of 1 takes the procedure out of the query's columns.
        Db->Query("UPDATE AAAAAIS SET display = 1 WHERE id = ?", {Hidden});
        // The first and last day of the month both count: 10.5 + 0.25 = 10.75.
        Record("00001", Procedure, "2026-02-01", 10.5);
        Record("00001", Procedure, "2026-02-28", 0.25);
        Record("00001", Mill, "2026-02-15", 7);
        Record("00001", Hidden, "2026-02-15", 100);   // no column
        Record("00001", Procedure, "2026-03-01", 50);  // another month
        Record("00002", Fine, "2026-02-03", 8.8);
        Record("0000400001", Fine, "2026-02-03", 9);  // no row
    }
    void Record(const QString& person, int procedure, const QString& date, double yuan)
    {
        // The quantity is 1 for each record, so a summed quantity equals the number of records.
        // The amount is given freely and need not match the price.
        Payroll->SavePieceRateRecord({0, date, person, procedure, 1, yuan});
    }
    std::unique_ptr<TWorkOIdQuery> Open()
    {
        auto window = std::make_unique<TWorkOIdQuery>();
        window->StartDate = MonthStartText(2026, 2);
        window->EndDate = MonthEndBound(window->StartDate);
        window->LoadLookups();
        window->FillGrid("ALL");
        return window;
    }
    static QStringList Column(TStringExGrid& grid, int col)
    {
        QStringList cells;
        // The grid keeps blank rows below its data, so an empty serial number marks the end.
        for (int row = 1; row < grid.RowCount() && !grid.Cells(0, row).isEmpty(); ++row)
            cells << grid.Cells(col, row);
        return cells;
    }
    // Picks the picker's row whose name is given.
    void Pick(TWorkOIdQuery& window, const QString& name, bool cancel = false)
    {
        ScopedResponder modal;
        // Registered before the click, which does not return until the picker closes. If no row
        // has the name, the picker's own selection stays.
        modal.OnDialogOf<TDepSelect>([name, cancel](TDepSelect& d) {
            EXPECT_EQ(d.windowTitle(), "部门选择");
            for (int row = 1; row < d.MainGrid->RowCount(); ++row)
                if (d.MainGrid->Cells(2, row) == name)
                    d.MainGrid->SetRow(row);
            (cancel ? d.btnCancel : d.btnOK)->click();
        });
        window.tbQueryClick();
    }

    int Fine = 0, Mill = 0, Hidden = 0;
};

TEST_F(WorkOIdQueryTest, AMonthOfTopLevelEmployeesByDisplayedProcedure)
{
    // As a date this does not exist, but as text it works as a bound: "2026-02-28" sorts before it
    // and "2026-03-01" after it.
    EXPECT_EQ(MonthEndBound("2026-02-01"), "2026-02-31");
    auto window = Open();
    TStringExGrid& grid = *window->MainGrid;
    // Three displayed procedures, plus the serial number, id, name, department and total.
    ASSERT_EQ(grid.ColCount(), 3 + 5);
    EXPECT_EQ(RowCells(grid, 0), QStringList({"序号", "职员编号", "职员姓名", "所属部门", "车工_粗车", "车工_精车", "铣工_平面",
                                               "计件工资合计"}));
    QStringList names = Column(grid, 2);
    // Sorted because the order of the rows is not what is tested.
    names.sort();
    EXPECT_EQ(names, QStringList({"丙", "乙", "甲"}));
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(grid.Cells(2, row).toStdString());
        const QString name = grid.Cells(2, row);
        // The total adds the visible columns: 10.75 + 0 + 7 = 17.75, without the 100 of the hidden
        // procedure.
        const QStringList expected = name == "甲"   ? QStringList({"10.75", "0", "7", "17.75"})
                                     : name == "乙" ? QStringList({"0", "8.8", "0", "8.8"})
                                                    : QStringList({"0", "0", "0", "0"});
        EXPECT_EQ(RowCells(grid, row).mid(4), expected);
        EXPECT_EQ(grid.Cells(3, row), name == "乙" ? "其他" : name == "甲" ? "行政部" : "车间");
    }
}

TEST_F(WorkOIdQueryTest, ThePickerNarrowsToADepartmentToThoseWithoutOneOrToEveryone)
{
    auto window = Open();
    Pick(*window, "其 他");
    EXPECT_EQ(Column(*window->MainGrid, 2), QStringList({"乙"}));
    Pick(*window, "行政部");
    EXPECT_EQ(Column(*window->MainGrid, 2), QStringList({"甲"}));
    // Cancelling keeps the previous choice, so 甲 alone is still listed.
    Pick(*window, "全 部", true);
    EXPECT_EQ(Column(*window->MainGrid, 2), QStringList({"甲"}));
    Pick(*window, "全 部");
    EXPECT_EQ(Column(*window->MainGrid, 2).size(), 3);
}

TEST_F(WorkOIdQueryTest, WorkTypesWithTheirProceduresAndTheMonthsWages)
{
    Payroll->SaveWorkType(0, "钳工", "", true);  // no procedures: not listed
    TWorksCount counts;
    counts.StartDate = MonthStartText(2026, 2);
    counts.EndDate = MonthEndBound(counts.StartDate);
    counts.LoadWorkTypes();
    TStringExGrid& grid = *counts.MainGrid;
    EXPECT_EQ(grid.RowCount(), 18);
    // 10.75 for 粗车 and 8.8 + 9 = 17.8 for 精车 make 28.55. The 9 of 丁 counts here, though 丁 has no
    // row in the query.
    EXPECT_EQ(RowCells(grid, 1), QStringList({"1", "车工", "2", "28.55"}));
    EXPECT_EQ(grid.Cells(1, 2).trimmed(), "铣工");
    EXPECT_EQ(grid.Cells(2, 2), "2");
    // 7 + 100: this window includes the hidden procedure, in the count of 2 as well.
    EXPECT_EQ(grid.Cells(3, 2), "107");
    EXPECT_TRUE(grid.Cells(0, 3).isEmpty());
}

TEST_F(WorkOIdQueryTest, TheProcedureDetailHidesWhatEarnedNothingOnlyWhenAsked)
{
    const int chamfer = Payroll->SaveWorkProcedure(0, "车工", "倒角", 1.5, true);
    // The work type's id is reached through the parent of the procedure just added.
    const int type = Value("SELECT ParentID FROM AAAAAIS WHERE id = ?", {chamfer}).toInt();
    TWorkODetail detail;
    detail.WorkTypeId = type;
    detail.StartDate = MonthStartText(2026, 2);
    detail.EndDate = MonthEndBound(detail.StartDate);
    detail.LoadProcedures();
    TStringExGrid& grid = *detail.MainGrid;
    EXPECT_EQ(RowCells(grid, 1), QStringList({"1", "粗车", "2", "1", "10.75"}));
    // The amount is the sum of the stored amounts, 8.8 + 9, and not quantity times price, which
    // would be 4.
    EXPECT_EQ(RowCells(grid, 2), QStringList({"2", "精车", "2", "2", "17.8"}));
    EXPECT_EQ(RowCells(grid, 3), QStringList({"3", "倒角", "0", "1.5", "0"}));
    detail.chbAll->setChecked(true);
    detail.chbAllClick();
    // The row stays in the grid at its index with a height of -1, so clearing the box can bring it
    // back.
    EXPECT_EQ(grid.RowHeights(3), -1);
    EXPECT_NE(grid.RowHeights(1), -1);
    detail.chbAll->setChecked(false);
    detail.chbAllClick();
    EXPECT_EQ(grid.RowHeights(3), 16);
}

}  // namespace
