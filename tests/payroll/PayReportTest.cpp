// The employee wage report and the staff wage list on a small staff with classes, a deleted
// employee and one without a department: every figure equals the sum of the amounts written
// here, and the views agree with each other.
#include "PayReportFixture.h"

#include "controls/ExEdit.h"
#include "payroll/PayReport.h"
#include "payroll/PayReportData.h"
#include "payroll/PayReportList.h"
#include "payroll/PayReportQuery.h"
#include "setup/SetupWidgets.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>

namespace {

using namespace PayrollCalls;

// One record of the test staff. A non-zero Children makes it a class, which gets no amounts of its
// own; Branch is the department id, empty for none.
struct TStaffMember {
    const char* SelfId;
    const char* Name;
    const char* Branch;
    int Children;
    bool Deleted;
};
// 00001 生产 (a class) holds A, the deleted B and the class 一组 with C; D has no department.
const TStaffMember kStaff[] = {
    {"00001", "生产", "00002", 3, false},          {"0000100001", "甲", "00002", 0, false},
    {"0000100002", "乙", "00002", 0, true},         {"0000100003", "一组", "00002", 1, false},
    {"000010000300001", "丙", "00001", 0, false},  {"00002", "丁", "", 0, false},
    {"00003", "戊", "00001", 0, false},
};

// Per employee: base, allowance, pension, income tax, piece rate, in fen, over periods 1 and 2.
struct TPaid {
    // Whole fen keep the expected sums exact, so they can be compared as text without rounding
    // differences.
    qint64 Base = 0, Allowance = 0, Pension = 0, Tax = 0, Piece = 0;
    void Add(const TPaid& o)
    {
        Base += o.Base, Allowance += o.Allowance, Pension += o.Pension, Tax += o.Tax, Piece += o.Piece;
    }
    // 基本 计件 津贴 应发 个税 养老 应扣 实发 含税
    QStringList Texts() const
    {
        // Net including tax is net with the income tax added back, which equals gross less
        // pension. The order of the list must match the nine money columns of the grids.
        const qint64 gross = Base + Piece + Allowance, deductions = Tax + Pension;
        QStringList texts;
        for (qint64 fen : {Base, Piece, Allowance, gross, Tax, Pension, deductions, gross - deductions, gross - deductions + Tax})
            texts << YuanText(fen);
        return texts;
    }
};

class PayReportWindowTest : public PayReportTest {
protected:
    // Writes every amount twice, once to the server and once into Paid, so the tests can work out
    // expected sums without asking the report.
    void SetUp() override
    {
        PayReportTest::SetUp();
        Allowance = AddItem("津贴", true);
        Pension = AddItem("养老", false);
        // A paused item that still receives 55.55 per period. It is left out of Paid, so any
        // report that counted it would fail the comparisons.
        Paused = AddItem("停用项", true, false);
        for (const TStaffMember& m : kStaff)
            Index[m.SelfId] = AddRecord(m.SelfId, m.Name, m.Branch, m.Children);
        int n = 0;
        for (const TStaffMember& m : kStaff) {
            if (m.Children)
                continue;
            // Counts employees only, skipping classes: 甲 is 1, 乙 2, 丙 3, 丁 4 and 戊 5.
            ++n;
            TPaid& paid = Paid[m.SelfId];
            for (int period = 1; period <= 2; ++period) {
                // The factor n gives each employee different figures, so a mixed-up row shows. For
                // 甲 in period 1 the base is 300000 + 1111 + 1 = 301112 fen, or 3011.12 yuan.
                const qint64 base = 300000 + n * 1111 + period, allowance = n * 1001, pension = n * 333, tax = n * 17;
                Amount(Index[m.SelfId], kBaseWageItem, period, base / 100.0);
                Amount(Index[m.SelfId], Allowance, period, allowance / 100.0);
                Amount(Index[m.SelfId], Pension, period, pension / 100.0);
                Amount(Index[m.SelfId], kIncomeTaxItem, period, tax / 100.0);
                Amount(Index[m.SelfId], Paused, period, 55.55);
                paid.Add({base, allowance, pension, tax, 0});
            }
            Piece(m.SelfId, 1, n * 12.34);
            Piece(m.SelfId, 3, 999);  // outside the range
            // Set once after the loop, because only the piece-rate record of period 1 lies in the
            // range; n * 1234 fen is the n * 12.34 yuan written above.
            paid.Piece = n * 1234;
        }
        SaveMonth(1);
        SaveMonth(2);
        // Deletion comes last, so the deleted employee has saved amounts like everyone else.
        for (const TStaffMember& m : kStaff)
            if (m.Deleted)
                MarkDeleted(m.SelfId);
    }
    // The paid amounts of every employee below (or equal to) the id, deleted ones included.
    TPaid Below(const QString& id) const
    {
        // An id begins with the ids of all classes above it, so a prefix match collects a whole
        // subtree: 00001 takes in 甲, 乙 and 丙 but not 丁, whose id is 00002.
        TPaid sum;
        for (auto it = Paid.begin(); it != Paid.end(); ++it)
            if (it.key().startsWith(id))
                sum.Add(it.value());
        return sum;
    }
    // Opens the report for periods 1 to 2 with the choices the act makes in the dialog.
    std::unique_ptr<TfrmPayReport> Open(std::function<void(TfrmPayReportQuery&)> choose = {})
    {
        auto window = std::make_unique<TfrmPayReport>();
        // The item columns are built before the query runs, as the query fills them.
        window->BuildItemColumns();
        Ask(*window, choose);
        return window;
    }
    // Runs a query with the dialog answered by the handler. It can be called again on an open
    // report to change the conditions.
    void Ask(TfrmPayReport& window, std::function<void(TfrmPayReportQuery&)> choose)
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmPayReportQuery>([choose](TfrmPayReportQuery& d) {
            // Index 1 is period 2; the first month is left as the dialog offers it. The caller's
            // choices run afterwards and could override this.
            d.cbMonth2->setCurrentIndex(1);
            if (choose)
                choose(d);
            d.btnOK->click();
        });
        window.tbQueryClick();
    }
    // Cuts the nine money columns out of a row. They start at column 4 in the main grids and at
    // column 2 in the department grids.
    static QStringList Money(TStringExGrid& grid, int row, int first = 4) { return RowCells(grid, row).mid(first, 9); }
    // Stops at the first row without a number, which leaves out a totals row and the blank rows
    // below the data.
    static QStringList Column(TStringExGrid& grid, int col)
    {
        QStringList cells;
        for (int row = 1; row < grid.RowCount() && !grid.Cells(0, row).isEmpty(); ++row)
            cells << grid.Cells(col, row);
        return cells;
    }

