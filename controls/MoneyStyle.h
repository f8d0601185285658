#pragma once
// Amounts in the Chinese accounting manner: one box per digit under the names of the digit
// positions, the line before the decimals and every third integer line in colours of their own.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QRect>
#include <QString>
#include <functional>

class QPainter;
class QWidget;

enum TTextLayout { tlTop, tlCenter, tlBottom };

// Colour of separator line i (counted from the right edge, 0 at the edge) for the given decimals.
QColor MoneyLineColor(int line, int digits, const QColor& radix, const QColor& kilo,
                      const QColor& compart);
// The digit-position header for the given decimals (1 to 4).
QString MoneyHeaderText(int digits);
// Rounds to the nearest integer with ties to even.
long long RoundHalfEven(double v);
// The amount rounded to at most four decimals, as the money cells keep it.
double MoneyRound4(double v);
// "0." followed by digits zeros: the absolute value with exactly that many decimals.
QString FormatFixed(double v, int digits);

class TMoneyStyle {
public:
    explicit TMoneyStyle(QWidget* owner = nullptr);

    bool ShowHeader() const { return showHeader_; }
    void SetShowHeader(bool v);
    const QFont& CurrencyFont() const { return currencyFont_; }
    void SetCurrencyFont(const QFont& f);
    const QString& CurrencySymbol() const { return currencySymbol_; }
    void SetCurrencySymbol(const QString& v);
    QColor CompartColor() const { return compartColor_; }
    void SetCompartColor(const QColor& v);
    QColor KilobitColor() const { return kilobitColor_; }
    void SetKilobitColor(const QColor& v);
    QColor RadixColor() const { return radixColor_; }
    void SetRadixColor(const QColor& v);
    QColor HeaderColor() const { return headerColor_; }
    void SetHeaderColor(const QColor& v);
    bool ShowMinus() const { return showMinus_; }
    void SetShowMinus(bool v);
    bool ShowZero() const { return showZero_; }
    void SetShowZero(bool v);
    QColor MinusColor() const { return minusColor_; }
    void SetMinusColor(const QColor& v);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout v);
    const QFont& HeadFont() const { return headFont_; }
    void SetHeadFont(const QFont& f);
    int Digits() const { return digits_; }
    void SetDigits(int v);  // 1 to 4; other values are refused
    bool DrawCurrency() const { return drawCurrency_; }
    void SetDrawCurrency(bool v);
    int CHNWidth() const { return chnWidth_; }
    int ENGWidth() const { return engWidth_; }
    int CHNHeight() const { return chnHeight_; }
    int ENGHeight() const { return engHeight_; }

    std::function<void(TMoneyStyle*)> OnChange;

    void MeasureFonts();
    void Changed();
    void Assign(const TMoneyStyle& source);
    // Draws one money cell; the painter's pen colour is the colour the caller chose for the text.
    void DrawMoney(QPainter& p, const QString& value, const QRect& cell, bool highlighted,
                   const QColor& background) const;
    void DrawHeader(QPainter& p, const QRect& rect) const;
    // The narrowed header font: character height CHNHeight, average width from the digit width.
    QFont NarrowHeadFont() const;
    // The prepared text of one digit or sign in the money font, kept between paints.
    const QStaticText& DigitText(QChar c) const;

private:
    QWidget* owner_;
    bool showHeader_ = false;
    QFont currencyFont_;
    QString currencySymbol_;
    QColor compartColor_, kilobitColor_, radixColor_, headerColor_;
    bool showMinus_ = true;
    bool showZero_ = false;
    QColor minusColor_;
    TTextLayout layout_ = tlCenter;
    QFont headFont_;
    int digits_ = 2;
    bool drawCurrency_ = true;
    int chnWidth_ = 0, engWidth_ = 0, chnHeight_ = 0, engHeight_ = 0, engAscent_ = 0;
    mutable QHash<QChar, QStaticText> digitTexts_;
};
