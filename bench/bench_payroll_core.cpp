// The salary formula script over a large company's month: a 40-line script run for 10,000
// employees, against the same formulas written out in C++ with the same arithmetic.
#include "payroll/core/LaborageCaleSalaryPublic.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct TEmployee {
    TCaleValue Base;
    TCaleValue Days;
    TCaleValue PieceRate;
};

std::vector<TEmployee> Employees()
{
    std::vector<TEmployee> rows;
    rows.reserve(10000);
    for (int i = 0; i < 10000; ++i)
        rows.push_back({TCaleValue(3000 + (i * 37) % 9000), TCaleValue(18 + i % 5), TCaleValue((i * 13) % 700)});
    return rows;
}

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
    const TEmployee* current = nullptr;
    TCale cale;
    cale.AddFunction("基本工资", [&](const TCaleStringList&, const std::vector<TCaleValue>&) { return current->Base; });
    cale.AddFunction("出勤天数", [&](const TCaleStringList&, const std::vector<TCaleValue>&) { return current->Days; });
    cale.AddFunction("计件工资", [&](const TCaleStringList&, const std::vector<TCaleValue>&) { return current->PieceRate; });
    for (const char* line : kScript)
        cale.Script.Add(QString::fromUtf8(line));
    TCaleValue total = 0;
    for (auto _ : state) {
        for (const TEmployee& row : rows) {
            current = &row;
            cale.ExecuteScript();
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
    const auto base = [&] { return current->Base; };
    const auto days = [&] { return current->Days; };
    const auto piece = [&] { return current->PieceRate; };
    std::vector<TCaleValue> results;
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
            const TCaleValue daily = keep(base() / 21.75L);
            const TCaleValue absence = keep((21.75L - days()) * daily);
            const TCaleValue fullAttendance = keep(days() >= 21.75L ? 200 : 0);
            const TCaleValue post = keep(base() * 0.15L);
            const TCaleValue overtime = keep(daily * 1.5L * 2);
            const TCaleValue gross1 = keep(base() + post + overtime + fullAttendance - absence);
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

} // namespace
