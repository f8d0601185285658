// The financial analyses' basic figures on the server, from saved statements written into a set:
// each kind over months, the year and the quarters within the books' start and the current
// period, the latest audited statement of a month, and the notices of a missing statement, line
// or item. Also what every set holds: the ten analyses and the basic items their formulas name.
#include "server/accountset/AccountSet.h"
#include "server/schema/FinancialAnalysisTables.h"
#include "server/statements/FinancialAnalysisValues.h"
#include "server/storage/Statement.h"
#include "../server/TestDb.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

namespace {

struct TFigureCase {
    int Item, Period;
    int Comment;
    const char* Total;
    const char* Entry = "";
};

class AnalysisFigures : public ::testing::TestWithParam<TFigureCase> {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        db = new TestDb(dir->filePath("set.db"));
        PrepareAccountSetConnection(*db);
        WriteSystemValue(*db, "period", "5");
        for (int month = 2; month <= 5; ++month) {
            const QString end = month == 2 ? "-0.05" : QString::number(month * 10) + ".5";
            Save(-1, month, "00000", {{"流动资产：", "", "", ""}, {"货币资金", "1", "100", end}, {"资产总计", "2", "1000", QString::number(month * 100)}});
            if (month < 5)
                Save(-2, month, "00000", {{"一、营业收入", "1", QString::number(month * 1.25), ""}});
        }
        // Not audited, and audited again later: the latest audited one counts.
        Save(-1, 3, "", {{"货币资金", "1", "100", "999"}});
        Save(-1, 4, "00002", {{"货币资金", "1", "100", "44"}, {"资产总计", "2", "1000", "400"}});
    }
    static void TearDownTestSuite()
    {
        delete db;
        delete dir;
    }

    static void Save(int tag, int month, const QString& auditor, const QList<QStringList>& rows)
    {
        db->Exec(QString("INSERT INTO AAAAAGN (LongName, Tag, AuditEID, Version) VALUES ('r', %1, '%2', '%3')")
                     .arg(tag).arg(auditor).arg(month).toStdString());
        const QString id = QString::fromStdString(db->Scalar("SELECT max(SelfID) FROM AAAAAGN"));
        for (const QStringList& cells : rows)
            db->Exec(QString("INSERT INTO AAAAAGK (SelfID, A, B, C, D) VALUES (%1, '%2')").arg(id, cells.join("', '")).toStdString());
    }

    static inline QTemporaryDir* dir = nullptr;
    static inline TestDb* db = nullptr;
};

TEST_P(AnalysisFigures, FollowTheItemsKind)
{
    const TFigureCase& c = GetParam();
    const TAnalysisFigure figure = AnalysisFigure(*db, c.Item, c.Period, 2);
    EXPECT_EQ(figure.Comment, c.Comment);
    EXPECT_EQ(AnalysisFigureText(figure.Fen), c.Total);
    EXPECT_EQ(figure.Entry, QString::fromUtf8(c.Entry));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnalysisFigures,
    ::testing::Values(
        // D001 货币资金 期末 (the latest audited statement of April holds 44).
        TFigureCase{1, 2, 0, "-0.05"}, TFigureCase{1, 3, 0, "30.5"}, TFigureCase{1, 4, 0, "44"},
        TFigureCase{1, 14, 0, "50.5"}, TFigureCase{1, 13, 0, "50.5"}, TFigureCase{1, 21, 0, "30.5"},
        TFigureCase{1, 22, 0, "50.5"}, TFigureCase{1, 23, 0, "0"},
        // D013 资产总计 期初: the first month's.
        TFigureCase{13, 22, 0, "1000"},
        // D031 营业收入 本月数: the sum of the months; May was not saved.
        TFigureCase{31, 21, 0, "6.25"}, TFigureCase{31, 3, 0, "3.75"}, TFigureCase{31, 13, -1, "0", "5月份利润表"},
        // D041 营业收入 上月数: nothing before the books started.
        TFigureCase{41, 3, 0, "2.5"}, TFigureCase{41, 2, 0, "0"}, TFigureCase{41, 22, 0, "3.75"},
        // A line the statement lacks, an unknown item, a month without its statement.
        TFigureCase{4, 3, -2, "0", "3月份资产负债表：应收账款（期末）"}, TFigureCase{99, 3, -2, "0", "3月份：没有基本项目D099"},
        TFigureCase{1, 6, -1, "0", "6月份资产负债表"}));

