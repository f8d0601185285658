// What a financial analysis costs: an analysis of 20 items over the twelve months of a year whose
// balance sheets, income statements and cash-flow statements are all saved and audited, from
// opening the window to the painted month grid, then the quarter view painted, with every basic
// figure asked of the server (AAAABEF) once per item and period.
#include "SetupBench.h"

#include "controls/StringExGrid.h"
#include "statements/frmFAReport.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kAnalysis = -1;

// Saved and audited statements of every month, each with the lines the basic items name.
void SeedYearOfStatements(TDatabase& db)
{
    db.Exec("UPDATE AAAAAHJ SET SysValue = '12' WHERE SysName = 'period'");
    db.Exec("UPDATE AAAAAHJ SET SysValue = '1' WHERE SysName = 'OpenPeriod'");
    const QList<QStringList> balanceSheet{
        {"货币资金", "100000", "", "短期借款", "50000", ""},         {"短期投资", "20000", "", "流动负债合计", "90000", ""},
        {"应收账款", "30000", "", "非流动负债合计", "40000", ""},     {"存货", "45000", "", "负债合计", "130000", ""},
        {"流动资产合计", "195000", "", "所有者权益合计", "265000", ""}, {"固定资产", "200000", "", "", "", ""},
        {"非流动资产合计", "200000", "", "", "", ""},                 {"资产总计", "395000", "", "负债和所有者权益总计", "395000", ""}};
    const QStringList income{"营业收入", "营业成本", "税金及附加", "销售费用", "管理费用", "财务费用", "营业利润", "利润总额", "净利润"};
    const QStringList cash{"经营活动现金流入小计", "经营活动现金流出小计", "经营活动产生的现金流量净额", "投资活动现金流入小计",
                           "投资活动现金流出小计", "投资活动产生的现金流量净额", "筹资活动现金流入小计", "筹资活动现金流出小计",
                           "筹资活动产生的现金流量净额", "现金及现金等价物净增加额"};
    const auto save = [&db](int tag, int month) {
        db.Query("INSERT INTO AAAAAGN (LongName, Tag, AuditEID, Version) VALUES ('月报', ?, '00000', ?)", {tag, QString::number(month)});
        return db.Scalar("SELECT max(SelfID) FROM AAAAAGN").toInt();
    };
    for (int month = 1; month <= 12; ++month) {
        const int sheet = save(-1, month);
        for (const QStringList& line : balanceSheet) {
            const double growth = 1 + month / 100.0;
            db.Query("INSERT INTO AAAAAGK (SelfID, A, C, D, E, G, H) VALUES (?, ?, ?, ?, ?, ?, ?)",
                     {sheet, line[0], line[1], QString::number(line[1].toDouble() * growth), line[3], line[4],
                      QString::number(line[4].toDouble() * growth)});
        }
        const int profit = save(-2, month);
        for (int i = 0; i < income.size(); ++i)
            db.Query("INSERT INTO AAAAAGK (SelfID, A, C) VALUES (?, ?, ?)", {profit, income[i], QString::number(1000 * (i + 1) + month)});
        const int flows = save(-3, month);
        for (int i = 0; i < cash.size(); ++i)
            db.Query("INSERT INTO AAAAAGK (SelfID, A, C) VALUES (?, ?, ?)", {flows, cash[i], QString::number(500 * (i + 1) - month)});
    }
    // An analysis of 20 items over the three statements.
    const QStringList formulas{
        "D006/D014", "(D006#D005)/D014", "(D001+D002)/D014", "D016/D009", "D016/D017", "D051/D014", "(D038+D036)/D036",
        "D031/((D013+D009)/2)", "D031/((D010+D004)/2)", "D032/((D011+D005)/2)", "(D031#D032)/D031", "D040/D031",
        "(D031#D041)/D041", "(D034+D035+D036)/D031", "D009/D017", "D015/D009", "D055/(D055+D057+D059)", "D055/D056",
        "D051/((D013+D009)/2)", "C1*C5/100"};
    db.Exec("DELETE FROM AAAAAGU WHERE SelfID = -1");
    for (int i = 0; i < formulas.size(); ++i)
        db.Query("INSERT INTO AAAAAGU (SelfID, [Order], Item, Formular, Title, Pencent, Col) VALUES (?, ?, ?, ?, 0, ?, ?)",
                 {kAnalysis, i + 1, QString("比率%1").arg(i + 1), formulas[i], i % 3 == 0 ? 1 : 0, i + 1 == formulas.size() ? 1 : 0});
}

TSetupBench& YearBench()
{
    static TSetupBench bench(SeedYearOfStatements);
    return bench;
}

void BM_AnalysisOf20ItemsOverTheYearAndItsQuarters(benchmark::State& state)
{
    YearBench();
    for (auto _ : state) {
        TfrmFAReport window(439);
        window.AnalysisId = kAnalysis;
        window.InitFinanceAnalysis();
        if (!window.LoadFinanceAnalysis() || window.MainGrid->Cells(13, 20).isEmpty()) {
            state.SkipWithError("the analysis was not computed");
            break;
        }
        benchmark::DoNotOptimize(window.MainGrid->grab());
        window.tbBalanceClick();
        benchmark::DoNotOptimize(window.gdQuarter->grab());
    }
}
BENCHMARK(BM_AnalysisOf20ItemsOverTheYearAndItsQuarters)->Unit(benchmark::kMillisecond);

}  // namespace
