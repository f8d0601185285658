/*
 * Checks a list of named, typed parameters: lookup by name, conversion between types, the QVariant
 * form sent over the wire, and the merging of one list into another. CreateParam appends a
 * parameter and returns it, so a value can be set in the same statement. ToVariant turns a list
 * into nested QVariantLists and FromVariant rebuilds a list from them, while AssignValues carries
 * values over by name. Failed lookups, conversions and malformed wire forms raise EDatabaseError.
 */
#include "platform/Params.h"

#include <gtest/gtest.h>

TEST(Params, NamesMatchWithoutCaseAndMissingNamesRaiseNamingThem)
{
    TParams params;
    params.CreateParam(TFieldType::ftInteger, "@RETURN_VALUE", ptResult);
    params.CreateParam(TFieldType::ftString, "@Prm_Used", ptInputOutput)->SetAsString("1");

    EXPECT_EQ(params.Count(), 2);
    EXPECT_EQ(params.ParamByName("@prm_used")->AsString(), "1");
    // The same pointer comes back from both calls, so a lookup hands out the list's own object and
    // a change made through it changes the list.
    EXPECT_EQ(params.FindParam("@PRM_USED"), params.Items(1));
    EXPECT_EQ(params.FindParam("@none"), nullptr);
    try {
        params.ParamByName("@szSql");
        FAIL() << "no exception";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find("@szSql"), std::string::npos);
    }
    // Two parameters have the indexes 0 and 1, so 2 is the first one out of range.
    EXPECT_THROW(params.Items(2), EDatabaseError);
    params.Clear();
    EXPECT_EQ(params.Count(), 0);
}

TEST(Params, TypedSettersSetTheTypeAndGettersConvert)
{
    TParam p("@x", TFieldType::ftString, ptInput);
    p.SetAsInteger(-5);
    EXPECT_EQ(p.DataType(), TFieldType::ftInteger);
    EXPECT_EQ(p.AsString(), "-5");
    EXPECT_DOUBLE_EQ(p.AsFloat(), -5.0);
    p.SetAsFloat(2.5);
    EXPECT_EQ(p.DataType(), TFieldType::ftFloat);
    EXPECT_EQ(p.AsString(), "2.5");
    // As a double this sum is 0.30000000000000004. The text has to be rounded to give 0.3, yet
    // must keep all ten digits of 1234567.891 below.
    p.SetAsFloat(0.1 + 0.2);
    EXPECT_EQ(p.AsString(), "0.3");
    p.SetAsFloat(1234567.891);
    EXPECT_EQ(p.AsString(), "1234567.891");
    // Blanks around the digits are ignored by the conversion, but text that is no number raises
    // instead of giving 0.
    p.SetAsString(" 12 ");
    EXPECT_EQ(p.AsInteger(), 12);
    p.SetAsString("abc");
    EXPECT_THROW(p.AsInteger(), EDatabaseError);
    p.SetAsBoolean(true);
    EXPECT_EQ(p.AsInteger(), 1);
    // At midnight the text holds the date alone. As a number a date counts the days from
    // 1899-12-30, which makes 2026-01-02 day 46024.
    p.SetAsDateTime(QDateTime(QDate(2026, 1, 2), QTime(0, 0)));
    EXPECT_EQ(p.AsString(), "2026-01-02");
    EXPECT_DOUBLE_EQ(p.AsFloat(), 46024.0);

    // A parameter created without a type takes one from the value it is given, here ftFloat from a
    // double.
    TParam unknown;
    unknown.SetValue(QVariant(3.0));
    EXPECT_EQ(unknown.DataType(), TFieldType::ftFloat);
    unknown.Clear();
    EXPECT_TRUE(unknown.IsNull());
    EXPECT_EQ(unknown.AsInteger(), 0);
    EXPECT_EQ(unknown.AsString(), "");
}

