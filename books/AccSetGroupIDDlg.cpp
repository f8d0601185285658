/*
 * Asks for a group number in a small modal dialog and hands the text back to the caller.
 * SelectGroupNumber fills in the current number, hides the scope options and runs the dialog, so
 * its callers see only the input and the two buttons.
 */
#include "books/AccSetGroupIDDlg.h"

#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "shell/PublicUtils.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {

constexpr int kOptionsHeight = 70;

}  // namespace

TfrmAccSetGroupIDDlg::TfrmAccSetGroupIDDlg(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("frmAccSetGroupIDDlg", QStringLiteral("设置组号"));
    resize(300, 180);
    Label1 = b.Add<QLabel>(this, "Label1", QStringLiteral("请输入往来明细的新组号："), {16, 12, 268, 18});
    Edit1 = b.Add<QLineEdit>(this, "Edit1", {}, {16, 34, 268, 22});
    Edit1->setMaxLength(10);
    // The pattern also matches an empty text, so OK can return a blank number.
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit1));
    RadioGroup1 = b.Add<QGroupBox>(this, "RadioGroup1", QStringLiteral("选项"), {16, 64, 268, 62});
    rbThisLine = b.Add<QRadioButton>(RadioGroup1, "rbThisLine", QStringLiteral("只设置本行组号"), {12, 18, 240, 18});
    rbThisVoucher = b.Add<QRadioButton>(RadioGroup1, "rbThisVoucher", QStringLiteral("统一设置本凭证组号"),
                                        {12, 38, 240, 18});
    rbThisLine->setChecked(true);
    btnOK = b.Add<QPushButton>(this, "btnOK", QStringLiteral("确定"), {128, 140, 75, 25}, &QDialog::accept);
    btnOK->setDefault(true);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消"), {209, 140, 75, 25}, &QDialog::reject);
    FormCreate();
}

// Moves the buttons from y 140 to 70 and cuts the height from 180 to 110. The shift is relative,
// so a second call would move them again.
void TfrmAccSetGroupIDDlg::HideOptions()
{
    RadioGroup1->hide();
    for (QPushButton* button : {btnOK, btnCancel})
        button->move(button->x(), button->y() - kOptionsHeight);
    resize(width(), height() - kOptionsHeight);
}

void TfrmAccSetGroupIDDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    MoveToScreenCentre(*this);
    Edit1->setFocus();
}

// On cancel text keeps the value it came in with.
bool SelectGroupNumber(QString& text)
{
    TfrmAccSetGroupIDDlg dialog;
    dialog.Edit1->setText(text);
    dialog.HideOptions();
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    text = dialog.Edit1->text();
    return true;
}
