// The wage reports over a seeded random year: three levels of employee classes with 40
// employees (one deleted, one without a department), ten pay items (one disabled) and piece-rate
// records over four work types. Every figure of the report at each level, its department
// statistics, the staff list, the personal detail and the piece-rate views equals a plain sum of
// the amounts this test wrote, and the views agree with each other.
#include "PayReportFixture.h"

#include "payroll/PayReport.h"
#include "payroll/PayReportDetail.h"
#include "payroll/PayReportList.h"
#include "payroll/PayReportQuery.h"
#include "payroll/WorkODetail.h"
#include "payroll/WorkOIdQuery.h"
#include "payroll/WorksCount.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>

#include <map>

namespace {

using namespace PayrollCalls;

// A disabled item still gets amounts in the database, but no column and no share in a total.
struct TItem {
    int Id;
    QString Name;
    bool Addition;
    bool Enabled;
};

// One employee's (or a group's) wages in fen by item id, with the piece-rate total.
struct TWages {
    std::map<int, qint64> ByItem;
    qint64 Piece = 0;
    void Add(const TWages& other)
    {
        for (const auto& [item, fen] : other.ByItem)
            ByItem[item] += fen;
        Piece += other.Piece;
    }
};

// An employee or a class of employees. SelfId is a path of five characters per level, so
// 0000100010 lies directly below 00001. Index is what AddRecord returns, and the amounts are
// written under it.
struct TPerson {
    QString SelfId, Name, Branch;
    bool IsClass = false, Deleted = false;
    int Index = 0;
};

// SetUp writes the year and keeps the same figures in Paid and Pieces. A test asks Below for the
// wages under an id, Expected turns them into headed money columns with the totals, and ExpectRow
// compares these with a grid row. No expected amount is read back from a report.
class WageReportOracleTest : public PayReportTest {
protected:
    void SetUp() override
    {
        PayReportTest::SetUp();
        AddItems();
        AddStaff();
        AddWorkTypes();
        WriteTheYear();
        // Marked only now, so that the deleted employee has a saved year like the others and his
        // class still shows his wages.
        for (const TPerson& p : Staff)
            if (p.Deleted)
                MarkDeleted(p.SelfId);
    }

    void AddItems()
    {
        // The order matters: Expected walks this list to lay out the columns after the fixed ones.
        Items = {{kBaseWageItem, "基本工资", true, true}, {kIncomeTaxItem, "个人所得税", false, true}};
        const QList<std::tuple<QString, bool, bool>> own = {
            {"岗位津贴", true, true}, {"加班费", true, true},  {"奖金", true, true},    {"交通补贴", true, true},
            {"旧补贴", true, false},  {"养老保险", false, true}, {"医疗保险", false, true}, {"住房公积金", false, true}};
        for (const auto& [name, addition, enabled] : own)
            Items.append({AddItem(name, addition, enabled), name, addition, enabled});
    }

    // Two top classes, one with a sub-class that has a sub-class of its own; employees spread over
    // every class and the top level.
    void AddStaff()
    {
        const QStringList classes = {"00001", "00002", "0000100001", "000010000100001", "0000200001"};
        const QStringList names = {"生产", "管理", "一车间", "一班", "财务"};
        const QStringList branches = {"00001", "00002"};
        // Direct children by class id, counted before anything is recorded because AddRecord takes
        // a class's count along with it.
        std::map<QString, int> children;
        QList<TPerson> people;
        std::map<QString, int> nextChild;
        for (int i = 0; i < 40; ++i) {
            // One value more than there are classes: the last one means the top level, with an
            // empty parent path.
            const int at = int(Random.bounded(classes.size() + 1));
            const QString parent = at == classes.size() ? QString() : classes[at];
            // Counting from 10 under each parent keeps clear of the classes, which end in 00001 or
            // 00002, and with 40 people never reaches the 90 used for the deleted one.
            const int number = 10 + nextChild[parent]++;
            TPerson person{parent + QString("%1").arg(number, 5, 10, QLatin1Char('0')), QString("职员%1").arg(i + 1),
                           branches[int(Random.bounded(2))]};
            if (!parent.isEmpty())
                ++children[parent];
            people.append(person);
        }
        // A class counts its sub-classes among its children as well.
        for (const QString& id : classes)
            if (id.size() > 5)
                ++children[id.left(id.size() - 5)];
        people[7].Branch.clear();  // one without a department
        // Only a flag for now; SetUp marks the record itself after the year is written.
        people[3].Deleted = true;
        // The deleted one belongs to a class, so that the class total carries him.
        if (people[3].SelfId.size() == 5)
            people[3].SelfId = "0000100001" + QString("%1").arg(90, 5, 10, QLatin1Char('0')), ++children["0000100001"];
        for (int c = 0; c < classes.size(); ++c)
            Staff.append({classes[c], names[c], branches[c % 2], true, false,
                          AddRecord(classes[c], names[c], branches[c % 2], children[classes[c]])});
        for (TPerson& person : people) {
            person.Index = AddRecord(person.SelfId, person.Name, person.Branch);
            Staff.append(person);
        }
    }