    int Allowance = 0, Pension = 0, Paused = 0;
    QMap<QString, int> Index;
    QMap<QString, TPaid> Paid;
};

// Class rows sum everyone in their subtree, including the deleted employee, although he has no row
// of his own.
TEST_F(PayReportWindowTest, TheTopLevelCarriesEachClassWithEveryoneBelowItDeletedIncluded)
{
    auto report = Open();
    TStringExGrid& grid = *report->MainGrid;
    // The 20 columns are 4 describing the row, 9 of money, 3 item ids and 4 hidden keys. The
    // income-tax item has the fixed id 0.
    ASSERT_EQ(grid.ColCount(), 14 + 2 * 3);
    EXPECT_EQ(RowCells(grid, 0).mid(0, 13), QStringList({"序号", "部门", "用户编码", "姓名", "基本工资", "计件工资", "津贴",
                                                         "应发合计", "个人所得税", "养老", "应扣合计", "实发合计", "含税合计"}));
    EXPECT_EQ(RowCells(grid, 0).mid(13), QStringList({QString::number(Allowance), "0", QString::number(Pension), "部门ID",
                                                      "员工ID", "NodeSum", "ParentID"}));
    // The arrow after the number marks a class that can be opened; employees have the bare number.
    EXPECT_EQ(Column(grid, 0), QStringList({"1 ↓", "2", "3"}));
    // The second row has no department and is shown under 其他.
    EXPECT_EQ(Column(grid, 1), QStringList({"车间", "其他", "行政部"}));
    EXPECT_EQ(Money(grid, 1), Below("00001").Texts());
    EXPECT_EQ(Money(grid, 2), Below("00002").Texts());
    EXPECT_EQ(Money(grid, 3), Below("00003").Texts());
    // The grid holds more rows than the three with data, so its row count says nothing about how
    // many records were found.
    EXPECT_EQ(grid.RowCount(), 28);
    EXPECT_EQ(report->lblD->text(), "部门:全部");
    EXPECT_EQ(report->lblPar->text(), "职员分类:全部");
    EXPECT_EQ(report->lblDate->text(), "统计时间从:2024年1月 到 2024年2月");

    // The department statistics of what is shown, in the order each department first occurs.
    report->tbDistributionClick();
    EXPECT_EQ(report->tbDistribution->text(), "职员统计");
    // No new query can start while the department view is open.
    EXPECT_FALSE(report->tbQuery->isEnabled());
    EXPECT_EQ(Column(*report->DepGrid, 1), QStringList({"车间", "其他", "行政部"}));
    // Only 戊 is in 行政部 at this level. 丙 belongs to it too, but his amounts are inside the class
    // row, which counts for 车间.
    EXPECT_EQ(Money(*report->DepGrid, 3, 2), Below("00003").Texts());
    // With the department view open, exit only returns to the report; the window stays.
    report->tbExitClick();
    EXPECT_EQ(report->tbDistribution->text(), "部门统计");
    EXPECT_TRUE(report->tbQuery->isEnabled());
}

