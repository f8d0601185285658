/*
 * Paints a block of wrapped text over the grid's background colour and hands mouse presses and
 * double clicks to the grid, which decides what becomes current.
 */
#include "vouchers/VoucherTextCell.h"

#include <QPainter>

#include "controls/Colors.h"
#include "vouchers/VLAccountGrid.h"

QFont VoucherCellFont()
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSize(9);
    return f;
}

TVoucherTextCell::TVoucherTextCell(TVLAccountGrid* grid, int tag) : QWidget(grid), grid_(grid), tag_(tag)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setFont(VoucherCellFont());
    // Qt no longer clears the background with this set, so paintEvent must fill the whole
    // rectangle before drawing text.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // While disabled, the mouse handlers below do not run.
    setEnabled(false);
}

void TVoucherTextCell::SetText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    update();
}

void TVoucherTextCell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), grid_->BKColor());
    p.setPen(BgrColor(0x808080));
    p.drawText(rect().adjusted(2, 1, -1, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text_);
}

void TVoucherTextCell::mousePressEvent(QMouseEvent*) { grid_->TextCellActivate(this); }
void TVoucherTextCell::mouseDoubleClickEvent(QMouseEvent*) { grid_->TextCellActivate(this); }

