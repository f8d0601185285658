/*
 * Asks for a report's name and memo, keeping both within fixed lengths on entry and while typing.
 * The caller's strings are overwritten only after confirmation.
 */
#include "statements/EditUserReport.h"

#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int kNameLength = 66;
constexpr int kMemoLength = 255;

}  // namespace

TfmEditUserReport::TfmEditUserReport(QWidget* parent) : QDialog(parent)
{
    TWindowBuilder b(this);
    b.Window("fmEditUserReport", QStringLiteral("报表名称"), QSize(380, 200));
    b.Add<QLabel>(this, "Label1", QStringLiteral("报表名称"), {12, 14, 60, 22});
    EName = b.Add<QLineEdit>(this, "EName", QString(), {76, 14, 290, 22});
    b.Add<QLabel>(this, "Label2", QStringLiteral("备注"), {12, 46, 60, 22});
    mmMemo = b.Add<QPlainTextEdit>(this, "mmMemo", QString(), {76, 46, 290, 100});
    btnOK = b.Add<QPushButton>(this, "btnOK", QStringLiteral("确定"), {206, 160, 75, 26}, &QDialog::accept);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消"), {290, 160, 75, 26}, &QDialog::reject);
    EName->setMaxLength(kNameLength);
    // QPlainTextEdit has no length limit of its own, so longer text is cut back after each change.
    // Setting the text raises textChanged again, but by then it fits and the handler stops. A
    // paste of 300 characters into an empty memo leaves the first 255.
    connect(mmMemo, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = mmMemo->toPlainText();
        if (text.size() > kMemoLength)
            mmMemo->setPlainText(text.left(kMemoLength));
    });
    btnOK->setDefault(true);
}

bool EditUserReport(QString& name, QString& memo)
{
    TfmEditUserReport dialog;
    dialog.EName->setText(name.left(kNameLength));
    dialog.mmMemo->setPlainText(memo.left(kMemoLength));
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    name = dialog.EName->text();
    memo = dialog.mmMemo->toPlainText();
    return true;
}
