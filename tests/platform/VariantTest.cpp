/*
 * Checks reading QVariant values as text, numbers, booleans and dates, with two kinds of missing
 * value kept apart: unassigned and null. The VarTo functions convert what they can and raise
 * EVariantError for the rest. Dates map to day numbers counted from 1899-12-30, with the time of
 * day as the fraction. Arrays are held as QVariantList and have to come through a QDataStream with
 * both kinds of missing value intact.
 */
#include "platform/Variant.h"

#include <QBuffer>
#include <QDataStream>
#include <gtest/gtest.h>
#include "support/QtPrinters.h"

namespace {

TEST(Variant, EmptyAndNullAreDistinct)
{
    struct Case {
        const char* name;
        QVariant value;
        bool empty, null;
    };
    // A QVariant that has a type but no value counts as null, as a database cell may. An empty
    // text is a real value and is neither empty nor null in this sense.
    const Case cases[] = {
        {"unassigned", Unassigned(), true, false},
        {"null", Null(), false, true},
        {"null cell of a text field", QVariant(QMetaType::fromType<QString>()), false, true},
        {"null cell of an integer field", QVariant(QMetaType::fromType<qint32>()), false, true},
        {"empty text", QVariant(QString()), false, false},
        {"zero", QVariant(qint32(0)), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VarIsEmpty(c.value), c.empty);
        EXPECT_EQ(VarIsNull(c.value), c.null);
        if (c.empty || c.null) {
            // Both kinds of missing value read as empty text, so the text alone can't tell them
            // apart from a real empty string.
            EXPECT_EQ(VarToStr(c.value), QString());
        }
    }
}

TEST(Variant, NullAndArraysSurviveTheStream)
{
    const QVariant sent = VarArrayOf({QStringLiteral("TQueryDataSet"), QStringLiteral("AAAABED"),
                                      Null(), Unassigned(), qint32(7)});
    QByteArray bytes;
    {
        // The inner block ends the writer before the bytes are read back.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << sent;
    }
    QDataStream in(bytes);
    QVariant received;
    in >> received;
    ASSERT_TRUE(VarIsArray(received));
    const QVariantList items = received.toList();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[1].toString(), QStringLiteral("AAAABED"));
    // Null and unassigned must not turn into each other on the way, since the conversions treat
    // them differently: VarToInt raises for null and gives 0 for unassigned.
    EXPECT_TRUE(VarIsNull(items[2]));
    EXPECT_TRUE(VarIsEmpty(items[3]));
    EXPECT_EQ(VarToInt(items[4]), 7);
}

