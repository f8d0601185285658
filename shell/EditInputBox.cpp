#include "shell/EditInputBox.h"

#include "platform/gui/Modal.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TfrmEditInputBox::TfrmEditInputBox(QWidget* owner) : TfrmBaseEditForm(owner)
{
    setObjectName(QStringLiteral("frmEditInputBox"));
    setFixedSize(359, 96);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 10, 335, 18);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(120);
    Edit1->setGeometry(12, 32, 335, 22);
    ok_button = new QPushButton(QStringLiteral("确认"), this);
    ok_button->setObjectName(QStringLiteral("ok_button"));
    ok_button->setGeometry(190, 64, 75, 25);
    ok_button->setDefault(true);
    cancel_button = new QPushButton(QStringLiteral("放弃"), this);
    cancel_button->setObjectName(QStringLiteral("cancel_button"));
    cancel_button->setGeometry(272, 64, 75, 25);
    auto confirm = [this] {
        Result = 1;
        accept();
    };
    connect(ok_button, &QPushButton::clicked, this, confirm);
    connect(Edit1, &QLineEdit::returnPressed, this, confirm);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TfrmEditInputBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    const QRect screen = QApplication::primaryScreen()->geometry();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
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
    if (mode == 1)
        dialog.cancel_button->setVisible(false);
    else if (mode == 2)
        dialog.cancel_button->setVisible(true);
    ExecModal(dialog);
    text = dialog.Edit1->text();
    return dialog.Result;
}