    void AddWorkTypes()
    {
        // The fixture's own procedure comes first, so the list ends up with six, by work type: 0
        // alone, 1 and 2, 3 alone, 4 and 5. The piece-rate test relies on these positions.
        Procedures = {Procedure};
        const QList<std::pair<QString, QStringList>> types = {
            {"铣工", {"平面", "开槽"}}, {"钳工", {"划线"}}, {"焊工", {"点焊", "满焊"}}};
        for (const auto& [type, steps] : types) {
            Payroll->SaveWorkType(0, type, "", true);
            for (const QString& step : steps)
                Procedures.append(Payroll->SaveWorkProcedure(0, type, step, 1 + Procedures.size(), true));
        }
    }

    void WriteTheYear()
    {
        for (int period = 1; period <= 12; ++period) {
            for (const TPerson& p : Staff) {
                if (p.IsClass)
                    continue;
                for (const TItem& item : Items) {
                    // In fen: a base wage from 2000 up to just under 5000 yuan, other items below
                    // 500.
                    const qint64 fen = item.Id == kBaseWageItem ? 200000 + qint64(Random.bounded(300000))
                                                                : qint64(Random.bounded(50000));
                    Amount(p.Index, item.Id, period, fen / 100.0);
                    // The disabled item is written above but not counted here, so a report that
                    // included it would differ.
                    if (item.Enabled)
                        Paid[p.SelfId][period].ByItem[item.Id] += fen;
                }
                for (int r = int(Random.bounded(3)); r > 0; --r) {
                    const int procedure = Procedures[int(Random.bounded(Procedures.size()))];
                    const qint64 fen = 100 + qint64(Random.bounded(20000));
                    // At most 27 days are added, so from the first of a month the date stays in
                    // it, February included.
                    const QString date = QDate::fromString(Starts[period - 1], Qt::ISODate)
                                             .addDays(int(Random.bounded(28)))
                                             .toString(Qt::ISODate);
                    Payroll->SavePieceRateRecord({0, date, p.SelfId, procedure, 1, fen / 100.0});
                    // Each record is kept twice: summed by month for the wage figures, and singly
                    // in Pieces, where the procedure is still known.
                    Paid[p.SelfId][period].Piece += fen;
                    Pieces.append({p.SelfId, procedure, period, fen});
                }
            }
            SaveMonth(period);
        }
    }

    // The wages of every employee at or below the id (deleted ones included) over the periods.
    TWages Below(const QString& id, int first = 1, int last = 12) const
    {
        // Ids grow by five characters a level, so a matching prefix means the record itself or one
        // below it. 00001 takes in 0000100010 and 000010000100010; an employee's id takes in only
        // himself.
        TWages sum;
        for (const auto& [person, months] : Paid)
            if (person.startsWith(id))
                for (const auto& [period, wages] : months)
                    if (period >= first && period <= last)
                        sum.Add(wages);
        return sum;
    }