TEST(Params, WireFormRoundTripsEveryDirection)
{
    TParams params;
    params.CreateParam(TFieldType::ftInteger, "@RETURN_VALUE", ptResult);
    params.CreateParam(TFieldType::ftString, "@cMode", ptInput)->SetAsString("B");
    params.CreateParam(TFieldType::ftFloat, "@DebitTotal", ptOutput)->SetAsFloat(1.25);
    params.CreateParam(TFieldType::ftInteger, "@lLast", ptInputOutput)->SetAsInteger(3);
    params.CreateParam(TFieldType::ftUnknown, "@odd", ptUnknown);

    const QVariant wire = params.ToVariant();
    // Each parameter travels as four items in a fixed order: name, data type, direction and value,
    // with both enums sent as int.
    const QVariantList first = wire.toList().at(1).toList();
    EXPECT_EQ(first, (QVariantList{"@cMode", int(TFieldType::ftString), int(ptInput), "B"}));

    TParams back;
    // This entry must be gone after FromVariant, which replaces the list and does not append to
    // it: 5 parameters, not 6.
    back.CreateParam(TFieldType::ftString, "stale", ptInput);
    back.FromVariant(wire);
    ASSERT_EQ(back.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].Name(), params[i].Name());
        EXPECT_EQ(back[i].DataType(), params[i].DataType());
        EXPECT_EQ(back[i].ParamType(), params[i].ParamType());
        EXPECT_EQ(back[i].Value(), params[i].Value());
    }
    // The result parameter was never given a value, and null must arrive as null, not as 0.
    EXPECT_TRUE(back[0].IsNull());

    // An invalid QVariant stands for an empty list and is no error.
    back.FromVariant(QVariant());
    EXPECT_EQ(back.Count(), 0);
}

TEST(Params, MalformedWireFormsRaiseAndKeepTheList)
{
    // In order: no list at all, an entry that is no list, an entry of three items instead of four,
    // an unknown data type 99 and an unknown direction 9.
    const std::vector<QVariant> cases = {
        QVariant(QStringLiteral("x")),
        QVariant(QVariantList{QVariant(1)}),
        QVariant(QVariantList{QVariant(QVariantList{"@a", 1, 1})}),
        QVariant(QVariantList{QVariant(QVariantList{"@a", 99, 1, 0})}),
        QVariant(QVariantList{QVariant(QVariantList{"@a", 1, 9, 0})}),
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        TParams params;
        params.CreateParam(TFieldType::ftString, "@keep", ptInput);
        EXPECT_THROW(params.FromVariant(cases[i]), EDatabaseError);
        // The old parameter survives a failed read, so callers can catch the error and go on with
        // the list they had.
        EXPECT_EQ(params.Count(), 1);
    }
}

TEST(Params, AssignValuesUpdatesByNameAndAddsNewOnes)
{
    TParams mine;
    mine.CreateParam(TFieldType::ftInteger, "@RETURN_VALUE", ptResult);
    mine.CreateParam(TFieldType::ftString, "@szIn", ptInput)->SetAsString("kept");
    TParams back;
    // The name differs from the one in mine by case alone. It must update that entry, which keeps
    // its own spelling, and not add a second one.
    back.CreateParam(TFieldType::ftInteger, "@return_value", ptResult)->SetAsInteger(-2);
    back.CreateParam(TFieldType::ftString, "@szOut", ptOutput)->SetAsString("new");
    mine.AssignValues(back);
    ASSERT_EQ(mine.Count(), 3);
    EXPECT_EQ(mine[0].Name(), "@RETURN_VALUE");
    EXPECT_EQ(mine[0].AsInteger(), -2);
    EXPECT_EQ(mine.ParamByName("@szIn")->AsString(), "kept");
    EXPECT_EQ(mine.ParamByName("@szOut")->AsString(), "new");
    // Copying a list copies its parameters too, so the 7 set in the copy leaves the -2 in mine.
    TParams copy = mine;
    copy[0].SetAsInteger(7);
    EXPECT_EQ(mine[0].AsInteger(), -2);
}