// Goes down one class and back up, checking that the rows, the caption and the department view
// follow the current class.
TEST_F(PayReportWindowTest, DrillingDownOpensAClassAndExitStepsBackUp)
{
    auto report = Open();
    TStringExGrid& grid = *report->MainGrid;
    grid.SetRow(2);
    report->MainGridDblClick();  // an employee row changes nothing
    EXPECT_EQ(report->ClassId, "00000");
    grid.SetRow(1);
    report->MainGridDblClick();
    EXPECT_EQ(report->lblPar->text(), "职员分类:生产");
    // The deleted 乙 has no row here, though his amounts are part of the class row one level up.
    EXPECT_EQ(Column(grid, 3), QStringList({"甲", "一组"}));
    EXPECT_EQ(Column(grid, 0), QStringList({"1", "2 ↓"}));
    EXPECT_EQ(Money(grid, 2), Below("0000100003").Texts());
    report->tbDistributionClick();
    EXPECT_EQ(Column(*report->DepGrid, 1), QStringList({"车间"}));
    // The department view adds up the rows on screen, so the expected sum leaves 乙 out.
    TPaid both = Below("0000100001");
    both.Add(Below("0000100003"));
    EXPECT_EQ(Money(*report->DepGrid, 1, 2), both.Texts());
    // The same button also closes the department view, so the Escape below reaches the report and
    // climbs one class.
    report->tbDistributionClick();
    int escape = Qt::Key_Escape;
    report->MainGridKeyDown(escape, Qt::NoModifier);
    EXPECT_EQ(report->ClassId, "00000");
    EXPECT_EQ(report->lblPar->text(), "职员分类:全部");
    EXPECT_EQ(Column(grid, 3), QStringList({"生产", "丁", "戊"}));
}

TEST_F(PayReportWindowTest, EscapeAtTheTopLevelClosesTheWindowWithItsFrame)
{
    QMdiArea area;
    // The test never deletes the window; closing it has to do so, along with its frame.
    auto* report = new TfrmPayReport;
    report->BuildItemColumns();
    ShowInArea(&area, report);
    Ask(*report, {});
    ASSERT_EQ(area.subWindowList().size(), 1);
    int escape = Qt::Key_Escape;
    report->MainGridKeyDown(escape, Qt::NoModifier);
    // Deferred deletions are sent by hand because no event loop is running to deliver them. It is
    // done several times, as one deletion can queue another.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(area.subWindowList().isEmpty()) << "no empty frame stays in the main window";
}

// A department filter applies to the rows of the current level. 丙 is in 行政部 as well, but at the
// top level he is hidden in a class of 车间, so only 戊 remains.
TEST_F(PayReportWindowTest, ADepartmentNarrowsByPrefixAndAnEmployeeShowsAloneAtHisClass)
{
    auto report = Open([](TfrmPayReportQuery& d) {
        d.DepartmentId = "00001";
        d.edtD->setText("行政部");
    });
    EXPECT_EQ(Column(*report->MainGrid, 3), QStringList({"戊"}));
    EXPECT_EQ(report->lblD->text(), "部门:行政部");
    // The employee overrides the department chosen with him, so the department caption goes back
    // to 全部.
    Ask(*report, [](TfrmPayReportQuery& d) {
        d.DepartmentId = "00002";
        d.edtD->setText("车间");
        d.EmployeeId = "000010000300001";
        d.edtE->setText("丙");
    });
    // The report moves to the employee's own class, his id without the last five characters, but
    // shows him alone and not his colleagues.
    EXPECT_EQ(report->ClassId, "0000100003");
    EXPECT_EQ(report->lblPar->text(), "职员分类:一组");
    EXPECT_EQ(report->lblD->text(), "部门:全部");
    EXPECT_EQ(report->lblE->text(), "职员:丙");
    EXPECT_EQ(Column(*report->MainGrid, 3), QStringList({"丙"}));
    EXPECT_EQ(Money(*report->MainGrid, 1), Below("000010000300001").Texts());
}

