// Loading the configuration switches and the number formats of the open account set.
#include "SetupFixture.h"

#include "setup/SystemConfig.h"

namespace {

// Switches and number formats are reached through free functions and outlive the fixture, so they
// are reset around each test.
class SystemConfigTest : public SetupTest {
protected:
    void SetUp() override
    {
        SetupTest::SetUp();
        ResetNumberFormats();
    }
    void TearDown() override
    {
        ResetNumberFormats();
        SetConfigSwitches({});
        SetupTest::TearDown();
    }
    // An UPDATE changes nothing when the name is absent, so the setting must already exist in the
    // standard account set.
    void SetSysValue(const QString& name, const QString& value)
    {
        Sql("UPDATE AAAAAHJ SET SysValue = ? WHERE SysName = ?", {value, name});
    }
};

TEST_F(SystemConfigTest, SwitchesFollowTheServerAndUnlistedOnesKeepTheirState)
{
    Sql("UPDATE AAAAAHK SET Stats = 1 WHERE ConID IN (16, 61, 95)");
    Sql("UPDATE AAAAAHK SET Stats = 0 WHERE ConID = 17");
    Sql("DELETE FROM AAAAAHK WHERE ConID = 7");
    // Both start on, so the two outcomes differ: 17 is listed as 0 and goes off, while 7 has no
    // row and stays on.
    SetConfigSwitches({{7, true}, {17, true}});
    LoadSystemConfig();
    EXPECT_TRUE(IsConfigOn(16));
    EXPECT_FALSE(IsConfigOn(17));
    EXPECT_FALSE(IsConfigOn(61)) << "switch 61 is never on";
    EXPECT_TRUE(IsConfigOn(7)) << "a switch the server does not list keeps its state";
    EXPECT_TRUE(IsWorkLogOn());
}

TEST_F(SystemConfigTest, FormatsAndToleranceFollowTheDecimalPlaces)
{
    LoadSystemConfig();
    EXPECT_EQ(QtyFormat(), "0.0000");
    EXPECT_EQ(AmountFormat(), "0.00");
    EXPECT_DOUBLE_EQ(AmountTolerance(), 0.00001);
    EXPECT_EQ(RoundByKind(3, 1.23456), "1.23");

    SetSysValue("Qty_CustomDecimal", "2");
    SetSysValue("Pri_CustomDecimal", "6");
    SetSysValue("Sum_CustomDecimal", "3");
    SetSysValue("Dis_CustomDecimal", "9");
    SetSysValue("Tax_CustomDecimal", "1");
    LoadSystemConfig();
    EXPECT_EQ(QtyFormat(), "0.00");
    EXPECT_EQ(PriceFormat(), "0.000000");
    EXPECT_EQ(AmountFormat(), "0.000");
    EXPECT_EQ(DiscountFormat(), "0.00") << "a count outside 1 to 8 leaves the format as it was";
    EXPECT_EQ(TaxRateFormat(), "0.0");
    // The largest of the quantity, price and amount places (2, 6, 3) is 6, and the tolerance lies
    // one place below: 10^-7. The 9 given for the discount has no effect on it.
    EXPECT_DOUBLE_EQ(AmountTolerance(), 0.0000001);
    EXPECT_EQ(RoundByKind(3, 1.23456), "1.235") << "the shared conversions follow at once";
    EXPECT_EQ(RoundByKind(6, 1.23456), "1.23") << "kind 6 is a quantity too";
    // Kind 2 follows the price's 6 places: 1.2345678 becomes 1.234568.
    EXPECT_DOUBLE_EQ(StrToFloatSafe(2, "1.2345678"), 1.234568);
}

TEST_F(SystemConfigTest, NoValidPrecisionKeepsTheTolerance)
{
    // Blank counts are not valid, so what stays is the state ResetNumberFormats left in SetUp.
    for (const char* name : {"Qty_CustomDecimal", "Pri_CustomDecimal", "Sum_CustomDecimal"})
        SetSysValue(name, "");
    LoadSystemConfig();
    EXPECT_DOUBLE_EQ(AmountTolerance(), 0.00001);
    EXPECT_EQ(AmountFormat(), "0.00");
}

}  // namespace
