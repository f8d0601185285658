// The financial analyses' formula language as a table of cases, and an analysis sheet over a
// scripted source of basic figures: the two passes, the year and quarters, the notices of what is
// missing, the cache and the rows whose formula cannot be read.
#include "statements/core/FinancialAnalysis.h"
#include "tests/fuzz/AnalysisFormulaFuzzCheck.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>

namespace {

// Items by number; rows by number (the texts they show).
class TFixedOperands : public TAnalysisOperands {
public:
    QMap<int, double> Items;
    QMap<int, QString> Rows;
    int Asked = 0;

    double ItemValue(int item, int) override
    {
        ++Asked;
        return Items.value(item);
    }
    QString RowText(int row, int) const override { return Rows.value(row); }
};

struct TFormulaCase {
    const char* Formula;
    QMap<int, double> Items;
    const char* Shown;  // the cell's text
    bool Percent = false;
};

class AnalysisFormula : public ::testing::TestWithParam<TFormulaCase> {};

TEST_P(AnalysisFormula, GivesTheCellItShows)
{
    const TFormulaCase& c = GetParam();
    TFixedOperands operands;
    operands.Items = c.Items;
    operands.Rows = {{1, "12.34%"}, {2, "+∞"}, {3, ""}, {4, "1.5"}};
    EXPECT_EQ(AnalysisCellText(AnalysisFormulaValue(c.Formula, 1, operands), c.Percent), QString::fromUtf8(c.Shown))
        << c.Formula;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnalysisFormula,
    ::testing::Values(
        // "*" and "/" first, each level left to right, every intermediate result rounded.
        TFormulaCase{"2*3#1", {}, "5"}, TFormulaCase{"1/3*3", {}, "0.99"}, TFormulaCase{"1#2#3", {}, "-4"},
        TFormulaCase{"10/4/2", {}, "1.25"}, TFormulaCase{"1+2*3+4", {}, "11"},
        TFormulaCase{"D001/D002#1", {{1, 1}, {2, 3}}, "-0.67"},
        // Brackets innermost first; a bracket's value is read back like a number, to two decimals.
        TFormulaCase{"((D001+D002)*2)", {{1, 1.5}, {2, 2.25}}, "7.5"},
        TFormulaCase{"(1/3)*3", {}, "0.99"}, TFormulaCase{"3*(0#2)", {}, "-6"},
        TFormulaCase{"(D001)*100", {{1, 0.1234}}, "12"},
        // "-" belongs to a number; a leading "#" negates; an empty operand is 0.
        TFormulaCase{"-2*3", {}, "-6"}, TFormulaCase{"#5+1", {}, "-4"}, TFormulaCase{"5+", {}, "5"},
        // A divisor below 0.001 gives "+∞", also from inside a bracket.
        TFormulaCase{"D001/D002", {{1, 1}, {2, 0.0004}}, "+∞"},
        TFormulaCase{"D001/D002", {{1, 1}, {2, 0.001}}, "1000"},
        TFormulaCase{"D001/D002", {{1, 1}, {2, -0.0009}}, "+∞"},
        TFormulaCase{"(D001#D002)/D002", {{1, 5}, {2, 0}}, "+∞"},
        TFormulaCase{"(D001/D002)*100", {{1, 5}, {2, 0}}, "+∞"},
        // Percent rows show the formula's own value × 100; "C" reads what a row shows.
        TFormulaCase{"D001", {{1, 0.1234}}, "12.34%", true},
        TFormulaCase{"D001/D002", {{1, 1234}, {2, 10000}}, "12.34%", true},
        TFormulaCase{"C1+0", {}, "12.34"}, TFormulaCase{"C2+C3+C4", {}, "1.5"}, TFormulaCase{"C9*2", {}, "0"},
        // A formula without an operator is its operand's value.
        TFormulaCase{"D001", {{1, 7.125}}, "7.13"}, TFormulaCase{"42.5", {}, "42.5"},
        TFormulaCase{" D001 + 0 ", {{1, 3}}, "3"}));

TEST(AnalysisFormula, UnreadableFormulasSayWhy)
{
    TFixedOperands operands;
    for (const char* formula : {"C1A+1", "Cx", "(1+2", "1+2)", ")1(", "C+1", "1e300*1e300*1e300"}) {
        SCOPED_TRACE(formula);
        EXPECT_THROW(AnalysisFormulaValue(formula, 1, operands), EAnalysisFormula);
    }
}

// The inputs the fuzz target kept come to a value or to the language's refusal.
TEST(AnalysisFormula, TheFuzzCorpusComesToAllowedOutcomes)
{
    const QDir corpus(QUILL_ANALYSIS_CORPUS);
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(analysis_fuzz::Violation(file.readAll()), QString()) << name.toStdString();
    }
}