    // The money columns as the windows show them, each with its figure.
    QList<std::pair<QString, QString>> Expected(const TWages& w) const
    {
        const auto fen = [&](int item) { return w.ByItem.count(item) ? w.ByItem.at(item) : 0; };
        qint64 gross = fen(kBaseWageItem) + w.Piece, deductions = 0;
        QList<std::pair<QString, QString>> columns = {{"基本工资", YuanText(fen(kBaseWageItem))},
                                                      {"计件工资", YuanText(w.Piece)}};
        for (const TItem& item : Items)
            if (item.Enabled && item.Addition && item.Id != kBaseWageItem) {
                columns.append({item.Name, YuanText(fen(item.Id))});
                gross += fen(item.Id);
            }
        columns.append({"应发合计", YuanText(gross)});
        // The tax leads the deductions whatever its place in Items, so the loop below skips it.
        columns.append({"个人所得税", YuanText(fen(kIncomeTaxItem))});
        deductions += fen(kIncomeTaxItem);
        for (const TItem& item : Items)
            if (item.Enabled && !item.Addition && item.Id != kIncomeTaxItem) {
                columns.append({item.Name, YuanText(fen(item.Id))});
                deductions += fen(item.Id);
            }
        columns.append({"应扣合计", YuanText(deductions)});
        columns.append({"实发合计", YuanText(gross - deductions)});
        // With a gross of 5000 and deductions of 800, of which 100 is tax, the net is 4200 and
        // this column 4300.
        columns.append({"含税合计", YuanText(gross - deductions + fen(kIncomeTaxItem))});
        return columns;
    }
    // Compares heading and figure together, so a right amount under the wrong heading fails as
    // well. Columns past the expected ones are not looked at.
    static void ExpectRow(TStringExGrid& grid, int row, int firstMoneyCol, const QList<std::pair<QString, QString>>& expected)
    {
        QList<std::pair<QString, QString>> shown;
        for (int c = firstMoneyCol; c < firstMoneyCol + expected.size(); ++c)
            shown.append({grid.Cells(c, 0), grid.Cells(c, row)});
        EXPECT_EQ(shown, expected) << "row " << row << " " << grid.Cells(3, row).toStdString();
    }

    const TPerson& Person(const QString& id) const
    {
        return *std::find_if(Staff.begin(), Staff.end(), [&](const TPerson& p) { return p.SelfId == id; });
    }
    QString DepartmentName(const QString& branch) const
    {
        return branch == "00001" ? "行政部" : branch == "00002" ? "车间" : "其他";
    }
    // The live records directly below the class, in SelfID order.
    QStringList ChildrenOf(const QString& classId) const
    {
        // Cutting the last five characters gives the parent; an id of five has none left and
        // belongs to 00000, the id the report shows for its top level.
        QStringList ids;
        for (const TPerson& p : Staff) {
            const QString parent = p.SelfId.size() > 5 ? p.SelfId.left(p.SelfId.size() - 5) : QString("00000");
            if (parent == classId && !p.Deleted)
                ids << p.SelfId;
        }
        ids.sort();
        return ids;
    }

    // The level shown equals its records' sums; each class opens below it and Escape comes back.
    void CheckLevel(TfrmPayReport& report, const QString& classId)
    {
        SCOPED_TRACE(classId.toStdString());
        TStringExGrid& grid = *report.MainGrid;
        const QStringList children = ChildrenOf(classId);
        ASSERT_EQ(report.ClassId, classId);
        std::map<QString, TWages> byDepartment;
        // Keeps the departments in the order they first appear among the rows, which is the order
        // the statistics must have; the map would sort them by name.
        QStringList departments;
        for (int row = 1; row <= children.size(); ++row) {
            const TPerson& child = Person(children[row - 1]);
            EXPECT_EQ(grid.Cells(3, row), child.Name);
            EXPECT_EQ(grid.Cells(1, row), DepartmentName(child.Branch));
            EXPECT_EQ(grid.Cells(0, row), QString::number(row) + (child.IsClass ? " ↓" : ""));
            // A class row includes its deleted employees, since Below does not leave them out,
            // though ChildrenOf lists no deleted record as a row.
            ExpectRow(grid, row, 4, Expected(Below(child.SelfId)));
            const QString department = DepartmentName(child.Branch);
            if (!byDepartment.count(department))
                departments << department;
            byDepartment[department].Add(Below(child.SelfId));
        }
        EXPECT_TRUE(grid.Cells(0, children.size() + 1).isEmpty());
        report.tbDistributionClick();
        for (int row = 1; row <= departments.size(); ++row) {
            EXPECT_EQ(report.DepGrid->Cells(1, row), departments[row - 1]);
            ExpectRow(*report.DepGrid, row, 2, Expected(byDepartment[departments[row - 1]]));
        }
        report.tbDistributionClick();
        for (int row = 1; row <= children.size(); ++row) {
            if (!Person(children[row - 1]).IsClass)
                continue;
            // The double click handler takes no row and works on the current one, so the row is
            // set first.
            grid.SetRow(row);
            report.MainGridDblClick();
            // Goes down until a class has no sub-class. Each call must leave the report on the
            // level where it found it, or the parent's remaining rows would be read from another
            // level.
            CheckLevel(report, children[row - 1]);
            int escape = Qt::Key_Escape;
            report.MainGridKeyDown(escape, Qt::NoModifier);
            ASSERT_EQ(report.ClassId, classId);
        }
    }

