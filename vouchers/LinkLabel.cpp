/*
 * Shows a caption in the voucher cell font on a see-through label and hands a click on it to the
 * OnClick callback.
 */
#include "vouchers/LinkLabel.h"

#include "vouchers/VoucherTextCell.h"

#include <QMouseEvent>

TLinkLabel::TLinkLabel(QWidget* parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFont(VoucherCellFont());
}

void TLinkLabel::SetCaption(const QString& text)
{
    if (text == this->text())
        return;
    setText(text);
    adjustSize();
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* e)
{
    // A press that is dragged off the label and released there does nothing.
    if (e->button() == Qt::LeftButton && isEnabled() && rect().contains(e->position().toPoint()) && OnClick)
        OnClick(this);
    QLabel::mouseReleaseEvent(e);
}
