/*
 * Paints amounts as a row of boxes counted from the right edge of a rectangle, one character per
 * box, with coloured separators between them, and paints a matching row of position names. The
 * fonts determine everything else: measuring them gives the box width and text heights and empties
 * the cache of prepared digits, so it has to happen after every font change and before painting.
 * Header and cells use the same box width and decimal count, so their columns line up when the
 * rectangles share a right edge. The ordinary setters pass through one notification step that
 * first calls the handler and then repaints the owner.
 */
#include "controls/MoneyStyle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>
#include <QPainter>
#include <QWidget>
#include <cmath>

#include "controls/Colors.h"

namespace {
// Read from the right: the last character names the units box and each step left is one more power
// of ten, so appending decimal names keeps the alignment.
const QString kIntegerHeader = QStringLiteral("千百十万千百十亿千百十万千百十亿千百十万千百十亿千百十万千百十亿千百十万千百十元");
const QString kDecimalNames = QStringLiteral("角分毫厘");
const QColor kEdgeLineColor = BgrColor(0x800080);

// Out-of-range counts fall back to 2, for instance 0 or 5, so callers of the free functions need
// not check.
int ValidDigits(int d) { return d >= 1 && d <= 4 ? d : 2; }

// Remainder with the sign of the dividend, as integer division does.
int SignedMod(int a, int b) { return a - (a / b) * b; }
}  // namespace

QColor MoneyLineColor(int line, int digits, const QColor& radix, const QColor& kilo,
                      const QColor& compart)
{
    if (line == digits)
        return radix;
    if (SignedMod(line - digits, 3) == 0)
        return kilo;
    return compart;
}

QString MoneyHeaderText(int digits)
{
    // Two decimals give a text ending in 元角分.
    return kIntegerHeader + kDecimalNames.left(ValidDigits(digits));
}

// 2.5 gives 2 and 3.5 gives 4; this relies on the default floating-point rounding mode.
long long RoundHalfEven(double v) { return static_cast<long long>(std::nearbyint(v)); }

// The scaled value must fit a long long. Passing through an integer also turns a negative zero
// into plain zero.
double MoneyRound4(double v) { return double(RoundHalfEven(v * 10000.0)) / 10000.0; }

QString FormatFixed(double v, int digits) { return QString::number(std::fabs(v), 'f', digits); }

TMoneyStyle::TMoneyStyle(QWidget* owner)
    : owner_(owner),
      compartColor_(BgrColor(0xC0C0C0)),
      kilobitColor_(BgrColor(0x008000)),
      radixColor_(BgrColor(0x0000FF)),
      headerColor_(Qt::white),
      minusColor_(BgrColor(0x0000FF))
{
    currencyFont_ = QFont(QStringLiteral("宋体"));
    currencyFont_.setPixelSize(12);
    headFont_ = QFont(QStringLiteral("黑体"));
    headFont_.setPixelSize(16);
    MeasureFonts();
}

// The returned reference points into the cache, so use it before the next insertion or a call to
// MeasureFonts.
const QStaticText& TMoneyStyle::DigitText(QChar c) const
{
    auto it = digitTexts_.find(c);
    if (it == digitTexts_.end()) {
        QStaticText st{QString(c)};
        st.setTextFormat(Qt::PlainText);
        st.prepare(QTransform(), currencyFont_);
        it = digitTexts_.insert(c, st);
    }
    return it.value();
}

void TMoneyStyle::MeasureFonts()
{
    // Cached texts were laid out in the previous font.
    digitTexts_.clear();
    const QFontMetrics cm(currencyFont_);
    engWidth_ = cm.horizontalAdvance(u'0');
    engHeight_ = cm.height();
    engAscent_ = cm.ascent();
    const QFontMetrics hm(headFont_);
    chnHeight_ = hm.height();
    // A header character is narrowed to exactly one box: twice the average character width.
    chnWidth_ = 2 * ((engWidth_ + engWidth_ / 2) / 2);
    // The separator loops step left by this width and would never end at 0. For ordinary fonts the
    // result is even, about one and a half digits: a 6 pixel digit gives 2 * (9 / 2) = 8.
    if (chnWidth_ < 2)
        chnWidth_ = 2;
}