TEST_F(AnalysisFigures, EverySetHoldsTheTenAnalysesOverItsBasicItems)
{
    EXPECT_EQ(db->Scalar("SELECT group_concat(LongName, ',') FROM (SELECT LongName FROM AAAAAGT ORDER BY SelfID DESC)"),
              "利润表指标分析,资产负债表指标分析,现金流量表指标分析,经营风险预警指标分析,资金风险预警指标分析,"
              "变现能力比率,资产管理比率,资产负债比率,盈利能力比率,现金流量比率");
    for (const char* item : {"流动比率", "速动比率", "资产负债率", "存货周转率", "销售净利率"})
        EXPECT_NE(db->Scalar(std::string("SELECT count(*) FROM AAAAAGU WHERE Item = '") + item + "'"), "0") << item;
    // Every "D" of a formula is a basic item, every "C" a row of its analysis computed before it.
    TStatement items(*db, "SELECT SelfID, [Order], Formular, Col FROM AAAAAGU ORDER BY SelfID, [Order]");
    static const QRegularExpression operand(QStringLiteral("([DC])(\\d{1,3})"));
    while (items.Step()) {
        const QString formula = items.Text(2);
        for (const QRegularExpressionMatch& m : operand.globalMatch(formula)) {
            const int number = m.captured(2).toInt();
            if (m.captured(1) == "D") {
                EXPECT_EQ(db->Scalar(QString("SELECT count(*) FROM [%1] WHERE ItemNo = %2").arg(kAnalysisBasicItemTable).arg(number).toStdString()), "1")
                    << formula.toStdString();
            } else {
                EXPECT_EQ(items.Integer(3), 1) << formula.toStdString() << " reads a row, so it comes later";
                EXPECT_LT(number, items.Integer(1));
            }
        }
    }
}

// The saved statements of a closed year stay in the set with their months: they are not read
// as the new year's.
TEST(AnalysisFigureYears, AStatementOfTheClosedYearIsNotReadAsTheNewYears)
{
    QTemporaryDir dir;
    TestDb db(dir.filePath("set.db"));
    PrepareAccountSetConnection(db);
    WriteSystemValue(db, "period", "1");
    db.Exec("INSERT INTO AAAAAGH (Period, StartDate, EndDate) VALUES (1, '2026-01-01', '2026-01-31')");
    db.Exec("INSERT INTO AAAAAGN (LongName, Tag, AuditEID, Version) VALUES ('一月', -1, '00000', '1')");
    db.Exec("INSERT INTO AAAAAGK (SelfID, A, D) SELECT max(SelfID), '货币资金', '12.5' FROM AAAAAGN");
    EXPECT_EQ(db.Scalar("SELECT y.FiscalYear FROM AAAAAGN n JOIN SavedReportYear y ON y.SelfID = n.SelfID WHERE n.Tag = -1"),
              "2026");
    EXPECT_EQ(AnalysisFigureText(AnalysisFigure(db, 1, 1, 1).Fen), "12.5");

    db.Exec("UPDATE AAAAAGH SET StartDate = '2027-01-01', EndDate = '2027-01-31'");
    const TAnalysisFigure figure = AnalysisFigure(db, 1, 1, 1);
    EXPECT_EQ(figure.Comment, -1);
    EXPECT_EQ(figure.Entry, "1月份资产负债表");
}

}  // namespace
