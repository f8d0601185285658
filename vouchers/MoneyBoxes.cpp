/*
 * Paints the background, frame and dividing lines of a row of digit boxes, which a derived widget
 * gets by calling DrawBoxes. A changed colour is stored and schedules a repaint, and DrawBoxes
 * takes the colours and the current width anew on each call.
 */
#include "vouchers/MoneyBoxes.h"

#include <QPainter>
#include <cmath>

#include "controls/Colors.h"
#include "vouchers/core/MoneyDigits.h"

TMoneyBoxes::TMoneyBoxes(QWidget* parent, const QColor& color)
    : QWidget(parent),
      color_(color),
      borderColor_(Qt::black),
      spliterColor_(BgrColor(0xCECE00)),
      kiloBitColor_(BgrColor(0x808080)),
      decimalColor_(BgrColor(0x0000FF))
{
    // Qt does not erase the background under this attribute, so painting must cover the whole
    // widget, as the fill in DrawBoxes does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

#define BOX_COLOUR_SETTER(Name, member)             \
    void TMoneyBoxes::Set##Name(const QColor& c)    \
    {                                               \
        if (member == c)                            \
            return;                                 \
        member = c;                                 \
        update();                                   \
    }
BOX_COLOUR_SETTER(Color, color_)
BOX_COLOUR_SETTER(BorderColor, borderColor_)
BOX_COLOUR_SETTER(SpliterColor, spliterColor_)
BOX_COLOUR_SETTER(KiloBitColor, kiloBitColor_)
BOX_COLOUR_SETTER(DecimalColor, decimalColor_)
#undef BOX_COLOUR_SETTER

double TMoneyBoxes::BoxWidth() const { return width() / double(TMoneyDigits::kBoxes); }

void TMoneyBoxes::DrawBoxes(QPainter& p) const
{
    const QRect r = rect();
    p.fillRect(r, color_);
    p.setPen(borderColor_);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const double box = BoxWidth();
    for (int i = 1; i < TMoneyDigits::kBoxes; ++i) {
        // 十亿|亿, 百万|十万 and 千|百 in the thousands colour, 元|角 in the decimal colour.
        p.setPen((i == 1 || i == 4 || i == 7) ? kiloBitColor_ : i == 10 ? decimalColor_ : spliterColor_);
        const int x = int(std::lround(i * box));
        p.drawLine(x, r.top() + 1, x, r.bottom() - 1);
    }
}