    std::unique_ptr<TfrmPayReport> OpenYear()
    {
        auto report = std::make_unique<TfrmPayReport>();
        report->BuildItemColumns();
        ScopedResponder modal;
        // The answer is prepared before the click because the dialog is modal. Index 11 is
        // December, counted from 0; the first month stays as the dialog sets it.
        modal.OnDialogOf<TfrmPayReportQuery>([](TfrmPayReportQuery& d) {
            d.cbMonth2->setCurrentIndex(11);
            d.btnOK->click();
        });
        report->tbQueryClick();
        return report;
    }

    struct TPiece {
        QString Person;
        int Procedure;
        int Period;
        qint64 Fen;
    };

    // A fixed seed, so each run writes the same year. All draws come from this one generator; one
    // more or less shifts those after it.
    QRandomGenerator Random{52};
    QList<TItem> Items;
    QList<TPerson> Staff;
    QList<int> Procedures;
    // By employee SelfId, then period. Classes have no entry; their figures come from Below.
    std::map<QString, std::map<int, TWages>> Paid;
    QList<TPiece> Pieces;
};

TEST_F(WageReportOracleTest, TheReportAtEachLevelAndItsDepartmentStatisticsAreTheSumsWritten)
{
    auto report = OpenYear();
    for (const TItem& item : Items) {
        if (!item.Enabled) {
            for (int c = 0; c < report->MainGrid->ColCount(); ++c)
                EXPECT_NE(report->MainGrid->Cells(c, 0), item.Name) << "a disabled item has no column";
        }
    }
    CheckLevel(*report, "00000");
}

TEST_F(WageReportOracleTest, TheStaffListHoldsEveryLiveEmployeeAndEachClassIsItsListPlusItsDeleted)
{
    auto report = OpenYear();
    TPayReportListCondition condition{report->Items, {QString(), QString(), "00000", report->StartDate, report->EndDate},
                                      report->lblD->text(), report->lblE->text(), "全部", report->lblDate->text(), 1, 12};
    TfrmPayReportList list(condition);
    list.LoadList();
    TStringExGrid& grid = *list.MainGrid;
    QStringList live;
    for (const TPerson& p : Staff)
        if (!p.IsClass && !p.Deleted)
            live << p.SelfId;
    live.sort();
    TWages total;
    for (int row = 1; row <= live.size(); ++row) {
        EXPECT_EQ(grid.Cells(3, row), Person(live[row - 1]).Name);
        ExpectRow(grid, row, 4, Expected(Below(live[row - 1])));
        total.Add(Below(live[row - 1]));
    }
    const int totals = live.size() + 1;
    EXPECT_EQ(grid.Cells(1, totals), "合计:");
    EXPECT_EQ(grid.Cells(2, totals), QString("%1条记录").arg(live.size()));
    ExpectRow(grid, totals, 4, Expected(total));

    // A class row of the report is the list's employees below it plus its deleted ones.
    for (int row = 1; !report->MainGrid->Cells(0, row).isEmpty(); ++row) {
        if (!report->MainGrid->Cells(0, row).endsWith("↓"))
            continue;
        const QString classId = ChildrenOf("00000")[row - 1];
        TWages sum;
        for (int listRow = 1; listRow <= live.size(); ++listRow)
            if (live[listRow - 1].startsWith(classId))
                sum.Add(Below(live[listRow - 1]));
        for (const TPerson& p : Staff)
            if (p.Deleted && p.SelfId.startsWith(classId))
                sum.Add(Below(p.SelfId));
        ExpectRow(*report->MainGrid, row, 4, Expected(sum));
    }
}

TEST_F(WageReportOracleTest, ThePersonalDetailIsEachMonthsWagesWithTheirTotal)
{
    int checked = 0;
    for (const TPerson& p : Staff) {
        // The counter moves for live employees alone, because the earlier conditions cut the
        // evaluation short for the rest. Of the 39 live ones every seventh is checked, six in all.
        if (p.IsClass || p.Deleted || checked++ % 7 != 0)
            continue;
        SCOPED_TRACE(p.SelfId.toStdString());
        TfrmPayReportDetail detail;
        detail.EmployeeId = p.SelfId;
        detail.EmployeeName = p.Name;
        // A range short of the year at both ends shows that the limits are kept; period 2 is then
        // row 1 and the total stands in row 11, after ten months.
        detail.FirstPeriod = 2;
        detail.LastPeriod = 11;
        detail.BuildColumns();
        detail.LoadRows();
        for (int period = 2; period <= 11; ++period)
            ExpectRow(*detail.MainGrid, period - 1, 2, Expected(Below(p.SelfId, period, period)));
        EXPECT_EQ(detail.MainGrid->Cells(1, 11), "合计:");
        ExpectRow(*detail.MainGrid, 11, 2, Expected(Below(p.SelfId, 2, 11)));
    }
}

TEST_F(WageReportOracleTest, ThePieceRateViewsOfAMonthAreTheRecordsWritten)
{
    const int period = 5;
    TWorkOIdQuery query;
    query.StartDate = Starts[period - 1];
    query.EndDate = MonthEndBound(query.StartDate);
    query.LoadLookups();
    query.FillGrid("ALL");
    TStringExGrid& grid = *query.MainGrid;
    // The columns: one per procedure by its id, then the total.
    std::map<QString, int> rowOf;
    // Names are unique, 职员1 to 职员40, and can serve as keys. Reading stops at the first row whose
    // first cell is empty.
    for (int row = 1; row < grid.RowCount() && !grid.Cells(0, row).isEmpty(); ++row)
        rowOf[grid.Cells(2, row)] = row;
    int topLevel = 0;
    for (const TPerson& p : Staff) {
        // Ids of five characters are the employees outside any class. The count at the end proves
        // that the query lists nobody else.
        if (p.IsClass || p.Deleted || p.SelfId.size() != 5)
            continue;
        ++topLevel;
        SCOPED_TRACE(p.Name.toStdString());
        // Without this check the lookup below would insert the missing name with row 0 and spoil
        // the final count.
        ASSERT_TRUE(rowOf.count(p.Name));
        const int row = rowOf[p.Name];
        EXPECT_EQ(grid.Cells(3, row), DepartmentName(p.Branch));
        qint64 total = 0;
        // Procedure i has column 4 + i; with six of them the total is in column 10.
        for (int i = 0; i < Procedures.size(); ++i) {
            qint64 fen = 0;
            for (const TPiece& piece : Pieces)
                if (piece.Person == p.SelfId && piece.Procedure == Procedures[i] && piece.Period == period)
                    fen += piece.Fen;
            EXPECT_EQ(grid.Cells(4 + i, row), YuanText(fen)) << "procedure " << i;
            total += fen;
        }
        EXPECT_EQ(grid.Cells(4 + Procedures.size(), row), YuanText(total));
        // The query's total is the report's piece-rate wage of the month.
        EXPECT_EQ(YuanText(total), YuanText(Below(p.SelfId, period, period).Piece));
    }
    EXPECT_EQ(int(rowOf.size()), topLevel);

    // By work type: its procedures and the month's wages of everyone, then each type's detail.
    TWorksCount counts;
    counts.StartDate = query.StartDate;
    counts.EndDate = query.EndDate;
    counts.LoadWorkTypes();
    const QList<QList<int>> types = {{0}, {1, 2}, {3}, {4, 5}};
    for (int t = 0; t < types.size(); ++t) {
        qint64 fen = 0;
        // No filter on the person: employees inside classes and the deleted one count here, unlike
        // in the query above.
        for (const TPiece& piece : Pieces)
            for (int i : types[t])
                if (piece.Procedure == Procedures[i] && piece.Period == period)
                    fen += piece.Fen;
        EXPECT_EQ(counts.MainGrid->Cells(2, t + 1), QString::number(types[t].size()));
        EXPECT_EQ(counts.MainGrid->Cells(3, t + 1), YuanText(fen)) << counts.MainGrid->Cells(1, t + 1).toStdString();

        TWorkODetail detail;
        // The type's id was not kept, so it is read as the parent of its first procedure.
        detail.WorkTypeId = Value("SELECT ParentID FROM AAAAAIS WHERE id = ?", {Procedures[types[t][0]]}).toInt();
        detail.StartDate = query.StartDate;
        detail.EndDate = query.EndDate;
        detail.LoadProcedures();
        for (int k = 0; k < types[t].size(); ++k) {
            qint64 sum = 0;
            int records = 0;
            for (const TPiece& piece : Pieces)
                if (piece.Procedure == Procedures[types[t][k]] && piece.Period == period)
                    sum += piece.Fen, ++records;
            EXPECT_EQ(detail.MainGrid->Cells(2, k + 1), QString::number(records));
            EXPECT_EQ(detail.MainGrid->Cells(4, k + 1), YuanText(sum));
        }
    }
}

}  // namespace
