/*
 * Checks the rules a voucher must meet before it is accepted: which accounts its type requires or
 * forbids on each side, whether a foreign amount agrees with its rate, and which custom items a
 * string of 0s and 1s selects. The functions work on plain values, so no database is needed.
 */
#include "vouchers/core/VoucherLineRec.h"
#include "vouchers/core/VoucherTypeRules.h"

#include <gtest/gtest.h>

TEST(VoucherTypeRulesTest, TheFirstBrokenRuleIsReportedWithItsList)
{
    const QStringList cash{"0000100001"}, bank{"0000100002"}, sales{"0000400001"};
    // The six rule lists are debit, credit and both sides for "must contain", then the same three
    // for "must not contain". The both-sides list is joined to the side's own list, and one match
    // in the joined list counts. Ids match as substrings: "0001000" is found inside "0000100001".
    struct TCase {
        const char* name;
        TVoucherTypeRules rules;
        QStringList debit, credit;
        TBrokenTypeRule broken;
        QString list;
    } cases[] = {
        {"no rules", {}, cash, bank, TBrokenTypeRule::None, ""},
        {"debit contains one of its list", {"0000100001,0000100002"}, cash, sales, TBrokenTypeRule::None, ""},
        {"debit lacks its list", {"0000100001"}, bank, cash, TBrokenTypeRule::DebitMustContain, "0000100001"},
        {"either debit list is enough", {"0000100009", "", "0000100001"}, cash, cash, TBrokenTypeRule::None, ""},
        {"a both-sides rule binds the credit too", {"", "", "0000100001"}, cash, sales,
         TBrokenTypeRule::CreditMustContain, "0000100001"},
        {"an id matches the accounts below it", {"00001"}, cash, sales, TBrokenTypeRule::None, ""},
        {"an id matches in the middle of another id", {"0001000"}, cash, sales, TBrokenTypeRule::None, ""},
        {"credit must not contain", {"", "", "", "", "00004"}, cash, sales, TBrokenTypeRule::CreditMustNotContain,
         "00004"},
        {"both-sides must-not joins the debit list", {"", "", "", "00009", "", "00001"}, cash, sales,
         TBrokenTypeRule::DebitMustNotContain, "00009,00001"},
        {"a side without lines contains nothing", {"", "0000100002"}, cash, {}, TBrokenTypeRule::CreditMustContain,
         "0000100002"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TTypeRuleResult result = CheckTypeRules(c.rules, c.debit, c.credit);
        EXPECT_EQ(result.Broken, c.broken);
        EXPECT_EQ(result.RuleList, c.list);
    }
}

TEST(VoucherTypeRulesTest, AForeignLineMustFollowItsRate)
{
    // From the rate 7 the expected amount is 1000 / 7 = 142.8571, and the tolerance lies between
    // the two differences. Below 1 the check is 100 * 0.5 = 50.
    EXPECT_FALSE(ForeignAmountMismatch(1000, 142.86, 7));  // 0.0029 apart
    EXPECT_TRUE(ForeignAmountMismatch(1000, 142.85, 7));   // 0.0071 apart
    EXPECT_FALSE(ForeignAmountMismatch(50, 100, 0.5));     // the rate multiplies below 1
    EXPECT_TRUE(ForeignAmountMismatch(50.01, 100, 0.5));
}

TEST(VoucherTypeRulesTest, CustomItemSelectionsCountFromTheEnd)
{
    // Thirty characters with the 1 at the very end: item 1 is the last character, item 2 the one
    // before it.
    const QString onlyFirst = QString(29, '0') + "1";
    EXPECT_TRUE(SelectsCustomItem(onlyFirst, 1));
    EXPECT_FALSE(SelectsCustomItem(onlyFirst, 2));
    EXPECT_TRUE(SelectsNoCustomItem(QString(30, '0')));
    EXPECT_FALSE(SelectsNoCustomItem(onlyFirst));
}
