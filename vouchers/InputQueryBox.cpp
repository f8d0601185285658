#include "vouchers/InputQueryBox.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/gui/Modal.h"
#include "vouchers/VoucherTextCell.h"

bool InputQueryBox(const QString& caption, const QString& prompt, QString& value)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("InputQueryBox"));
    dialog.setWindowTitle(caption);
    const QFont font = VoucherCellFont();
    dialog.setFont(font);
    // Sizes in dialog units: a quarter of the average letter width and an eighth of the height.
    const QFontMetrics fm(font);
    const int x = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    const int y = fm.height();
    dialog.setFixedSize(180 * x / 4, 63 * y / 8);

    auto* label = new QLabel(prompt, &dialog);
    label->setObjectName(QStringLiteral("Prompt"));
    label->move(8 * x / 4, 8 * y / 8);
    label->adjustSize();
    auto* edit = new QLineEdit(value, &dialog);
    edit->setObjectName(QStringLiteral("Edit"));
    edit->setGeometry(8 * x / 4, 19 * y / 8, 164 * x / 4, edit->sizeHint().height());
    edit->setMaxLength(255);
    edit->selectAll();
    auto* ok = new QPushButton(QStringLiteral("确定"), &dialog);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(38 * x / 4, 41 * y / 8, 50 * x / 4, 14 * y / 8);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), &dialog);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setGeometry(92 * x / 4, 41 * y / 8, 50 * x / 4, 14 * y / 8);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    edit->setFocus();

    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    value = edit->text();
    return true;
}