TEST_F(PayReportWindowTest, TheMessagesOfTheDetailAndTheList)
{
    auto report = Open();
    // Row 1 is a class and row 5 is blank below the three records; neither is an employee, so both
    // give the same message.
    for (int row : {1, 5}) {
        report->MainGrid->SetRow(row);
        ScopedResponder modal;
        modal.AnswerMessage("myok");
        report->tbDetailClick();
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Text, "请选择一个具体的职员。");
        EXPECT_EQ(modal.Shown()[0].Caption, "提示");
    }
    // With one employee chosen there are no classes to unfold, and the list would only repeat the
    // report.
    Ask(*report, [](TfrmPayReportQuery& d) { d.EmployeeId = "00002"; });
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    report->tbListClick();
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, "当前统计结果没有分级，不需要显示列表(列表数据与当前数据一致)。");
}

// The list flattens the tree: classes and the deleted employee drop out, and the live employees
// appear in the order of their ids.
TEST_F(PayReportWindowTest, TheStaffListHoldsEveryLiveEmployeeAndAgreesWithTheReport)
{
    auto report = Open();
    // The condition reuses the report's items, dates and captions, so both windows add up the same
    // amounts and can be compared.
    TPayReportListCondition condition{report->Items, {QString(), QString(), "00000", report->StartDate, report->EndDate},
                                      report->lblD->text(), report->lblE->text(), "全部", report->lblDate->text(), 1, 2};
    TfrmPayReportList list(condition);
    list.LoadList();
    TStringExGrid& grid = *list.MainGrid;
    EXPECT_EQ(Column(grid, 3), QStringList({"甲", "丙", "丁", "戊"}));
    EXPECT_EQ(Column(grid, 0), QStringList({"1", "2", "3", "4"}));
    // The totals row follows the four employees and has no number, which is why Column stops
    // before it.
    EXPECT_EQ(grid.Cells(1, 5), "合计:");
    EXPECT_EQ(grid.Cells(2, 5), "4条记录");
    TPaid live;
    for (const char* id : {"0000100001", "000010000300001", "00002", "00003"})
        live.Add(Below(id));
    EXPECT_EQ(Money(grid, 5), live.Texts());
    // The class row of the report is its employees in the list plus the deleted one.
    TPaid underClass = Below("0000100001");
    underClass.Add(Below("000010000300001"));
    underClass.Add(Below("0000100002"));
    EXPECT_EQ(Money(*report->MainGrid, 1), underClass.Texts());

    list.tbDistributionClick();
    EXPECT_FALSE(list.tbDistribution->isEnabled());
    // The order differs from the report because 丙 has his own row here and brings 行政部 in before 丁
    // brings 其他.
    EXPECT_EQ(Column(*list.DepGrid, 1), QStringList({"车间", "行政部", "其他"}));
    EXPECT_EQ(list.DepGrid->Cells(1, 4), "合计:");
    EXPECT_EQ(Money(*list.DepGrid, 4, 2), live.Texts());
    list.tbExitClick();
    EXPECT_TRUE(list.tbDistribution->isEnabled());
    // Row 5 is the totals row, which stands for no single employee.
    list.MainGrid->SetRow(5);
    ScopedResponder modal;
    modal.AnswerMessage("myok");
    list.tbDetailClick();
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, "请选择一个具体的职员。");
}

