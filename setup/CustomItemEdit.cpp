/*
 * Runs a modal dialog for one custom item and hands back its edited name and required flag.
 * ShowCustomItemEdit fills the controls, keeps the starting values and runs the dialog. The button
 * handlers record in Answer whether the caller should save, and only a true Answer lets the
 * results be copied out.
 */
#include "setup/CustomItemEdit.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

TfrmCustomItemEdit::TfrmCustomItemEdit(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    setObjectName(QStringLiteral("frmCustomItemEdit"));
    setWindowTitle(QStringLiteral("自定义项目设置"));
    setFixedSize(320, 210);
    // The three tables run in parallel: entry i gives the caption, object name and member of row
    // i, so another row needs an entry in each and a higher loop bound.
    const char* captions[] = {"项目号:", "数据类型:", "最大长度:", "项目名称:"};
    const char* names[] = {"EditNo", "EditType", "EditLength", "EditName"};
    TExEdit* TfrmCustomItemEdit::*boxes[] = {&TfrmCustomItemEdit::EditNo, &TfrmCustomItemEdit::EditType,
                                             &TfrmCustomItemEdit::EditLength, &TfrmCustomItemEdit::EditName};
    for (int i = 0; i < 4; ++i) {
        b.Add<QLabel>(this, "", QString::fromUtf8(captions[i]), {16, 14 + i * 30, 70, 22});
        // Only row 3, the name, stays editable and gets the limit 66; rows 0 to 2 become
        // read-only.
        this->*boxes[i] = LimitedTo(b.Add<TExEdit>(this, names[i], QString(), {90, 14 + i * 30, 210, 22}), i == 3 ? 66 : 0);
        (this->*boxes[i])->setReadOnly(i < 3);
    }
    cbNeed = b.Add<QCheckBox>(this, "cbNeed", QStringLiteral("是否必输"), {90, 134, 120, 22});
    OkButton = b.Add<QPushButton>(this, "OkButton", QStringLiteral("确定(&Y)"), {132, 170, 80, 26});
    ExitButton = b.Add<QPushButton>(this, "ExitButton", QStringLiteral("退出(&X)"), {220, 170, 80, 26});
    connect(OkButton, &QPushButton::clicked, this, &TfrmCustomItemEdit::OkButtonClick);
    connect(ExitButton, &QPushButton::clicked, this, &TfrmCustomItemEdit::ExitButtonClick);
    FormCreate();
}

void TfrmCustomItemEdit::showEvent(QShowEvent* event)
{
    TfrmBaseEditForm::showEvent(event);
    EditName->setFocus();
}

void TfrmCustomItemEdit::OkButtonClick()
{
    // An empty name keeps the dialog open with Answer still false.
    if (EditName->text().isEmpty()) {
        Notify(QStringLiteral("提示"), QStringLiteral("自定义项目名称不能为空。"));
        EditName->setFocus();
        return;
    }
    Answer = true;
    accept();
}

void TfrmCustomItemEdit::ExitButtonClick()
{
    // The question appears only when something changed, because && stops early. The dialog is
    // rejected either way, so the caller must go by Answer, not by the dialog result.
    const bool changed = EditName->text() != PassedName || cbNeed->isChecked() != PassedRequired;
    Answer = changed && Confirm(QStringLiteral("提示"), QStringLiteral("自定义项目或是否必输发生变化，是否保存？"));
    reject();
}

bool ShowCustomItemEdit(const QString& itemNo, const QString& dataType, const QString& maxLength,
                        bool& required, QString& itemName)
{
    TfrmCustomItemEdit dialog(QApplication::activeWindow());
    dialog.EditNo->setText(itemNo);
    dialog.EditType->setText(dataType);
    dialog.EditLength->setText(maxLength);
    dialog.EditName->setText(itemName);
    dialog.cbNeed->setChecked(required);
    dialog.PassedName = itemName;
    dialog.PassedRequired = required;
    ExecModal(dialog);
    // Without a save, required and itemName keep the values the caller passed in.
    if (!dialog.Answer)
        return false;
    itemName = dialog.EditName->text();
    required = dialog.cbNeed->isChecked();
    return true;
}