void TMoneyStyle::Changed()
{
    if (OnChange)
        OnChange(this);
    if (owner_)
        owner_->update();
}

// The equality test avoids needless repaints and ends the recursion if OnChange sets the same
// value again.
#define MONEY_SETTER(Name, member, Type)            \
    void TMoneyStyle::Set##Name(Type v)             \
    {                                               \
        if (member == v)                            \
            return;                                 \
        member = v;                                 \
        Changed();                                  \
    }
MONEY_SETTER(ShowHeader, showHeader_, bool)
MONEY_SETTER(CurrencySymbol, currencySymbol_, const QString&)
MONEY_SETTER(CompartColor, compartColor_, const QColor&)
MONEY_SETTER(KilobitColor, kilobitColor_, const QColor&)
MONEY_SETTER(RadixColor, radixColor_, const QColor&)
MONEY_SETTER(HeaderColor, headerColor_, const QColor&)
MONEY_SETTER(ShowMinus, showMinus_, bool)
MONEY_SETTER(ShowZero, showZero_, bool)
MONEY_SETTER(MinusColor, minusColor_, const QColor&)
MONEY_SETTER(Layout, layout_, TTextLayout)
MONEY_SETTER(DrawCurrency, drawCurrency_, bool)
#undef MONEY_SETTER

void TMoneyStyle::SetDigits(int v)
{
    if (v < 1 || v > 4 || v == digits_)
        return;
    digits_ = v;
    Changed();
}

void TMoneyStyle::SetCurrencyFont(const QFont& f)
{
    currencyFont_ = f;
    currencyFont_.setBold(false);
    currencyFont_.setItalic(false);
    currencyFont_.setUnderline(false);
    currencyFont_.setStrikeOut(false);
    // Measured before Changed, so the handler already sees the new sizes.
    MeasureFonts();
    Changed();
}

void TMoneyStyle::SetHeadFont(const QFont& f)
{
    headFont_ = f;
    MeasureFonts();
    Changed();
}

// Keeps this object's own owner_, OnChange, digits_, showZero_ and headerColor_. Unlike the
// setters it neither notifies nor repaints; that is left to the caller.
void TMoneyStyle::Assign(const TMoneyStyle& s)
{
    currencyFont_ = s.currencyFont_;
    headFont_ = s.headFont_;
    currencySymbol_ = s.currencySymbol_;
    compartColor_ = s.compartColor_;
    kilobitColor_ = s.kilobitColor_;
    radixColor_ = s.radixColor_;
    showMinus_ = s.showMinus_;
    minusColor_ = s.minusColor_;
    layout_ = s.layout_;
    showHeader_ = s.showHeader_;
    drawCurrency_ = s.drawCurrency_;
    MeasureFonts();
}

QFont TMoneyStyle::NarrowHeadFont() const
{
    QFont f = headFont_;
    // A measured height of 16 gives 12 pixels; the lower bound keeps the size valid for QFont.
    f.setPixelSize(qMax(1, chnHeight_ * 3 / 4));
    return f;
}

