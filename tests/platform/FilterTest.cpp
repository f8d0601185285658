/*
 * Runs textual filter expressions over a small fixed table and compares the numbers of the rows
 * that pass with an expected list. A TFilterExpression is built from the text and the field
 * definitions, then asked about one row at a time, so parsing and evaluation are tested together.
 * Further tests feed it text that must be refused while the object is being built, and check that
 * the message helps to find the cause.
 */
#include "platform/Filter.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// Values are matched to fields by position, so this order must stay that of Row: CodeName is value
// 0, Sub Name value 6.
const QList<TFieldDef> kFields = {
    {"CodeName", TFieldType::ftString, 30}, {"LongName", TFieldType::ftString, 100},
    {"Qty", TFieldType::ftInteger, 0},      {"Amount", TFieldType::ftFloat, 0},
    {"IsManager", TFieldType::ftBoolean, 0}, {"BillDate", TFieldType::ftDateTime, 0},
    {"Sub Name", TFieldType::ftString, 0},
};

// Takes the first six values in field order and adds the seventh itself, which is why a test on
// Sub Name passes even the row of nulls.
QVector<QVariant> Row(const QVariant& code, const QVariant& name, const QVariant& qty,
                      const QVariant& amount, const QVariant& manager, const QVariant& date)
{
    return {code, name, qty, amount, manager, date, QVariant(QStringLiteral("x y"))};
}

// Rows the expressions are evaluated on; each case lists which of them pass.
const QVector<QVector<QVariant>> kRows = {
    Row("1001", "库存现金", 5, 100.5, true, QDateTime(QDate(2026, 1, 15), QTime(0, 0))),
    Row("100201", "银行存款-工行", 0, -3.25, false, QDateTime(QDate(2026, 2, 1), QTime(9, 30))),
    Row("2202", "O'Brien 应付", 12, 0.0, true, QDateTime(QDate(2025, 12, 31), QTime(0, 0))),
    Row(NullFieldValue(TFieldType::ftString), NullFieldValue(TFieldType::ftString),
        NullFieldValue(TFieldType::ftInteger), NullFieldValue(TFieldType::ftFloat),
        NullFieldValue(TFieldType::ftBoolean), NullFieldValue(TFieldType::ftDateTime)),
};

// The numbers in passing must be ascending, because the test collects them that way and compares
// the vectors element by element.
struct FilterCase {
    const char* expression;
    std::vector<int> passing;
};

class FilterCases : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterCases, SelectsTheExpectedRows)
{
    const FilterCase& c = GetParam();
    // The expressions are narrow literals holding Chinese text, so they are decoded as UTF-8
    // before parsing.
    const TFilterExpression filter(QString::fromUtf8(c.expression), kFields);
    std::vector<int> passing;
    for (int i = 0; i < kRows.size(); ++i) {
        if (filter.Matches(kRows[i]))
            passing.push_back(i);
    }
    EXPECT_EQ(passing, c.passing) << c.expression;
}

