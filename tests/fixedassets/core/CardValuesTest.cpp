/*
 * Checks the arithmetic behind the text boxes of a fixed asset card: the limits on the months of
 * use, the amount range, the values derived from one another and the monthly depreciation. A test
 * fills a TCardValues with strings as typed, calls a routine that changes it in place, and
 * compares the resulting strings. Messages the routines would show go to a sink that the fixture
 * installs before each test and takes out after it, so a test can also tell a refusal with a
 * message from a silent one. Tests with several cases empty the collected messages between them.
 */
#include <gtest/gtest.h>

#include "fixedassets/core/CardValues.h"
#include "fixedassets/core/Depreciation.h"
#include "shell/core/Notice.h"

#include <QStringList>

namespace {

// Collects what the routines show.
class CardValuesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The sink captures this, so TearDown has to put the previous one back; otherwise a later
        // notice would call into a destroyed fixture.
        previous_ = SetNoticeSink([this](const QString& caption, const QString& text) {
            notices_ << caption + u'|' + text;
        });
    }
    void TearDown() override { SetNoticeSink(previous_); }

    static TCardValues Card(const QString& method)
    {
        TCardValues card;
        // indexOf gives -1 for a name that is not in the list, while MethodText keeps the name as
        // given.
        card.MethodIndex = int(CardMethodNames().indexOf(method));
        card.MethodText = method;
        return card;
    }

    QStringList notices_;
    TNoticeSink previous_;
};

// Notices are compared character by character as caption|text. The two month messages separate the
// method names with different marks, so neither can be built from the other.
const QString kAtLeast24 =
    QStringLiteral("提示信息|在双倍余额递减法,年数总和法中你输入的使用月份应大于等于24！");
const QString kTimes12 =
    QStringLiteral("提示信息|在双倍余额递减法、年数总和法中你输入的使用月份应能被12整除！");
const QString kTooLarge = QStringLiteral("错误|运算结果太大, 超出系统允许范围!");

}  // namespace

TEST_F(CardValuesTest, MonthRulesOfTheAcceleratedMethods)
{
    const struct {
        QString method, months, after, notice;
    } cases[] = {
        {kSumOfYears, "30", "", kTimes12},
        {kSumOfYears, "12", "", kAtLeast24},
        {kDoubleDeclining, "36.5", "", kAtLeast24},
        {kDoubleDeclining, "abc", "", kAtLeast24},
        {kDoubleDeclining, "24", "24", ""},
        {kSumOfYears, " 60 ", " 60 ", ""},
        {kSumOfYears, "  ", "  ", ""},
        {kStraightLine, "7", "7", ""},
        {kWorkload, "30", "30", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.method + u' ' + c.months).toStdString());
        notices_.clear();
        TCardValues card = Card(c.method);
        card.PMonth = c.months;
        CheckDepreciationMonths(card);
        EXPECT_EQ(card.PMonth, c.after);
        EXPECT_EQ(notices_, c.notice.isEmpty() ? QStringList() : QStringList {c.notice});
    }
}

TEST_F(CardValuesTest, AmountRangeBoundsAreValid)
{
    const struct {
        double value;
        // True means out of range, so the function returns true on failure. The limits themselves
        // are allowed. Near 1e12 doubles lie about 0.0001 apart, so 999999999999.9999 is still
        // distinct from 1000000000000.
        bool out;
    } cases[] = {{999999999999.9999, false}, {-999999999999.9999, false}, {0, false},
                 {1000000000000, true},       {-1000000000000, true}};
    for (const auto& c : cases) {
        notices_.clear();
        EXPECT_EQ(CheckAmountRange(c.value), c.out) << c.value;
        EXPECT_EQ(notices_.size(), c.out ? 1 : 0);
    }
    EXPECT_EQ(notices_.value(0), kTooLarge);
}

TEST_F(CardValuesTest, DerivationFromTheOriginalValue)
{
    TCardValues card = Card(kStraightLine);
    card.OriTotal = "10000";
    card.Hisdep = "1500.5";
    card.LessFix = "300";
    card.Pvalrate = "5";
    EXPECT_TRUE(DeriveCardValues(card, u'P', TCardMember::AdditionCard));
    // 'P' works forward from the original value: net is 10000 - 1500.5 - 300 = 8199.5 and the
    // residual is 5 % of 10000 = 500.
    EXPECT_EQ(card.NetValue, "8199.5");
    EXPECT_EQ(card.Pvalue, "500");

    // A residual rate of 0 leaves the residual value as typed.
    card.Pvalrate = "0";
    card.Pvalue = "123.45";
    EXPECT_TRUE(DeriveCardValues(card, u'P', TCardMember::AdditionCard));
    EXPECT_EQ(card.Pvalue, "123.45");

    // No original value: both derived boxes read 0 and nothing is derived.
    card.OriTotal = "";
    EXPECT_FALSE(DeriveCardValues(card, u'P', TCardMember::AdditionCard));
    EXPECT_EQ(card.NetValue, "0.00");
    EXPECT_EQ(card.Pvalue, "0.00");
    EXPECT_TRUE(notices_.isEmpty());
}