// A range holding a whole year reads the year's totals and the amounts of the days around it; any
// other range reads the amounts; each gives every row the sum of its employees' amounts of the
// range, before and after an amount changes.
TEST_F(PayReportWindowTest, ARangeAroundAWholeYearAddsTheDaysBeforeAndAfterIt)
{
    // One amount known to be in the database. The expected sums are computed from this list,
    // independently of how the report reads them.
    struct TWritten {
        QString SelfId, Date;
        qint64 Fen;
    };
    QList<TWritten> written;
    int n = 0;
    for (const TStaffMember& m : kStaff)
        if (!m.Children) {
            // Must count as SetUp does, so that n * 1001 repeats the allowance saved there for the
            // same employee.
            ++n;
            for (int period = 1; period <= 2; ++period)
                written.append({m.SelfId, Starts[period - 1], n * 1001});
        }
    // Inserts straight into the table, so that days outside the twelve periods can be used, and
    // records the same amount for the check.
    const auto write = [&](const QString& selfId, const QString& date, qint64 fen) {
        Db->Query("INSERT INTO AAAAAIP (ETypeRec, SalaryID, SumTo, Date) VALUES (?, ?, ?, ?)",
                  {Index[selfId], Allowance, fen / 100.0, date});
        written.append({selfId, date, fen});
    };
    const int year = Starts[0].left(4).toInt();
    // The cases below need periods that start with the calendar year.
    ASSERT_EQ(Starts[0], QString::number(year) + "-01-01");
    // The day of the year given relative to the periods' year.
    const auto day = [year](int offset, const char* monthDay) { return QString("%1-%2").arg(year + offset).arg(monthDay); };
    // The extra amounts lie on and near the turn of the year, where a range split into a whole
    // year and its edges could lose or double a day. One belongs to the deleted employee.
    write("0000100001", day(-1, "12-01"), 101);
    write("000010000300001", day(-1, "12-31"), 202);
    write("00002", day(0, "12-31"), 303);
    write("0000100002", day(1, "01-01"), 404);
    write("00003", day(1, "01-31"), 505);
    write("00003", day(-1, "01-01"), 606);

    auto report = Open();
    const int allowance = 2;  // among the money block: base, piece rate, then the additions
    // Reads the top level for a range and compares each row's allowance with the amounts written.
    // For 丁 in the first range that is 4004 + 4004 + 303 = 8311 fen, shown as 83.11.
    const auto check = [&](const QString& start, const QString& end) {
        SCOPED_TRACE((start + " .. " + end).toStdString());
        const TWageReportFilter filter{QString(), QString(), "00000", start, end};
        const auto rows = ReadReportRows(report->Items, ReportLevelSql(filter), filter);
        ASSERT_EQ(rows->Rows().size(), 3u);
        for (const TWageReportRow& row : rows->Rows()) {
            qint64 expected = 0;
            // Dates in year-month-day form sort as text in calendar order, so plain string
            // comparison is enough. Both ends of the range count.
            for (const TWritten& w : written)
                if (w.SelfId.startsWith(row.SelfId) && w.Date >= start && w.Date <= end)
                    expected += w.Fen;
            EXPECT_EQ(report->Items.MoneyTexts(row.Amounts)[allowance], YuanText(expected)) << row.SelfId.toStdString();
        }
    };
    // Covers a whole year with days on both sides, on one side and on neither, three whole years
    // at once, and two ranges that miss a whole year by a single day.
    const QList<std::pair<QString, QString>> ranges = {
        {day(-1, "12-01"), day(1, "01-31")}, {day(0, "01-01"), day(0, "12-31")}, {day(-1, "12-31"), day(0, "12-31")},
        {day(0, "01-01"), day(1, "01-01")}, {day(0, "01-02"), day(1, "01-31")}, {day(-1, "01-01"), day(1, "12-31")},
        {day(0, "01-01"), day(0, "12-30")}};
    for (const auto& [start, end] : ranges)
        check(start, end);
    EXPECT_EQ(WholeYearIn(day(-1, "12-01"), day(1, "01-31")), year);
    // Starting on 2 January and ending in the next January covers no complete calendar year.
    EXPECT_EQ(WholeYearIn(day(0, "01-02"), day(1, "01-31")), std::nullopt);

    // Changes an amount after the year has been read, so yearly totals kept from before would give
    // the wrong sum. For 丁 the first range becomes 4004 + 777 + 303 = 5084 fen.
    Db->Query("UPDATE AAAAAIP SET SumTo = 7.77 WHERE ETypeRec = ? AND SalaryID = ? AND Date = ?",
              {Index["00002"], Allowance, Starts[1]});
    for (TWritten& w : written)
        if (w.SelfId == "00002" && w.Date == Starts[1])
            w.Fen = 777;
    check(day(-1, "12-01"), day(1, "01-31"));
    check(day(0, "01-01"), day(0, "12-31"));
}

}  // namespace