// A source answering by item and period, counting the questions.
class TScriptedSource : public TAnalysisItemSource {
public:
    // (item, period) → answer; items not given answer Total "0".
    QMap<QPair<int, int>, TAnalysisItemAnswer> Answers;
    QList<std::tuple<int, int, QString>> Asked;  // item, period, kind sent

    TAnalysisItemAnswer Fetch(int item, int period, int, const QString& kind) override
    {
        Asked.append({item, period, kind});
        TAnalysisItemAnswer answer = Answers.value({item, period}, TAnalysisItemAnswer{0, {}, {}, "0"});
        if (answer.Kind.isEmpty())
            answer.Kind = QStringLiteral("期末");
        return answer;
    }

    void Set(int item, int period, double value) { Answers[{item, period}] = {0, {}, {}, QString::number(value)}; }
};

TAnalysisRow Row(const char* caption, const char* formula, const char* col = "False", bool percent = false)
{
    return {caption, formula, "False", percent ? "True" : "False", col, 0};
}

TEST(AnalysisSheet, ComputesTheMonthsYearAndQuartersInTwoPassesAskingEachFigureOnce)
{
    TScriptedSource source;
    for (int p : {3, 4, 14, 13, 21, 22}) {
        source.Set(1, p, 100 * p);
        source.Set(2, p, 50);
    }
    source.Set(2, 4, 0);
    const QList<TAnalysisRow> rows{
        {"一、比率", "", "True", "False", "False", 1},
        Row("比率", "D001/D002"),                      // row 2
        Row("占比", "D002/D001", "False", true),        // row 3
        Row("两倍", "C2*2", "True"),                    // row 4, after the others
        Row("两次", "D001+D001", ""),                   // row 5, in both passes
    };
    TAnalysisSheet sheet(rows, 3, 4, source);
    sheet.ComputeMonths();
    EXPECT_TRUE(sheet.TakeCurrentMonthMissingReports().isEmpty());
    sheet.ComputeYear();
    EXPECT_EQ(sheet.RowCount(), 18);
    EXPECT_EQ(sheet.MonthCell(1, 4), "") << "a heading row has no values";
    EXPECT_EQ(sheet.MonthCell(2, 3), "") << "February is before the start";
    EXPECT_EQ(sheet.MonthCell(2, 4), "6");
    EXPECT_EQ(sheet.MonthCell(2, 5), "+∞");
    EXPECT_EQ(sheet.MonthCell(3, 4), "16.67%");
    EXPECT_EQ(sheet.MonthCell(4, 4), "12");
    EXPECT_EQ(sheet.MonthCell(4, 5), "0") << "a row showing +∞ counts 0";
    EXPECT_EQ(sheet.MonthCell(5, 4), "600");
    EXPECT_EQ(sheet.MonthCell(2, 6), "") << "May is after the current period";
    EXPECT_EQ(sheet.MonthCell(2, 14), "28") << "the first pass asks the year as 14";
    EXPECT_EQ(sheet.MonthCell(4, 14), "56") << "the second pass reads the year column";
    EXPECT_EQ(sheet.MonthCell(5, 14), "2600") << "the second pass asks 13";
    EXPECT_EQ(sheet.NoticeText(), "[+∞]表示计算公式中分母的计算结果为0");

    EXPECT_EQ(sheet.FirstQuarter(), 1);
    EXPECT_EQ(sheet.LastQuarter(), 2);
    sheet.ComputeQuarters();
    EXPECT_EQ(sheet.QuarterCell(2, 2), "42");
    EXPECT_EQ(sheet.QuarterCell(2, 3), "44");
    EXPECT_EQ(sheet.QuarterCell(4, 3), "88");
    EXPECT_EQ(sheet.QuarterCell(2, 6), "28") << "the year value is the month grid's";

    QMap<QPair<int, int>, int> times;
    for (const auto& [item, period, kind] : source.Asked)
        ++times[{item, period}];
    for (auto it = times.begin(); it != times.end(); ++it)
        EXPECT_EQ(it.value(), 1) << "item " << it.key().first << " period " << it.key().second;
    // The kind the first answer named is sent back for 13 and the quarters only.
    for (const auto& [item, period, kind] : source.Asked)
        EXPECT_EQ(kind, period == 13 || period >= 21 ? "期末" : "") << item << "/" << period;
}

