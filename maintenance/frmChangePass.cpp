/*
 * Takes the old password once and the new one twice and has the change made by
 * ChangeOperatorPassword for the operator that GetCurrentUserID names at that moment. btnOkClick
 * compares the two new entries itself before it makes the call. The dialog is accepted only when
 * the call reports success, and ShowChangePass passes that result on.
 */
#include "maintenance/frmChangePass.h"

#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "shell/DataModule1.h"
#include "shell/PublicUtils.h"
#include "shell/SystemValues.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kPasswordLength = 20;

// Returns the box it was given, so that the call can wrap b.Add and the result go straight into
// the member.
QLineEdit* PasswordBox(QLineEdit* box)
{
    box->setMaxLength(kPasswordLength);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    return box;
}

}  // namespace

TfrmChangePass::TfrmChangePass(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("frmChangePass", QStringLiteral("修改密码"), {300, 170});
    b.Add<QLabel>(this, "Label1", QStringLiteral("原 密 码"), {24, 18, 64, 22});
    edtOldPWD = PasswordBox(b.Add<QLineEdit>(this, "edtOldPWD", QString(), {94, 18, 180, 22}));
    b.Add<QLabel>(this, "Label2", QStringLiteral("新 密 码"), {24, 50, 64, 22});
    edtNewPWD = PasswordBox(b.Add<QLineEdit>(this, "edtNewPWD", QString(), {94, 50, 180, 22}));
    b.Add<QLabel>(this, "Label3", QStringLiteral("确认密码"), {24, 82, 64, 22});
    edtConfirm = PasswordBox(b.Add<QLineEdit>(this, "edtConfirm", QString(), {94, 82, 180, 22}));
    btnOk = b.Add<QPushButton>(this, "btnOk", QStringLiteral("确定(&Y)"), {104, 124, 80, 28}, &TfrmChangePass::btnOkClick);
    btnOk->setDefault(true);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消(&C)"), {194, 124, 80, 28}, &QDialog::reject);
    FormCreate();
}

void TfrmChangePass::showEvent(QShowEvent* event)
{
    TfrmBaseEditForm::showEvent(event);
    MoveToScreenCentre(*this);
}

void TfrmChangePass::btnOkClick()
{
    // Outer spaces are dropped from all three entries, as the login dialog does with its password,
    // so "abc " and "abc" count as the same here and there.
    const QString oldPassword = edtOldPWD->text().trimmed();
    const QString newPassword = edtNewPWD->text().trimmed();
    // A mismatch ends here without a call; the boxes keep their texts for correcting.
    if (newPassword != edtConfirm->text().trimmed()) {
        ShowSystemMessageBox(QStringLiteral("新密码和确认密码不一致，请重新输入！"), QStringLiteral("错误"), MB_OK,
                             MB_ICONSTOP);
        return;
    }
    // On failure the dialog stays open for another try.
    if (ChangeOperatorPassword(GetCurrentUserID(), oldPassword, newPassword))
        accept();
}

bool ShowChangePass()
{
    TfrmChangePass dialog(QApplication::activeWindow());
    return ExecModal(dialog) == QDialog::Accepted;
}