// Text compares character by character, so '100201' is greater than '1002'. A comparison with null
// is plain false and NOT turns it into true, so NOT (Qty = 5) passes row 3. NOT takes just the
// comparison after it; if it covered the AND too, row 3 would pass NOT Qty = 5 AND Qty IS NOT
// NULL. In Qty = 0 OR Qty = 12 AND IsManager = TRUE, row 1 passes by Qty = 0 although its
// IsManager is false; brackets around the OR drop it.
INSTANTIATE_TEST_SUITE_P(
    Grammar, FilterCases,
    testing::Values(
        FilterCase{"", {0, 1, 2, 3}},
        FilterCase{"   ", {0, 1, 2, 3}},
        FilterCase{"CodeName = '1001'", {0}},
        FilterCase{"codename='1001'", {0}},  // field names without regard to case
        FilterCase{"[CodeName] <> '1001'", {1, 2}},  // a null passes no comparison
        FilterCase{"CodeName != '1001'", {1, 2}},
        FilterCase{"CodeName > '1002'", {1, 2}},
        FilterCase{"CodeName >= '2202' OR CodeName < '1002'", {0, 2}},
        FilterCase{"CodeName = '1002*'", {1}},  // prefix form
        FilterCase{"CodeName <> '1002*'", {0, 2}},
        FilterCase{"CodeName = 1001", {0}},  // a number against a text field compares as text
        FilterCase{"LongName = 'O''Brien 应付'", {2}},
        FilterCase{"LongName LIKE '%存%'", {0, 1}},
        FilterCase{"LongName LIKE '银行%'", {1}},
        FilterCase{"LongName LIKE '%应付'", {2}},
        FilterCase{"LongName LIKE '库存现金'", {0}},
        FilterCase{"LongName LIKE '银_存款%工%'", {1}},
        FilterCase{"LongName NOT LIKE '%存%'", {2}},
        FilterCase{"Qty = 5", {0}},
        FilterCase{"Qty > 0 AND Amount >= 0", {0, 2}},
        FilterCase{"Qty >= '5'", {0, 2}},  // a quoted number against a number field
        FilterCase{"Amount < -1", {1}},
        FilterCase{"Amount = 100.5", {0}},
        FilterCase{"Amount = 1.005e2", {0}},
        FilterCase{"IsManager = TRUE", {0, 2}},
        FilterCase{"IsManager = false", {1}},
        FilterCase{"BillDate >= '2026-01-01'", {0, 1}},
        FilterCase{"BillDate < '2026-02-01 09:30:00'", {0, 2}},
        FilterCase{"BillDate = '2026-01-15'", {0}},
        FilterCase{"Qty <= 5", {0, 1}},  // a bound equal to a value passes <=
        FilterCase{"Amount <= -3.25", {1}},
        FilterCase{"CodeName <= '1001'", {0}},
        FilterCase{"BillDate <= '2026-01-15'", {0, 2}},
        FilterCase{"CodeName IS NULL", {3}},
        FilterCase{"Qty IS NOT NULL", {0, 1, 2}},
        FilterCase{"NOT (Qty = 5)", {1, 2, 3}},
        FilterCase{"NOT Qty = 5 AND Qty IS NOT NULL", {1, 2}},
        FilterCase{"Qty = 0 OR Qty = 12 AND IsManager = TRUE", {1, 2}},  // AND binds tighter
        FilterCase{"(Qty = 0 OR Qty = 12) AND IsManager = TRUE", {2}},
        FilterCase{"((CodeName='1001'))", {0}},
        FilterCase{"[Sub Name] = 'x y'", {0, 1, 2, 3}},
        FilterCase{"Qty < Amount", {0}},  // two fields
        FilterCase{"'a' = 'a'", {0, 1, 2, 3}}));

// No row is evaluated here: a syntax error, an unknown field or a literal that does not suit its
// field, such as 'abc' for Qty, must surface in the constructor.
TEST(Filter, ExpressionsThatDoNotParseRaiseNamingTheExpression)
{
    const char* const bad[] = {
        "CodeName =",          "CodeName = '1001",  "(Qty = 1",         "Qty = 1)",
        "Qty 1",               "Missing = 1",       "[Qty = 1",         "Qty = 1 AND",
        "Qty = 'abc'",         "BillDate = 'soon'", "LongName LIKE 5",  "Qty IS 5",
        "Qty = 1 OR OR Qty=2", "Qty ? 1",           "NOT",              "Qty NOT = 1",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        try {
            TFilterExpression filter(QString::fromUtf8(text), kFields);
            ADD_FAILURE() << "no exception";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
        }
    }
}

TEST(Filter, MissingFieldIsNamed)
{
    try {
        TFilterExpression filter("SelfID = '1'", kFields);
        FAIL() << "no exception";
    } catch (const EDatabaseError& e) {
        // The quotes matter: the bare name also occurs in the expression, which the message
        // repeats, so finding it would not prove that the field was named.
        EXPECT_NE(std::string(e.what()).find("'SelfID'"), std::string::npos) << e.what();
    }
}

}  // namespace