TEST(AnalysisSheet, AMissingStatementOfTheCurrentMonthEmptiesItsColumnAndShortensTheQuarters)
{
    TScriptedSource source;
    source.Answers[{1, 4}] = {-1, "4月份资产负债表", "期末", "0"};
    source.Answers[{1, 3}] = {0, {}, {}, "10"};
    source.Answers[{2, 3}] = {-2, "3月份利润表：营业收入本月数", "本月数", "0"};
    source.Answers[{2, 4}] = {-2, "4月份利润表：营业收入本月数", "本月数", "0"};
    source.Answers[{1, 14}] = {-1, "4月份资产负债表", "期末", "0"};
    TAnalysisSheet sheet({Row("合计", "D001+D002")}, 3, 4, source);
    sheet.ComputeMonths();
    EXPECT_EQ(sheet.MonthCell(1, 5), "0");
    EXPECT_EQ(sheet.TakeCurrentMonthMissingReports(), QStringList{"4月份资产负债表"});
    EXPECT_FALSE(sheet.CurrentMonthComplete());
    EXPECT_EQ(sheet.MonthCell(1, 4), "10");
    EXPECT_EQ(sheet.MonthCell(1, 5), "") << "the current month's column is emptied";
    sheet.ComputeYear();
    EXPECT_EQ(sheet.MissingReports(), QStringList{"4月份资产负债表"}) << "the year lacks April too";
    EXPECT_EQ(sheet.MissingItems(), QStringList{"3月份利润表：营业收入本月数"});
    EXPECT_EQ(sheet.LastQuarter(), 1);
    EXPECT_EQ(sheet.SummaryText(), "缺少部分报表和报表项目,请先统计。\r\r缺少报表：\r4月份资产负债表\r\r缺少报表项目：\r"
                                   "3月份利润表：营业收入本月数");
}

TEST(AnalysisSheet, ARowThatCannotBeReadStaysEmptyAndIsNamedWhileTheOthersAreComputed)
{
    TScriptedSource source;
    source.Set(1, 1, 5);
    source.Answers[{2, 1}] = {0, {}, "期末", "abc"};
    TAnalysisSheet sheet({Row("坏", "C1x+1"), Row("好", "D001*2"), Row("服务器", "D002+1"), Row("单项", "D001")}, 1, 1,
                         source);
    sheet.ComputeMonths();
    sheet.ComputeYear();
    EXPECT_EQ(sheet.MonthCell(1, 2), "");
    EXPECT_EQ(sheet.MonthCell(2, 2), "10");
    EXPECT_EQ(sheet.MonthCell(3, 2), "");
    EXPECT_EQ(sheet.MonthCell(4, 2), "5");
    ASSERT_EQ(sheet.UnreadableRows().size(), 2);
    EXPECT_TRUE(sheet.UnreadableRows()[0].startsWith("第1行 坏：C1x+1")) << sheet.UnreadableRows()[0].toStdString();
    EXPECT_TRUE(sheet.UnreadableRows()[1].contains("'abc' is not a valid floating point value"));
    EXPECT_TRUE(sheet.SummaryText().startsWith("以下公式不能计算，所在行不显示数值：\r第1行 坏"));
}

TEST(AnalysisSheet, EntriesAreMatchedByTheirLeadingMonth)
{
    EXPECT_EQ(AnalysisEntryMonth("12月份资产负债表"), 12);
    EXPECT_EQ(AnalysisEntryMonth(" 2月份利润表"), 2);
    EXPECT_EQ(AnalysisEntryMonth("利润表"), 0);
}

}  // namespace
