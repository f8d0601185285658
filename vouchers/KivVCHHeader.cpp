/*
 * Draws one unit character into each digit box of a money column. DrawUnits takes its positions
 * from the BoxWidth() of the shared base class, so they follow the control's width. The font is
 * rebuilt from the current height at each paint.
 */
#include "vouchers/KivVCHHeader.h"

#include <QFontDatabase>
#include <QPainter>
#include <cmath>

#include "vouchers/core/MoneyDigits.h"

// DrawUnits indexes this by box, so it needs a character for each of the kBoxes boxes.
const QString TKivVCHHeader::kUnits = QStringLiteral("十亿千百十万千百十元角分");

TKivVCHHeader::TKivVCHHeader(QWidget* parent)
    : TMoneyBoxes(parent, Qt::white), fontName_(QStringLiteral("宋体")), fontColor_(Qt::black)
{
    setFocusPolicy(Qt::NoFocus);
    resize(110, 21);
}

void TKivVCHHeader::SetFontName(const QString& name)
{
    const QString chosen = name.isEmpty() ? QStringLiteral("宋体") : name;
    // An unknown name leaves the old font in place; the default is taken without this check.
    if (!name.isEmpty() && !QFontDatabase::families().contains(chosen))
        return;
    fontName_ = chosen;
    update();
}

void TKivVCHHeader::SetFontColor(const QColor& c)
{
    if (fontColor_ == c)
        return;
    fontColor_ = c;
    update();
}

void TKivVCHHeader::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    DrawBoxes(p);
    DrawUnits(p);
}

void TKivVCHHeader::DrawUnits(QPainter& p)
{
    const int h = height();
    const double box = BoxWidth();
    // A font three quarters of the header high, narrowed so that a character fits one box.
    QFont font(fontName_);
    font.setPixelSize(qMax(1, int(std::lround(3.0 * h / 4))));
    const QFontMetrics natural(font);
    // For h = 20 and box = 8 the pixel size is 15 and narrowed is 4; a character 15 wide is then
    // squeezed to 8.
    const int narrowed = int(std::lround(font.pixelSize() * (box + 2) / (2.0 * h)));
    const int full = qMax(1, natural.horizontalAdvance(kUnits[0]));
    const double sx = qMin(1.0, 2.0 * narrowed / full);
    const double w = full * sx;
    const int ch = natural.height();
    p.setFont(font);
    p.setPen(fontColor_);
    for (int i = 0; i < TMoneyDigits::kBoxes; ++i) {
        const double x = std::lround(i * box + (box - w) / 2) + 1;
        p.save();
        // Moving before scaling keeps x in real pixels.
        p.translate(x, (h - ch) / 2);
        p.scale(sx, 1.0);
        p.drawText(QRect(0, 0, full, ch), Qt::AlignLeft | Qt::AlignTop, QString(kUnits[i]));
        p.restore();
    }
}