// The painter is not restored as a whole: its font and pen are changed on return.
void TMoneyStyle::DrawMoney(QPainter& p, const QString& value, const QRect& cell, bool highlighted,
                            const QColor& background) const
{
    const int digits = ValidDigits(digits_);
    p.fillRect(cell, background);
    QColor textColor = p.pen().color();
    if (p.font() != currencyFont_)
        p.setFont(currencyFont_);

    bool ok = false;
    double amount = value.trimmed().toDouble(&ok);
    // Text that is not a finite number counts as zero, which stays blank unless showZero_ is set.
    if (!ok || !std::isfinite(amount))
        amount = 0;
    amount = MoneyRound4(amount);
    QString text = FormatFixed(amount, digits);
    // FormatFixed drops the sign, so it is added back here and takes a box of its own: -12.5 with
    // 2 decimals becomes -1250 once the point is removed.
    if (amount < 0) {
        textColor = minusColor_;
        if (showMinus_)
            text.prepend(u'-');
    }
    if (amount == 0 && !showZero_)
        text.clear();
    text.remove(u'.');

    const int box = chnWidth_;
    if (!text.isEmpty()) {
        // Selection overrides the minus colour too.
        if (highlighted)
            textColor = QApplication::palette().color(QPalette::HighlightedText);
        const int cx = engWidth_;
        const int cy = engHeight_;
        const int y = (cell.top() + cell.bottom() + 1 - cy) / 2;
        const int n = text.size();
        p.setPen(textColor);
        if (!currencySymbol_.isEmpty()) {
            p.save();
            p.setClipRect(cell);
            // The symbol goes in the box left of the first character, clipped because that box may
            // lie outside the cell. drawText expects a baseline, hence the ascent; drawStaticText
            // below takes the top edge.
            const int sx = int(RoundHalfEven(cell.right() + 1 - (n + 1) * box + (box - cx - 4) / 2.0));
            p.drawText(QPoint(sx, y + engAscent_), currencySymbol_);
            p.restore();
        }
        for (int k = 1; k <= n; ++k) {
            // With the right edge at 99, boxes of 8 and digits of 6, the last character starts at
            // 100 - 8 + 1 + 1 = 94, clear of the separator at 92.
            const int x = int(RoundHalfEven(cell.right() + 1 - k * box + (box - cx) / 2.0)) + 1;
            if (x < cell.left())
                break;
            p.drawStaticText(QPoint(x, y), DigitText(text.at(n - k)));
        }
    }
    // Separator lines from the right edge leftwards, one box apart, drawn in one call per colour.
    QVector<QLine> edge, radix, kilo, compart;
    int i = 0;
    for (int x = cell.right() + 1; x > cell.left(); x -= box, ++i) {
        // A separator less than half a box from the left edge is left out.
        if (x - cell.left() < box / 2.0)
            continue;
        if (i == 0) {
            edge << QLine(cell.right(), cell.top(), cell.right(), cell.bottom());
            continue;
        }
        const QLine line(x, cell.top(), x, cell.bottom());
        // Must choose the same colours as MoneyLineColor, or header and cell lines would differ.
        if (i == digits)
            radix << line;
        else if ((i - digits) % 3 == 0)
            kilo << line;
        else
            compart << line;
    }
    const std::pair<const QVector<QLine>*, QColor> sets[] = {
        {&compart, compartColor_}, {&kilo, kilobitColor_}, {&radix, radixColor_}, {&edge, kEdgeLineColor}};
    for (const auto& [lines, color] : sets)
        if (!lines->isEmpty()) {
            p.setPen(color);
            p.drawLines(*lines);
        }
}

void TMoneyStyle::DrawHeader(QPainter& p, const QRect& rect) const
{
    if (!showHeader_)
        return;
    const int digits = ValidDigits(digits_);
    const QString text = MoneyHeaderText(digits);
    const int box = chnWidth_;
    p.save();
    p.fillRect(rect, headerColor_);
    const QFont font = NarrowHeadFont();
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics fm(font);
    // Characters right-aligned at the bottom, one per box, narrowed to the box width.
    const int n = text.size();
    for (int k = 1; k <= n; ++k) {
        const int x = rect.right() + 1 - k * box;
        if (x < rect.left())
            break;
        const QChar ch = text.at(n - k);
        const int w = qMax(1, fm.horizontalAdvance(ch));
        p.save();
        // Moving before scaling keeps the position in unscaled pixels. The save and restore around
        // each character stop these transforms from accumulating.
        p.translate(x, rect.bottom() + 1 - fm.height());
        // A character 12 wide in a box of 8 is drawn at two thirds of its width, with its height
        // unchanged.
        p.scale(double(box) / w, 1.0);
        p.drawText(QRect(0, 0, w, fm.height()), Qt::AlignCenter, QString(ch));
        p.restore();
    }
    p.setPen(Qt::black);
    p.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    int i = 0;
    for (int x = rect.right() + 1; x > rect.left(); x -= box, ++i) {
        if (x - rect.left() < box / 2.0)
            continue;
        p.setPen(MoneyLineColor(i, digits, radixColor_, kilobitColor_, compartColor_));
        const int lx = i == 0 ? rect.right() : x;
        // Starts one pixel down to leave the black top line unbroken.
        p.drawLine(lx, rect.top() + 1, lx, rect.bottom());
    }
    p.restore();
}
