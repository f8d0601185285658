// The salary formula script over a large company's month: a 40-line script run for 10,000
// employees, against the same formulas written out in C++ with the same arithmetic; the wage
// sheet's formula run, tax run and its own part of opening a month over 10,000 employees and 40
// items.
#include "payroll/core/LaborageCaleSalaryPublic.h"
#include "payroll/core/WageSheet.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Measures the interpreted salary script against the same arithmetic compiled into C++, then the
// wage sheet's heavier operations at the same headcount. The two salary benchmarks walk identical
// generated employees through a pointer that is moved before a row is calculated, and both add up
// the final take-home figure so that the work has a visible result. The sheet benchmarks share one
// item list. The formula and tax runs build their sheet once before timing, while the fill
// benchmark builds a new sheet inside the timed loop, adding employees and amounts first, then the
// visible rows, then the column totals.
struct TEmployee {
    TCaleValue Base;
    TCaleValue Days;
    TCaleValue PieceRate;
};

// Figures come from the index alone, so both salary benchmarks see the same rows. Base pay lies
// between 3000 and 11999, days between 18 and 22 and piece wages between 0 and 699; row 1 is 3037,
// 19 and 13. Only rows with 22 days, one in five, reach the 21.75 threshold, so both sides of the
// attendance test are exercised.
std::vector<TEmployee> Employees()
{
    std::vector<TEmployee> rows;
    rows.reserve(10000);
    for (int i = 0; i < 10000; ++i)
        rows.push_back({TCaleValue(3000 + (i * 37) % 9000), TCaleValue(18 + i % 5), TCaleValue((i * 13) % 700)});
    return rows;
}

// Order matters: a line uses results assigned above it, and 基本工资, 出勤天数 and 计件工资 come from
// registered functions instead. 到手 has to stay last because the benchmark reads the final result.
// The two tax formulas meet at 3000, where 3000*0.03 and 3000*0.1-210 both give 90. Any change
// here must be repeated in the handwritten version, or the two timings stop being comparable.
const char* const kScript[] = {
    "日工资=基本工资/21.75",
    "缺勤扣款=(21.75-出勤天数)*日工资",
    "IF 出勤天数>=21.75",
    "全勤奖=200",
    "ELSE",
    "全勤奖=0",
    "END",
    "岗位津贴=基本工资*0.15",
    "加班费=日工资*1.5*2",
    "应发1=基本工资+岗位津贴+加班费+全勤奖-缺勤扣款",
    "IF 应发1>8000",
    "绩效奖金=应发1*0.1",
    "ELSE IF 应发1>5000",
    "绩效奖金=应发1*0.05",
    "ELSE",
    "绩效奖金=100",
    "END",
    "计件=计件工资",
    "应发合计=应发1+绩效奖金+计件",
    "养老保险=应发合计*0.08",
    "医疗保险=应发合计*0.02+3",
    "失业保险=应发合计*0.005",
    "住房公积金=应发合计*0.12",
    "社保合计=养老保险+医疗保险+失业保险",
    "扣款合计=社保合计+住房公积金",
    "应税=应发合计-扣款合计-5000",
    "IF 应税>3000",
    "税额=应税*0.1-210",
    "ELSE IF 应税>0",
    "税额=应税*0.03",
    "ELSE",
    "税额=0",
    "END",
    "实发=应发合计-扣款合计-税额",
    "实发取整=实发-实发/100*0",
    "工会费=基本工资*0.005",
    "餐补=出勤天数*15",
    "交通补=出勤天数*10+计件工资*0",
    "补贴合计=餐补+交通补",
    "到手=实发+补贴合计-工会费",
};

void BM_SalaryScriptOverRows(benchmark::State& state)
{
    const std::vector<TEmployee> rows = Employees();
    // The three callbacks capture this pointer by reference, so moving it to another row changes
    // what the script reads without registering the functions again. It must point at a row before
    // ExecuteScript runs, since the callbacks dereference it unchecked.
    const TEmployee* current = nullptr;
    TCale cale;
    cale.AddFunction("基本工资", [&](const TCaleStringList&, const std::vector<TCaleValue>&) { return current->Base; });
    cale.AddFunction("出勤天数", [&](const TCaleStringList&, const std::vector<TCaleValue>&) { return current->Days; });
    cale.AddFunction("计件工资", [&](const TCaleStringList&, const std::vector<TCaleValue>&) { return current->PieceRate; });
    // The text is added once, ahead of the timed loop, so the loop measures repeated execution of
    // an unchanged script.
    for (const char* line : kScript)
        cale.Script.Add(QString::fromUtf8(line));
    TCaleValue total = 0;
    for (auto _ : state) {
        for (const TEmployee& row : rows) {
            current = &row;
            cale.ExecuteScript();
            // Takes the last entry as 到手, the script's closing assignment. Summing it gives a
            // total that DoNotOptimize can hold on to.
            total += cale.Results().back().Value;
        }
    }
    benchmark::DoNotOptimize(total);
    state.counters["lines"] = double(std::size(kScript));
}
BENCHMARK(BM_SalaryScriptOverRows)->Unit(benchmark::kMillisecond);

