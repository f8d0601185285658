// The charts of the twelve accounting systems: each loads in place of the book's chart with its
// code lengths, a debit cash account and every system account assigned; loading is refused once
// the chart is in use or the books are opened.
#include "LedgerBook.h"

#include "platform/SystemAccountKeys.h"
#include "server/ledger/OpeningBalances.h"
#include "server/setupdata/IndustryCharts.h"

namespace {

class IndustryChartsTest : public LedgerBook {
protected:
    int Load(int position) { return LoadIndustryChart(*db, DefaultResourceDir(), position); }
};

TEST_F(IndustryChartsTest, EverySystemLoadsItsChart)
{
    for (int position = 0; position < kAccountingSystems; ++position) {
        SCOPED_TRACE(AccountingSystemName(position).toStdString());
        ASSERT_EQ(Load(position), IndustryChartStatus::Loaded);
        EXPECT_EQ(AccountingSystemPosition(AccountingSystemName(position)), position);
        EXPECT_TRUE(IndustryChartLoaded(*db, position));
        EXPECT_EQ(Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'AccountVocation'"), std::to_string(position));
        // The chart's level-1 codes have the length the wizard sets for the system.
        const std::string levelOne = std::to_string(kAccountingSystemList[position].LevelOneLength);
        EXPECT_EQ(Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = 'ATypeIDLength1'"), levelOne);
        EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAGE WHERE NodeIndex = 2 AND length(CodeName) <> " + levelOne), "0");
        EXPECT_EQ(Scalar("SELECT Direction FROM AAAAAGE WHERE SelfID = '0000100003'"), "d");
        for (const QString& key : SystemAccountKeys())
            EXPECT_FALSE(SystemAccount(*db, key.toLatin1().constData()).isEmpty()) << key.toStdString();
        EXPECT_EQ(Scalar("SELECT count(*) FROM AAAAAGF f LEFT JOIN AAAAAGE a ON a.SelfID = f.AccountID"
                         " WHERE f.AccountID <> '' AND a.SelfID IS NULL"),
                  "0");
    }
    EXPECT_EQ(Load(kAccountingSystems), IndustryChartStatus::UnknownSystem);
    EXPECT_EQ(AccountingSystemPosition("没有的制度"), -1);
}

TEST_F(IndustryChartsTest, AChartInUseOrOpenedBooksAreNotReplaced)
{
    TOpeningEntry figures;
    figures.Opening = 10;
    WriteAccountOpening(*db, AccountId("1001"), figures);
    EXPECT_EQ(Load(3), IndustryChartStatus::InUse);
    figures.Opening = 0;
    WriteAccountOpening(*db, AccountId("1001"), figures);
    WriteSystemValue(*db, "INIOVER", "1");
    EXPECT_EQ(Load(3), IndustryChartStatus::BooksOpened);
    EXPECT_EQ(Scalar("SELECT LongName FROM AAAAAGE WHERE CodeName = '5001'"), "主营业务收入");
}

}  // namespace
