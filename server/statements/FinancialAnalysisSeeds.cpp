/*
 * Builds one SQL script that fills the basic items and the built-in analyses of an account set.
 * Two constant tables hold the data: kBasicItems says where each figure stands in a saved
 * statement, and kAnalyses holds formulas that point to those rows by number, so D031 is the item
 * numbered 31. BasicItemsSql and AnalysesSql turn the tables into INSERT statements, and
 * FinancialAnalysesSeedSql joins the two texts. Nothing here touches a database; the caller gets
 * plain text to run.
 */
#include "server/statements/FinancialAnalysisSeeds.h"

#include "platform/QuotedStr.h"
#include "server/schema/FinancialAnalysisTables.h"

#include <QString>
#include <QStringList>

namespace {

// AnalysisFigure finds an item by its Number alone, so a number that a formula uses can't be given
// to another line without changing what that formula computes.
struct TBasicItem {
    int Number;
    int ReportTag;          // -1 balance sheet, -2 income statement, -3 cash-flow statement
    const char* Captions;   // the line's caption, alternatives after "|"
    // Single letters from A to Z; the reader answers another column name with a missing figure.
    char CaptionColumn, ValueColumn;
    // Chooses the months that are read and must match one of the words AnalysisFigure compares
    // with. Items 31 and 41 name the same cell, column C of 营业收入, and differ only here: for March,
    // with books open since January, 31 reads March's statement and 41 February's.
    const char* Kind;
};

// The balance sheet's assets are captioned in A with the year's opening in C and the period's
// close in D; its liabilities and equity in E with G and H. The income and cash-flow statements
// caption in A and hold the month's amount in C.
constexpr TBasicItem kBasicItems[] = {
    {1, -1, "货币资金", 'A', 'D', "期末"},
    {2, -1, "短期投资|交易性金融资产", 'A', 'D', "期末"},
    {4, -1, "应收账款", 'A', 'D', "期末"},
    {5, -1, "存货", 'A', 'D', "期末"},
    {6, -1, "流动资产合计", 'A', 'D', "期末"},
    {7, -1, "固定资产", 'A', 'D', "期末"},
    {8, -1, "非流动资产合计", 'A', 'D', "期末"},
    {9, -1, "资产总计", 'A', 'D', "期末"},
    {10, -1, "应收账款", 'A', 'C', "期初"},
    {11, -1, "存货", 'A', 'C', "期初"},
    {12, -1, "流动资产合计", 'A', 'C', "期初"},
    {13, -1, "资产总计", 'A', 'C', "期初"},
    {14, -1, "流动负债合计", 'E', 'H', "期末"},
    {15, -1, "非流动负债合计", 'E', 'H', "期末"},
    {16, -1, "负债合计", 'E', 'H', "期末"},
    {17, -1, "所有者权益合计|净资产合计", 'E', 'H', "期末"},
    {18, -1, "所有者权益合计|净资产合计", 'E', 'G', "期初"},
    {31, -2, "营业收入", 'A', 'C', "本月数"},
    {32, -2, "营业成本", 'A', 'C', "本月数"},
    {33, -2, "税金及附加", 'A', 'C', "本月数"},
    {34, -2, "销售费用", 'A', 'C', "本月数"},
    {35, -2, "管理费用", 'A', 'C', "本月数"},
    {36, -2, "财务费用", 'A', 'C', "本月数"},
    {37, -2, "营业利润", 'A', 'C', "本月数"},
    {38, -2, "利润总额", 'A', 'C', "本月数"},
    {40, -2, "净利润", 'A', 'C', "本月数"},
    {41, -2, "营业收入", 'A', 'C', "上月数"},
    {42, -2, "净利润", 'A', 'C', "上月数"},
    {43, -2, "营业利润", 'A', 'C', "上月数"},
    {51, -3, "经营活动产生的现金流量净额", 'A', 'C', "本月数"},
    {52, -3, "投资活动产生的现金流量净额", 'A', 'C', "本月数"},
    {53, -3, "筹资活动产生的现金流量净额", 'A', 'C', "本月数"},
    {54, -3, "现金及现金等价物净增加额", 'A', 'C', "本月数"},
    {55, -3, "经营活动现金流入小计", 'A', 'C', "本月数"},
    {56, -3, "经营活动现金流出小计", 'A', 'C', "本月数"},
    {57, -3, "投资活动现金流入小计", 'A', 'C', "本月数"},
    {58, -3, "投资活动现金流出小计", 'A', 'C', "本月数"},
    {59, -3, "筹资活动现金流入小计", 'A', 'C', "本月数"},
    {60, -3, "筹资活动现金流出小计", 'A', 'C', "本月数"},
};

// An item of an analysis: a heading (no formula), a figure or a ratio; Percent rows show their
// value × 100; Later rows read other rows ("C") and are computed after them.
struct TAnalysisItem {
    const char* Caption;
    // Names basic items as D with three digits, and rows of the same analysis as C with their
    // order. The # stands where the ratio has a minus: 营运资金 is D006#D014, current assets less
    // current liabilities.
    const char* Formula;
    bool Percent = false;
    // Goes with a C in the formula. C5 in analysis -6 is its fifth row, 速动资产, so a row inserted
    // above it shifts the number. In analysis -9, C2*C3*C4/100 takes C2 as shown, already times
    // 100: 10 × 2 × 1.5 / 100 is 0.3, which shows as 30.
    bool Later = false;
};

// Items doesn't own its rows. They live as long as the program here because kAnalyses is a static
// array; a TAnalysis built inside a function and returned could point at dead rows.
struct TAnalysis {
    int SelfId;
    const char* Title;
    std::initializer_list<TAnalysisItem> Items;
};

// The SelfId values must stay within the range that AnalysesSql deletes, or a second run would
// insert those analyses again beside the old ones.
const TAnalysis kAnalyses[] = {
    {-1, "利润表指标分析",
     {{"一、利润构成", ""}, {"营业收入", "D031"}, {"营业成本", "D032"}, {"营业利润", "D037"},
      {"利润总额", "D038"}, {"净利润", "D040"}, {"二、利润率", ""},
      {"营业毛利率", "(D031#D032)/D031", true}, {"营业利润率", "D037/D031", true},
      {"销售净利率", "D040/D031", true}, {"成本费用利润率", "D038/(D032+D033+D034+D035+D036)", true},
      {"三、增长率", ""}, {"营业收入增长率", "(D031#D041)/D041", true},
      {"净利润增长率", "(D040#D042)/D042", true}}},
    {-2, "资产负债表指标分析",
     {{"一、资产结构", ""}, {"流动资产合计", "D006"}, {"非流动资产合计", "D008"}, {"资产总计", "D009"},
      {"流动资产比率", "D006/D009", true}, {"固定资产比率", "D007/D009", true}, {"二、资本结构", ""},
      {"负债合计", "D016"}, {"所有者权益合计", "D017"}, {"资产负债率", "D016/D009", true},
      {"所有者权益比率", "D017/D009", true}, {"产权比率", "D016/D017", true}, {"三、增长率", ""},
      {"总资产增长率", "(D009#D013)/D013", true}, {"所有者权益增长率", "(D017#D018)/D018", true}}},
    {-3, "现金流量表指标分析",
     {{"经营活动产生的现金流量净额", "D051"}, {"投资活动产生的现金流量净额", "D052"},
      {"筹资活动产生的现金流量净额", "D053"}, {"现金及现金等价物净增加额", "D054"},
      {"经营活动现金流入占比", "D055/(D055+D057+D059)", true},
      {"经营活动现金流出占比", "D056/(D056+D058+D060)", true}, {"经营活动现金流入流出比", "D055/D056"},
      {"经营现金净流量与净利润比", "D051/D040"}}},
    {-4, "经营风险预警指标分析",
     {{"营业收入增长率", "(D031#D041)/D041", true}, {"营业利润增长率", "(D037#D043)/D043", true},
      {"营业毛利率", "(D031#D032)/D031", true}, {"期间费用率", "(D034+D035+D036)/D031", true},
      {"总资产周转率", "D031/((D013+D009)/2)"}, {"应收账款周转率", "D031/((D010+D004)/2)"},
      {"存货周转率", "D032/((D011+D005)/2)"}}},
    {-5, "资金风险预警指标分析",
     {{"流动比率", "D006/D014"}, {"速动比率", "(D006#D005)/D014"}, {"现金比率", "(D001+D002)/D014"},
      {"资产负债率", "D016/D009", true}, {"产权比率", "D016/D017", true},
      {"现金流动负债比率", "D051/D014", true}, {"利息保障倍数", "(D038+D036)/D036"}}},
    {-6, "变现能力比率",
     {{"流动资产合计", "D006"}, {"流动负债合计", "D014"}, {"营运资金", "D006#D014"},
      {"流动比率", "D006/D014"}, {"速动资产", "D006#D005"}, {"速动比率", "C5/D014", false, true},
      {"现金比率", "(D001+D002)/D014"}}},
    {-7, "资产管理比率",
     {{"存货周转率", "D032/((D011+D005)/2)"}, {"应收账款周转率", "D031/((D010+D004)/2)"},
      {"流动资产周转率", "D031/((D012+D006)/2)"}, {"总资产周转率", "D031/((D013+D009)/2)"}}},
    {-8, "资产负债比率",
     {{"资产负债率", "D016/D009", true}, {"产权比率", "D016/D017", true}, {"权益乘数", "D009/D017"},
      {"长期负债比率", "D015/D009", true}, {"已获利息倍数", "(D038+D036)/D036"}}},
    {-9, "盈利能力比率",
     {{"营业毛利率", "(D031#D032)/D031", true}, {"销售净利率", "D040/D031", true},
      {"总资产周转率", "D031/((D013+D009)/2)"}, {"权益乘数", "((D013+D009)/2)/((D018+D017)/2)"},
      {"总资产净利率", "D040/((D013+D009)/2)", true}, {"净资产收益率", "D040/((D018+D017)/2)", true},
      {"净资产收益率（杜邦分解）", "C2*C3*C4/100", true, true}}},
    {-10, "现金流量比率",
     {{"现金流动负债比", "D051/D014"}, {"现金债务总额比", "D051/D016"}, {"销售现金比率", "D051/D031"},
      {"盈余现金保障倍数", "D051/D040"}, {"全部资产现金回收率", "D051/((D013+D009)/2)", true},
      {"经营现金流入流出比", "D055/D056"}}},
};

// Supplies the quotes around the value, which is why the templates leave them out for texts and
// write them only around the column letters.
QString Text(const char* text)
{
    return QuotedStr(QString::fromUtf8(text));
}

// Deletes nothing first: an item dropped from kBasicItems would stay in a table that was filled
// before.
QString BasicItemsSql()
{
    QString sql;
    for (const TBasicItem& item : kBasicItems)
        sql += QStringLiteral("INSERT OR REPLACE INTO [%1] ([ItemNo], [ReportTag], [Captions], [CaptionColumn], [ValueColumn], [Kind])"
                              " VALUES (%2, %3, %4, '%5', '%6', %7);\n")
                   .arg(QString::fromLatin1(kAnalysisBasicItemTable))
                   .arg(item.Number)
                   .arg(item.ReportTag)
                   .arg(Text(item.Captions), QChar(item.CaptionColumn), QChar(item.ValueColumn), Text(item.Kind));
    return sql;
}

QString AnalysesSql()
{
    // BETWEEN needs the lower bound first; with -1 AND -10 it would match no row.
    QString sql = QStringLiteral("DELETE FROM [AAAAAGU] WHERE [SelfID] BETWEEN -10 AND -1;\n"
                                 "DELETE FROM [AAAAAGT] WHERE [SelfID] BETWEEN -10 AND -1;\n");
    for (const TAnalysis& analysis : kAnalyses) {
        sql += QStringLiteral("INSERT INTO [AAAAAGT] ([SelfID], [LongName]) VALUES (%1, %2);\n")
                   .arg(analysis.SelfId)
                   .arg(Text(analysis.Title));
        // Counts from 1 within each analysis and includes headings, so in analysis -1 the heading
        // 一、利润构成 is row 1 and 营业收入 row 2. C references in formulas depend on this count.
        int order = 0;
        for (const TAnalysisItem& item : analysis.Items) {
            const bool heading = QByteArray(item.Formula).isEmpty();
            // Caption and formula are filled in before %5 to %7, so neither may hold a percent
            // sign followed by a digit: a later arg call would take it for a place marker.
            sql += QStringLiteral("INSERT INTO [AAAAAGU] ([SelfID], [Order], [Item], [Formular], [Title], [Pencent], [Col])"
                                  " VALUES (%1, %2, %3, %4, %5, %6, %7);\n")
                       .arg(analysis.SelfId)
                       .arg(++order)
                       .arg(Text(item.Caption), Text(item.Formula))
                       .arg(int(heading))
                       .arg(int(item.Percent))
                       .arg(int(item.Later));
        }
    }
    return sql;
}

}  // namespace

// The result is UTF-8 text of several statements, without BEGIN or COMMIT. A caller that wants the
// deletes and inserts to succeed or fail together has to open the transaction itself.
std::string FinancialAnalysesSeedSql()
{
    return (BasicItemsSql() + AnalysesSql()).toStdString();
}