// The same formulas as the script, each result kept as the script keeps it.
void BM_SalaryHandWrittenOverRows(benchmark::State& state)
{
    const std::vector<TEmployee> rows = Employees();
    const TEmployee* current = nullptr;
    // Reading through lambdas on the current row mirrors the script's three registered functions.
    const auto base = [&] { return current->Base; };
    const auto days = [&] { return current->Days; };
    const auto piece = [&] { return current->PieceRate; };
    std::vector<TCaleValue> results;
    // One employee keeps 24 values, so 64 places are enough, and clear() leaves the capacity in
    // place: the loop itself does not allocate for results.
    results.reserve(64);
    TCaleValue total = 0;
    for (auto _ : state) {
        for (const TEmployee& row : rows) {
            current = &row;
            results.clear();
            const auto keep = [&](TCaleValue v) {
                results.push_back(v);
                return v;
            };
            // The L suffix makes the constants long double, so a factor such as 0.15L is not first
            // rounded to double.
            const TCaleValue daily = keep(base() / 21.75L);
            const TCaleValue absence = keep((21.75L - days()) * daily);
            const TCaleValue fullAttendance = keep(days() >= 21.75L ? 200 : 0);
            const TCaleValue post = keep(base() * 0.15L);
            const TCaleValue overtime = keep(daily * 1.5L * 2);
            const TCaleValue gross1 = keep(base() + post + overtime + fullAttendance - absence);
            // The nested conditional follows the script's IF, ELSE IF, ELSE order with strict
            // comparisons: a gross of exactly 8000 falls to the second case and gives 400, and
            // exactly 5000 gives the flat 100.
            const TCaleValue bonus = keep(gross1 > 8000 ? gross1 * 0.1L : gross1 > 5000 ? gross1 * 0.05L : 100);
            const TCaleValue pieces = keep(piece());
            const TCaleValue gross = keep(gross1 + bonus + pieces);
            const TCaleValue pension = keep(gross * 0.08L);
            const TCaleValue medical = keep(gross * 0.02L + 3);
            const TCaleValue unemployment = keep(gross * 0.005L);
            const TCaleValue housing = keep(gross * 0.12L);
            const TCaleValue social = keep(pension + medical + unemployment);
            const TCaleValue deductions = keep(social + housing);
            const TCaleValue taxable = keep(gross - deductions - 5000);
            const TCaleValue tax = keep(taxable > 3000 ? taxable * 0.1L - 210 : taxable > 0 ? taxable * 0.03L : 0);
            const TCaleValue net = keep(gross - deductions - tax);
            // Subtracts zero, as the script line does. The return value is dropped; the call is
            // there so that this result is calculated and stored too.
            keep(net - net / 100 * 0);
            const TCaleValue union_ = keep(base() * 0.005L);
            const TCaleValue meals = keep(days() * 15);
            const TCaleValue transport = keep(days() * 10 + piece() * 0);
            const TCaleValue allowances = keep(meals + transport);
            total += keep(net + allowances - union_);
        }
    }
    benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_SalaryHandWrittenOverRows)->Unit(benchmark::kMillisecond);

// 20 income and 20 deduction items, the first deduction the tax.
struct TLargeSheetItems {
    std::vector<TWageItem> Incomes, Deductions;
};

TLargeSheetItems LargeSheetItems()
{
    TLargeSheetItems items;
    for (int i = 1; i <= 20; ++i)
        items.Incomes.push_back({QString::number(i), QStringLiteral("收入%1").arg(i), QStringLiteral("1")});
    // The tax takes id 0 ahead of the deductions 21 to 39. With the incomes 1 to 20 the ids run
    // from 0 to 39 without a gap, which the fill benchmark relies on when it generates its id
    // list.
    items.Deductions.push_back({QStringLiteral("0"), QStringLiteral("个人所得税"), QStringLiteral("0")});
    for (int i = 21; i <= 39; ++i)
        items.Deductions.push_back({QString::number(i), QStringLiteral("扣款%1").arg(i), QString::number(i % 2)});
    return items;
}

// A sheet of 10,000 employees with 20 income and 20 deduction items (the first the tax).
TWageSheet LargeSheet()
{
    TLargeSheetItems items = LargeSheetItems();
    // Both lists are moved into the sheet, so items must not be read after this line.
    TWageSheet sheet(std::move(items.Incomes), std::move(items.Deductions));
    for (int i = 0; i < 10000; ++i) {
        // The returned row number is what SetPieceWage needs. Base and piece wages use the same
        // formulas as Employees(), so the sheet carries the same pay figures as the script
        // benchmark.
        const int row = sheet.AddEmployee({100000 + i, QStringLiteral("职员%1").arg(i), QString(), QString(), QStringLiteral("0"),
                                           QString(), QString()},
                                          3000 + (i * 37) % 9000);
        sheet.SetPieceWage(row, (i * 13) % 700);
    }
    sheet.BuildRows();
    return sheet;
}

