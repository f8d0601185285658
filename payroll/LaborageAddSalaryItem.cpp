/*
 * Lets the operator add or change one pay item in a modal dialog and hands the outcome back
 * through reference arguments. EditSalaryItem fills in a missing subject, copies its arguments
 * into the dialog's working values, has Prepare turn them into control states and then runs the
 * dialog. Prepare must come after those assignments, because it reads the mode, item number, kind
 * and state from them. Confirming reads the controls back into the working values and sets Result,
 * which decides whether they are copied to the caller.
 */
#include "payroll/LaborageAddSalaryItem.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/SetupWidgets.h"
#include "shell/SystemValues.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kNameLength = 66;

} // namespace

TAddSalaryIform::TAddSalaryIform(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("AddSalaryIform", QStringLiteral("工资项目"), QSize(360, 230));
    b.Add<QLabel>(this, "Label1", QStringLiteral("项目名称"), {20, 20, 70, 22});
    edtname1 = LimitedTo(b.Add<TExEdit>(this, "edtname1", QString(), {96, 20, 240, 22}), kNameLength);
    b.Add<QLabel>(this, "Label2", QStringLiteral("分配科目"), {20, 54, 70, 22});
    AEdit1 = b.Add<TExEdit>(this, "AEdit1", QString(), {96, 54, 240, 22});
    // The subject cannot be typed, because its name and SubjectId have to change as a pair;
    // AEdit1ButtonClick sets both.
    AEdit1->setReadOnly(true);
    AEdit1->Button()->SetVisible(true);
    AEdit1->OnButtonClick = [this](QObject*) { AEdit1ButtonClick(); };
    rgType = b.Add<QGroupBox>(this, "rgType", QStringLiteral("类型"), {20, 88, 200, 56});
    rbAddition = b.Add<QRadioButton>(rgType, "rbAddition", QStringLiteral("&1 增项"), {12, 24, 80, 22});
    rbDeduction = b.Add<QRadioButton>(rgType, "rbDeduction", QStringLiteral("&2 减项"), {100, 24, 80, 22});
    ckbstate = b.Add<QCheckBox>(this, "ckbstate", QStringLiteral("正在使用"), {236, 110, 100, 22});
    btbyes = b.Add<QPushButton>(this, "btbyes", QStringLiteral("确定(&Y)"), {166, 186, 80, 28});
    btbno = b.Add<QPushButton>(this, "btbno", QStringLiteral("取消(&C)"), {256, 186, 80, 28});
    btbno->setShortcut(QKeySequence(Qt::Key_Escape));
    // toggled fires both when rbAddition is switched on and when it is switched off, so this one
    // connection covers both radio buttons.
    connect(rbAddition, &QRadioButton::toggled, this, &TAddSalaryIform::rgTypeClick);
    connect(btbyes, &QPushButton::clicked, this, &TAddSalaryIform::btbyesClick);
    connect(btbno, &QPushButton::clicked, this, &TAddSalaryIform::btbnoClick);
    WithoutDefaultButton(this);
    FormCreate();
}

// The dialog as its mode and item give it, before it is shown.
void TAddSalaryIform::Prepare()
{
    if (Mode == u'A') {
        setWindowTitle(QStringLiteral("增加工资项目"));
        rbAddition->setChecked(true);
        ckbstate->setChecked(true);
        edtname1->clear();
    } else {
        if (ItemId == 0) {
            Notify(QStringLiteral("提示"), QStringLiteral("本项目涉及个人所得税计算，只能修改名称和分配科目。"));
            // A disabled button still holds its checked state, and btbyesClick reads it as usual:
            // item 0 coming in as 'D' and "Enabled" goes out the same.
            rgType->setEnabled(false);
            ckbstate->setEnabled(false);
        }
        setWindowTitle(QStringLiteral("修改工资项目信息"));
        edtname1->setText(ItemName);
        (Kind == u'I' ? rbAddition : rbDeduction)->setChecked(true);
        ckbstate->setChecked(State == QLatin1String("Enabled"));
    }
    AEdit1->setText(SubjectName);
    // Called directly because toggled fires only on a change: with kind 'D', rbAddition was
    // unchecked from the start and sends no signal.
    rgTypeClick();
}

// The subject box can be used for a deduction only. For an addition it is disabled but keeps its
// text, which btbyesClick still hands back.
void TAddSalaryIform::rgTypeClick()
{
    AEdit1->setEnabled(!rbAddition->isChecked());
}

void TAddSalaryIform::AEdit1ButtonClick()
{
    if (!AEdit1->isEnabled())
        return;
    TAccBaseArray chosen;
    // A cancelled or empty selection leaves both the shown name and SubjectId as they were; of
    // several chosen entries only the first counts.
    if (!SelectBasicInfo(u'B', u'A', u'0', QString(), QString(), QString(), 1, chosen, 0) || chosen.isEmpty())
        return;
    AEdit1->setText(chosen.first().LongName);
    SubjectId = chosen.first().SelfID;
}

void TAddSalaryIform::btbyesClick()
{
    if (edtname1->text().isEmpty()) {
        Notify(QStringLiteral("提示"), QStringLiteral("请输入工资项目信息！"));
        edtname1->setFocus();
        return;
    }
    // SubjectId is not read here, since the selector has already stored it.
    ItemName = edtname1->text();
    State = ckbstate->isChecked() ? QStringLiteral("Enabled") : QStringLiteral("UnEnabled");
    Kind = rbAddition->isChecked() ? u'I' : u'D';
    SubjectName = AEdit1->text();
    Result = true;
    accept();
}

void TAddSalaryIform::btbnoClick()
{
    edtname1->clear();
    // This clears only the dialog's copy; with Result false, EditSalaryItem leaves the caller's
    // name alone.
    ItemName.clear();
    Result = false;
    reject();
}

// Enter moves to the next control; in the subject box it opens the selector first.
void TAddSalaryIform::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (focusWidget() == AEdit1)
            AEdit1ButtonClick();
        // Enter on a focused button presses it instead of moving on.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else
            focusNextChild();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}

bool EditSalaryItem(QChar mode, QString& name, QString& state, QString& subjectName, QString& subjectId, int itemId,
                    QChar& kind)
{
    TAddSalaryIform dialog(QApplication::activeWindow());
    // These defaults go into the caller's own variables before the dialog opens, so they remain
    // there even after a cancel.
    if (subjectId.trimmed().isEmpty())
        subjectId = GetSystemAccountID(QStringLiteral("ACCOUNT_SHOULD_WAGE_ID"));
    if (subjectName.isEmpty())
        subjectName = QStringLiteral("应付工资");
    dialog.Mode = mode;
    dialog.ItemId = itemId;
    dialog.ItemName = name;
    dialog.State = state;
    dialog.SubjectName = subjectName;
    dialog.SubjectId = subjectId;
    dialog.Kind = kind;
    dialog.Prepare();
    ExecModal(dialog);
    if (!dialog.Result)
        return false;
    name = dialog.ItemName;
    state = dialog.State;
    subjectName = dialog.SubjectName;
    subjectId = dialog.SubjectId;
    kind = dialog.Kind;
    return true;
}
