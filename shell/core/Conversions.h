#pragma once
// Conversions between the text users type and numbers, dates and display texts. None of them
// raises on bad input: unreadable text becomes 0, today or empty text, which every window relies
// on. Lengths and positions are counted in code page 936 bytes.
#include <QChar>
#include <QString>
#include <QVariant>

class QBuffer;

// The decimal places of the conversion kinds, as account-set setup last loaded them from the
// account set's settings (LoadSystemConfig): kinds 1 and 6 quantities, 2 prices, 3 amounts,
// 4 discounts, 5 tax rates; 4, 4, 2, 2 and 2 until then, and 4 for any other kind.
int DecimalsOfKind(int kind);
// An amount whose absolute value is below this counts as zero: one unit of the decimal place
// after the finest of the quantity, price and amount precisions (0.00001 until loaded).
double AmountTolerance();
// Setup's load: the places of kinds 1 to 5 in order, and the tolerance that follows them.
void SetNumberDecimals(const int (&decimals)[5], double tolerance);

// Numbers.
int StrToIntSafe(const QString& text);
double StrToFloatSafe(int kind, const QString& text);
QString RoundByKind(int kind, double value);
int FloatIntPart(double value);
int MaxOf(int a, int b);
QString RatioText(double divisor, double dividend);
QString IncNumberText(const QString& text);
bool IsTextOne(const QString& text);

// Dates: whole day numbers count from 1899-12-30; texts are "YYYY-MM-DD".
int DateStrToInt(const QString& text, bool todayWhenEmpty);
int DateFromText(const QString& text, bool todayWhenEmpty);
QString PrevDayText(const QString& dateText);
// The "YYYY-MM-DD" text of a whole day number.
QString DateIntToStr(int day);
QString ZeroPad2(int n);

// Texts.
bool IsBlankStr(const QString& text);
QString BoolToText(bool b);
bool TextToBool(const QString& text);
QString YesNoText(int n);
QString YesNoText2(int n);
QString DirectionText(const QString& dir);
bool IsDebitDirection(const QString& dir);
// What 0: the side ("借", "贷", or "平" at zero); 1: the amount; 2: the quantity.
QString BalanceDirectionText(const QString& dir, int what, double quantity, double amount);
QString RepeatText(const QString& text, int count);
QString PadLeftText(const QString& text, const QString& fill, int width);
QString FillString(const QString& prefix, int count, const QString& text);
QString InsertLineBreaks(const QString& text);
QString GetDelimitedItem(const QString& text, int index, QChar delim);
QString GetPinYinCode(const QString& text);
int GetInOutColumn(QChar kind, int index);
void VariantToStream(const QVariant& bytes, QBuffer& stream);