// The sheet's own part of opening a month of 10,000 employees x 40 items: the pool rows with their
// stored amounts, piece-rate wages and base wages, the visible rows with their totals and the
// column totals under the grid (the server's calls aside).
void BM_WageSheetFill(benchmark::State& state)
{
    const TLargeSheetItems items = LargeSheetItems();
    QStringList ids;
    for (int i = 0; i <= 39; ++i)
        ids << QString::number(i);
    // Employees and ids are prepared before timing so that formatting their strings does not count
    // towards the fill.
    std::vector<TWageEmployee> employees;
    for (int e = 0; e < 10000; ++e)
        employees.push_back({100000 + e, QStringLiteral("职员%1").arg(e), QStringLiteral("E%1").arg(e), QStringLiteral("00000"),
                             QStringLiteral("0"), QStringLiteral("9%1").arg(e), QString()});
    for (auto _ : state) {
        // A new sheet per iteration means that filling starts from no rows. The items are const,
        // so they cannot be moved away and later iterations find them intact.
        TWageSheet sheet(items.Incomes, items.Deductions);
        sheet.ReserveRows(10000);
        for (int e = 0; e < 10000; ++e) {
            const int row = sheet.AddEmployee(employees[size_t(e)], 3000 + e % 5000);
            // Amounts range from 10 to 99.75 and vary by employee and item: employee 0 with item 7
            // gets 10 + 7 + 0.75 = 17.75. Quarters are exact in binary, so the fractions add no
            // rounding noise.
            for (int i = 0; i <= 39; ++i)
                sheet.PlaceWageAmount(row, ids[i], 10 + (e + i) % 90 + 0.25 * (i % 4));
            sheet.SetPieceWage(row, 10 + e % 300);
        }
        sheet.BuildRows();
        QStringList totals;
        for (int c = TWageSheet::BaseWageColumn; c < sheet.ColumnCount(); ++c)
            totals << sheet.ColumnTotal(c);
        benchmark::DoNotOptimize(totals);
    }
}
BENCHMARK(BM_WageSheetFill)->Unit(benchmark::kMillisecond);

// 40 lines: every item but the tax from the row's figures, with IF blocks.
QString LargeSheetScript()
{
    QStringList lines;
    // 收入1 is settled first because the deduction lines below read it. A base wage of 6000 gives
    // 900, anything lower gives 300.
    lines << QStringLiteral("IF 基本工资>=6000") << QStringLiteral("收入1=基本工资*0.15") << QStringLiteral("ELSE")
          << QStringLiteral("收入1=300") << QStringLiteral("END");
    for (int i = 2; i <= 20; ++i)
        lines << QStringLiteral("收入%1=基本工资*0.01+计件工资*0.%2").arg(i).arg(i % 10);
    // Item 21 becomes 扣款21=收入1*0.01+21. Stopping at 36 keeps the script at 40 lines: 5 for the IF
    // block, 19 incomes and 16 deductions.
    for (int i = 21; i <= 36; ++i)
        lines << QStringLiteral("扣款%1=收入1*0.0%2+%3").arg(i).arg(i % 10).arg(i);
    return lines.join(u'\n');
}

// From the command to the sheet's cells written and committed (the grid takes them lazily).
void BM_WageSheetFormulaRun(benchmark::State& state)
{
    TWageSheet sheet = LargeSheet();
    TCale cale;
    cale.Script.SetText(LargeSheetScript());
    sheet.RegisterFunctions(cale);
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet.RunFormulas(cale, true));
    state.counters["lines"] = double(cale.Script.Count());
}
BENCHMARK(BM_WageSheetFormulaRun)->Unit(benchmark::kMillisecond);

void BM_WageSheetTaxRun(benchmark::State& state)
{
    TWageSheet sheet = LargeSheet();
    // A row starts where the one before it ends. Its fourth figure is the tax already built up at
    // its lower bound: 3000 * 0.03 = 90, then 90 + 9000 * 0.10 = 990, then 990 + 13000 * 0.20 =
    // 3590. Changing a bound or a rate therefore means recalculating that figure in the rows that
    // follow.
    const std::vector<TTaxBracket> brackets = {{0, 3000, 0.03, 0},          {3000, 12000, 0.10, 90},
                                               {12000, 25000, 0.20, 990},  {25000, 35000, 0.25, 3590},
                                               {35000, 55000, 0.30, 6090}, {55000, 80000, 0.35, 12090},
                                               {80000, 0, 0.45, 20840}};
    for (auto _ : state)
        sheet.RunIncomeTax(5000, brackets, true);
}
BENCHMARK(BM_WageSheetTaxRun)->Unit(benchmark::kMillisecond);

} // namespace
