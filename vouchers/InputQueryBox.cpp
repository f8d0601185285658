/*
 * Builds a one-line text prompt, runs it modally and copies the text back on confirmation. The
 * layout is computed from the voucher cell font, so the window grows with it. On cancel the
 * caller's string keeps its old value.
 */
#include "vouchers/InputQueryBox.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "vouchers/VoucherTextCell.h"

bool InputQueryBox(const QString& caption, const QString& prompt, QString& value)
{
    QDialog dialog;
    const QFont font = VoucherCellFont();
    dialog.setFont(font);
    // Places in dialog units: a quarter of the average letter width, an eighth of the height.
    const QFontMetrics fm(font);
    // If the 52 letters measure 416 pixels, x is 8 and dx(180) gives 360.
    const int x = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    const int y = fm.height();
    // Multiplying before dividing limits the rounding loss: with x = 7, dx(50) is 87.
    auto dx = [x](int units) { return units * x / 4; };
    auto dy = [y](int units) { return units * y / 8; };

    TWindowBuilder b(&dialog);
    b.Window("InputQueryBox", caption, {dx(180), dy(63)});
    auto* label = b.Add<QLabel>(&dialog, "Prompt", prompt, {dx(8), dy(8), dx(164), y});
    auto* edit = b.Add<QLineEdit>(&dialog, "Edit", value, {dx(8), dy(19), dx(164), dy(12)});
    auto* ok = b.Add<QPushButton>(&dialog, "OKButton", QStringLiteral("确定"), {dx(38), dy(41), dx(50), dy(14)},
                                  [&dialog] { dialog.accept(); });
    b.Add<QPushButton>(&dialog, "CancelButton", QStringLiteral("取消"), {dx(92), dy(41), dx(50), dy(14)},
                       [&dialog] { dialog.reject(); });
    label->adjustSize();
    // A longer initial value is cut to 255 characters. Truncation drops a selection, so
    // selectAll() has to follow.
    edit->setMaxLength(255);
    edit->selectAll();
    edit->setFocus();
    ok->setDefault(true);

    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    value = edit->text();
    return true;
}
