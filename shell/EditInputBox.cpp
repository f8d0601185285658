/*
 * Asks the user for one line of text in a modal dialog. EditInputBox fills the controls, runs the
 * window and reads the text and Result back, while Confirm, reached by the button or the Return
 * key, marks the input as accepted.
 */
#include "shell/EditInputBox.h"

#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "shell/PublicUtils.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmEditInputBox::TfrmEditInputBox(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("frmEditInputBox", QString(), {359, 96});
    Label1 = b.Add<QLabel>(this, "Label1", {}, {12, 10, 335, 18});
    Edit1 = b.Add<QLineEdit>(this, "Edit1", {}, {12, 32, 335, 22});
    // The limit also applies to the initial text, so a longer one comes back cut to 120
    // characters.
    Edit1->setMaxLength(120);
    connect(Edit1, &QLineEdit::returnPressed, this, &TfrmEditInputBox::Confirm);
    ok_button = b.Add<QPushButton>(this, "ok_button", "确认", {190, 64, 75, 25}, &TfrmEditInputBox::Confirm);
    ok_button->setDefault(true);
    cancel_button = b.Add<QPushButton>(this, "cancel_button", "放弃", {272, 64, 75, 25}, &QDialog::reject);
    FormCreate();
}

void TfrmEditInputBox::Confirm()
{
    // Set before the dialog closes, since EditInputBox reports this field and not the dialog's own
    // return code.
    Result = 1;
    accept();
}

void TfrmEditInputBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    MoveToScreenCentre(*this);
    Edit1->setFocus();
}

int EditInputBox(int mode, const QString& caption, const QString& prompt, QString& text,
                 bool masked)
{
    TfrmEditInputBox dialog;
    dialog.setWindowTitle(caption);
    dialog.Label1->setText(prompt);
    dialog.Edit1->setText(text);
    if (masked) {
        dialog.Edit1->setEchoMode(QLineEdit::Password);  // shown as "*"
        dialog.Edit1->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    }
    // Mode 1 leaves only the confirm button and mode 2 shows both; other values keep the button as
    // built.
    if (mode == 1)
        dialog.cancel_button->setVisible(false);
    else if (mode == 2)
        dialog.cancel_button->setVisible(true);
    ExecModal(dialog);
    // The text is copied back after a cancel too, so callers must test the result before using it.
    text = dialog.Edit1->text();
    return dialog.Result;
}
