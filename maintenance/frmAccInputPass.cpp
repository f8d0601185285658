/*
 * Asks for one operator's password in a small modal dialog and hands the text back without
 * checking it. InputPassword fills in the name, runs the dialog and reads the password box only
 * after "确定". The dialog lives on the stack of that function, so the text is copied out before it
 * returns.
 */
#include "maintenance/frmAccInputPass.h"

#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "shell/PublicUtils.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kPasswordLength = 20;
}

TfrmAccInputPass::TfrmAccInputPass(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("frmAccInputPass", QStringLiteral("密码输入"), {300, 130});
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    b.Add<QLabel>(this, "Label1", QStringLiteral("职员姓名"), {20, 16, 64, 22});
    Edit1 = b.Add<QLineEdit>(this, "Edit1", QString(), {90, 16, 190, 22});
    Edit1->setReadOnly(true);
    b.Add<QLabel>(this, "Label2", QStringLiteral("用户密码"), {20, 48, 64, 22});
    Edit2 = b.Add<QLineEdit>(this, "Edit2", QString(), {90, 48, 190, 22});
    Edit2->setMaxLength(kPasswordLength);
    Edit2->setEchoMode(QLineEdit::Password);
    // Character 42 is the asterisk.
    Edit2->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    BitBtn1 = b.Add<QPushButton>(this, "BitBtn1", QStringLiteral("确定"), {110, 88, 80, 28}, &QDialog::accept);
    // Enter in the password box presses this button. The name box has its Enter caught by the
    // event filter, which keeps it from accepting the dialog before a password is typed.
    BitBtn1->setDefault(true);
    BitBtn2 = b.Add<QPushButton>(this, "BitBtn2", QStringLiteral("取消"), {200, 88, 80, 28}, &QDialog::reject);
    Edit1->installEventFilter(this);
    FormCreate();
}

void TfrmAccInputPass::showEvent(QShowEvent* event)
{
    TfrmBaseEditForm::showEvent(event);
    MoveToScreenCentre(*this);
    // The name cannot be edited, so typing starts in the password box.
    Edit2->setFocus();
}

// In the name box Enter and Down move to the password, Up to "确定".
bool TfrmAccInputPass::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            Edit2->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            BitBtn1->setFocus();
            return true;
        }
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

bool InputPassword(const QString& operatorName, QString& password)
{
    TfrmAccInputPass dialog(QApplication::activeWindow());
    dialog.Edit1->setText(operatorName);
    // After a cancel the caller's password variable keeps its old value.
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    password = dialog.Edit2->text();
    return true;
}