TEST_F(CardValuesTest, DerivationFromTheNetValue)
{
    TCardValues card = Card(kStraightLine);
    card.OriTotal = "8000";
    card.NetValue = "6000";
    card.LessFix = "500";
    card.Pvalue = "400";
    EXPECT_TRUE(DeriveCardValues(card, u'I', TCardMember::AdditionCard));
    // 'I' works backward from the net value: accumulated depreciation is 8000 - 6000 - 500 = 1500
    // and the residual rate is 400 / 8000 = 5 %. The numbers read are also kept in the Entered
    // fields.
    EXPECT_EQ(card.Hisdep, "1500");
    EXPECT_EQ(card.Pvalrate, "5");
    EXPECT_DOUBLE_EQ(card.EnteredOriTotal, 8000);
    EXPECT_DOUBLE_EQ(card.EnteredPvalrate, 5);
    EXPECT_DOUBLE_EQ(card.EnteredPvalue, 400);

    // A negative original value counts as none: the derived boxes are reset and the call returns
    // false.
    card.OriTotal = "-1";
    EXPECT_FALSE(DeriveCardValues(card, u'I', TCardMember::AdditionCard));
    EXPECT_EQ(card.Hisdep, "0.00");
    EXPECT_EQ(card.Pvalrate, "0");
}

TEST_F(CardValuesTest, DerivationRefusalsChangeNothingElse)
{
    TCardValues card = Card(kStraightLine);
    card.OriTotal = "1000";
    card.NetValue = "900";
    // Text that is not a number stops the derivation before a box changes, and the notice names
    // both the box and the text.
    card.Pvalue = "12x";
    const TCardValues before = card;
    EXPECT_FALSE(DeriveCardValues(card, u'P', TCardMember::AdditionCard));
    EXPECT_EQ(card.NetValue, before.NetValue);
    EXPECT_EQ(card.Pvalue, before.Pvalue);
    ASSERT_EQ(notices_.size(), 1);
    EXPECT_TRUE(notices_[0].contains(QStringLiteral("预计净残值")));
    EXPECT_TRUE(notices_[0].contains(QStringLiteral("12x")));

    // The first value out of range, in the order reserve, original, accumulated, rate, net,
    // residual, is emptied alone.
    notices_.clear();
    // Two values are out of range. Accumulated depreciation is tested before the residual value,
    // so it is the one emptied, and one notice appears.
    card.Pvalue = "1e13";
    card.Hisdep = "-1e13";
    EXPECT_FALSE(DeriveCardValues(card, u'P', TCardMember::AdditionCard));
    EXPECT_EQ(card.Hisdep, "");
    EXPECT_EQ(card.Pvalue, "1e13");
    EXPECT_EQ(notices_, QStringList {kTooLarge});

    card.ReadOnly = true;
    // The residual value is blanked so that the read-only flag, not a bad number, is what stops
    // the call.
    card.Pvalue = "";
    const TCardValues readOnly = card;
    EXPECT_FALSE(DeriveCardValues(card, u'P', TCardMember::AdditionCard));
    EXPECT_EQ(card.NetValue, readOnly.NetValue);
    EXPECT_EQ(card.Hisdep, readOnly.Hisdep);
}

TEST_F(CardValuesTest, CardFamilyReadsTheReserveLeniently)
{
    TCardValues card = Card(kStraightLine);
    card.OriTotal = "1000";
    card.Hisdep = "100";
    card.LessFix = "junk";
    // The refused call leaves the junk in place for the next one, which reads it as 0, writes that
    // back and gets 1000 - 100 - 0 = 900.
    EXPECT_FALSE(DeriveCardValues(card, u'P', TCardMember::AdditionCard));
    EXPECT_TRUE(DeriveCardValues(card, u'P', TCardMember::CardFamily));
    EXPECT_EQ(card.LessFix, "0");
    EXPECT_EQ(card.NetValue, "900");
}

TEST_F(CardValuesTest, RecalculationOfTheMonthlyBoxes)
{
    // The letters are original value, net value, residual value, months of life (or total
    // workload) and months used, as assigned in the loop.
    const struct {
        QString method, o, n, r, p, a;
        TCardMember member;
        QString rate, amount;
    } cases[] = {
        {kStraightLine, "12000", "12000", "600", "60", "0", TCardMember::AdditionCard, "1.58",
         "190"},
        {kStraightLine, "12000", "12000", "600", "60", "0", TCardMember::CardFamily, "1.58",
         "190"},
        {kDoubleDeclining, "12000", "12000", "600", "60", "0", TCardMember::AdditionCard, "3.33",
         "400"},
        // Used up, or no life or value: the routine is not reached.
        {kStraightLine, "12000", "0", "600", "60", "60", TCardMember::AdditionCard, "0.0000",
         "0.00"},
        {kStraightLine, "", "0", "600", "60", "0", TCardMember::AdditionCard, "0.0000", "0.00"},
        {kStraightLine, "12000", "0", "600", "", "0", TCardMember::AdditionCard, "0.0000",
         "0.00"},
        // Reached and refused, or the workload method: both boxes normalised to 0.
        {"", "12000", "12000", "600", "60", "0", TCardMember::AdditionCard, "0", "0"},
        {kWorkload, "12000", "12000", "600", "10000", "0", TCardMember::AdditionCard, "0", "0"},
        {kWorkload, "12000", "12000", "600", "10000", "0", TCardMember::CardFamily, "", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.method + u' ' + c.o + u' ' + c.p + u' ' + c.a).toStdString());
        TCardValues card = Card(c.method);
        card.OriTotal = c.o;
        card.NetValue = c.n;
        card.Pvalue = c.r;
        card.PMonth = c.p;
        card.AMonth = c.a;
        RecalcCardDepreciation(card, c.member);
        EXPECT_EQ(card.Monthrate, c.rate);
        EXPECT_EQ(card.Monthdep, c.amount);
    }
    TCardValues readOnly = Card(kStraightLine);
    readOnly.ReadOnly = true;
    // A value the calculation would not produce, so any write to a read-only card shows.
    readOnly.Monthrate = "9";
    RecalcCardDepreciation(readOnly, TCardMember::AdditionCard);
    EXPECT_EQ(readOnly.Monthrate, "9");
}