TEST(Variant, ToStr)
{
    struct Case {
        QVariant value;
        QString text;
    };
    // Doubles are written with at most 15 significant digits: 9.999999999999999 has 16 and becomes
    // 10. A whole part of more than 15 digits switches to an exponent, as in 1.23456789012346E15,
    // and so does 0.0000015, while 0.00001 stays plain. Date-times at midnight lose their time.
    const Case cases[] = {
        {QVariant(u"会计"_qs), u"会计"_qs},
        {QVariant(qint32(-42)), u"-42"_qs},
        {QVariant(true), u"True"_qs},
        {QVariant(false), u"False"_qs},
        {QVariant(0.1 + 0.2), u"0.3"_qs},
        {QVariant(1250000.0), u"1250000"_qs},
        {QVariant(-1234.5), u"-1234.5"_qs},
        {QVariant(0.00001), u"0.00001"_qs},
        {QVariant(0.0000015), u"1.5E-6"_qs},
        {QVariant(1e20), u"1E20"_qs},
        {QVariant(123456789012345.0), u"123456789012345"_qs},
        {QVariant(1234567890123456.0), u"1.23456789012346E15"_qs},
        {QVariant(9.999999999999999), u"10"_qs},
        {QVariant(0.0), u"0"_qs},
        {QVariant(QDate(2024, 3, 31)), u"2024-03-31"_qs},
        {QVariant(QDateTime(QDate(2024, 3, 31), QTime(0, 0))), u"2024-03-31"_qs},
        {QVariant(QDateTime(QDate(2024, 3, 31), QTime(9, 5, 3))), u"2024-03-31 09:05:03"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(VarToStr(c.value), c.text);
    }
    // An array has no text form and raises instead of giving an empty string.
    EXPECT_THROW(VarToStr(VarArrayOf({1, 2})), EVariantError);
}

TEST(Variant, NumbersAndBooleans)
{
    struct Case {
        const char* name;
        QVariant value;
        qint32 asInt;
        double asFloat;
        bool asBool;
    };
    // Halves go to the even neighbour, so 3.5 gives 4 but 2.5 gives 2, also when the number comes
    // as text. True is -1 as a number here, whereas a TParam set to true reads as 1. The last case
    // is the largest value a qint32 can hold.
    const Case cases[] = {
        {"unassigned", Unassigned(), 0, 0, false},
        {"integer", QVariant(qint32(12)), 12, 12, true},
        {"text integer with blanks", QVariant(u" 12 "_qs), 12, 12, true},
        {"text decimal", QVariant(u"2.5"_qs), 2, 2.5, true},
        {"text zero", QVariant(u"0"_qs), 0, 0, false},
        {"double rounds half to even", QVariant(3.5), 4, 3.5, true},
        {"double rounds half to even down", QVariant(2.5), 2, 2.5, true},
        {"negative double", QVariant(-1.6), -2, -1.6, true},
        {"true", QVariant(true), -1, -1, true},
        {"false", QVariant(false), 0, 0, false},
        {"large integer", QVariant(qint64(2147483647)), 2147483647, 2147483647.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VarToInt(c.value), c.asInt);
        EXPECT_DOUBLE_EQ(VarToFloat(c.value), c.asFloat);
        EXPECT_EQ(VarToBool(c.value), c.asBool);
    }
    // The words true and false are accepted in any case; another word such as yes raises, as the
    // next test shows.
    EXPECT_TRUE(VarToBool(QVariant(u"true"_qs)));
    EXPECT_FALSE(VarToBool(QVariant(u"FALSE"_qs)));
}

TEST(Variant, UnconvertibleValuesRaiseNamingTheValue)
{
    // Empty text raises although unassigned gives 0. 2147483648 is one above the largest qint32
    // and 1e10 lies far beyond it; both must raise and not wrap around.
    const QVariant cases[] = {Null(), QVariant(u"12元"_qs), QVariant(u""_qs), VarArrayOf({1}),
                              QVariant(qint64(2147483648LL)), QVariant(1e10)};
    for (const QVariant& v : cases) {
        SCOPED_TRACE(v.typeName());
        EXPECT_THROW(VarToInt(v), EVariantError);
    }
    EXPECT_THROW(VarToFloat(Null()), EVariantError);
    EXPECT_THROW(VarToBool(QVariant(u"yes"_qs)), EVariantError);
    // Caught by hand because EXPECT_THROW would not give access to the message, which has to quote
    // the value that failed.
    try {
        VarToInt(QVariant(u"abc"_qs));
        ADD_FAILURE() << "no exception";
    } catch (const EVariantError& e) {
        EXPECT_NE(std::string(e.what()).find("'abc'"), std::string::npos) << e.what();
    }
}

TEST(Variant, DayNumbersAndDateTimes)
{
    struct Case {
        QDateTime dateTime;
        TDateTime value;
    };
    // Below day 0 the fraction is still added as time of day: -1.25 is day -1 at 06:00, a quarter
    // of a day after midnight, and not a point 1.25 days before day 0.
    const Case cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2.0},
        {QDateTime(QDate(2024, 3, 31), QTime(0, 0)), 45382.0},
        {QDateTime(QDate(2024, 3, 31), QTime(18, 0)), 45382.75},
        {QDateTime(QDate(1899, 12, 30), QTime(12, 0)), 0.5},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},  // the fraction stays the time of day
        {QDateTime(QDate(1899, 12, 28), QTime(0, 0)), -2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dateTime.toString(Qt::ISODate).toStdString());
        EXPECT_DOUBLE_EQ(DateTimeToTDateTime(c.dateTime), c.value);
        EXPECT_EQ(TDateTimeToDateTime(c.value), c.dateTime);
        // The cast cuts toward zero, which gives the right day on both sides: 45382.75 becomes
        // 45382 and -1.25 becomes -1.
        EXPECT_EQ(DayNumberToDate(int(c.value)), c.dateTime.date());
        EXPECT_EQ(DateToDayNumber(c.dateTime.date()), int(c.value));
    }
    // A time that rounds up to midnight moves to the next day, both sides of day 0.
    EXPECT_EQ(TDateTimeToDateTime(45382.9999999999), QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    EXPECT_EQ(TDateTimeToDateTime(-0.9999999999), QDateTime(QDate(1899, 12, 29), QTime(0, 0)));
    // One second is 1/86400 of a day, which a double can't hold exactly, so the conversion has to
    // round to reach 00:00:01.
    EXPECT_EQ(TDateTimeToDateTime(45382.0 + 1.0 / 86400), QDateTime(QDate(2024, 3, 31), QTime(0, 0, 1)));
    // An invalid date gives 0, the same number as 1899-12-30, so a caller who must tell them apart
    // has to test the date first.
    EXPECT_EQ(DateToDayNumber(QDate()), 0);
    EXPECT_DOUBLE_EQ(VarToFloat(QVariant(QDate(2024, 3, 31))), 45382.0);
}

}  // namespace
