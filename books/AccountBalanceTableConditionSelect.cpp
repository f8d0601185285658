/*
 * Asks for the conditions of the balance table in a modal dialog and returns them as plain
 * numbers. SelectBalance presets the controls and runs the dialog; OkActionExecute turns the
 * selections into members, and these are copied out once the dialog has closed. Combo box
 * positions are converted to periods and levels by fixed offsets, so the order of the items
 * matters.
 */
#include "books/AccountBalanceTableConditionSelect.h"

#include "books/BookConditionParts.h"
#include "books/BookColumns.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "setup/SetupWidgets.h"
#include "shell/PublicUtils.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Two radio buttons side by side in a group box; the button group's ids are their item indexes.
QButtonGroup* RadioPair(TWindowBuilder<TSBalanceForm>& b, QWidget* owner, const char* name,
                        const QString& caption, const QRect& place, const QStringList& items)
{
    // The box is what the operator sees, while the button group only tracks the choice and belongs
    // to owner. Item 0 stands at x 12 and item 1 at x 102, which leaves room for two in a box 284
    // wide.
    auto* box = b.Add<QGroupBox>(owner, name, caption, {place.x(), place.y(), place.width(), place.height()});
    auto* group = new QButtonGroup(owner);
    group->setObjectName(QString::fromLatin1(name));
    for (int n = 0; n < int(items.size()); ++n) {
        const QByteArray buttonName = QByteArray(name) + QByteArray::number(n);
        group->addButton(b.Add<QRadioButton>(box, buttonName.constData(), items[n], {12 + n * 90, 20, 80, 20}), n);
    }
    return group;
}

}  // namespace

TSBalanceForm::TSBalanceForm(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder<TSBalanceForm> b(this);
    b.Window("SBalanceForm", QStringLiteral("平衡表条件选择框"), {300, 250});
    auto* time = b.Add<QGroupBox>(this, "GroupBox1", QStringLiteral("请选择时间"), {8, 8, 284, 56});
    // "月份范围： [first] 至 [last]".
    b.Add<QLabel>(time, "Label1", QStringLiteral("月份范围："), {12, 24, 64, 18});
    ComBox_SPeriod = FillPeriodBox(b.Add<QComboBox>(time, "ComBox_SPeriod", QString(), {76, 22, 56, 22}));
    b.Add<QLabel>(time, "Label1To", QStringLiteral("至"), {138, 24, 16, 18});
    ComBox_EPeriod = FillPeriodBox(b.Add<QComboBox>(time, "ComBox_EPeriod", QString(), {158, 22, 56, 22}));
    b.Add<QLabel>(this, "Label2", QStringLiteral("请选择会计级别"), {20, 76, 100, 18});
    // OkActionExecute takes the position plus 2 as the level: "01" gives 2, "04" gives 5 and the
    // blank last entry gives 6. Reordering the items changes the result.
    Class_Box = WithItems(b.Add<QComboBox>(this, "Class_Box", QString(), {124, 74, 60, 22}),
                          {"01", "02", "03", "04", ""});
    Accounte_Group = RadioPair(b, this, "Accounte_Group", QStringLiteral("包括未记账凭证"), {8, 104, 284, 48},
                               {QStringLiteral("不包括"), QStringLiteral("包括")});
    Visible_Group = RadioPair(b, this, "Visible_Group", QStringLiteral("显示无发生额数据"), {8, 158, 284, 48},
                              {QStringLiteral("不显示"), QStringLiteral("显示")});
    OkAction = b.Add<QPushButton>(this, "OkAction", QStringLiteral("确定(&O)"), {128, 216, 75, 26},
                                  &TSBalanceForm::OkActionExecute);
    CloseAction = b.Add<QPushButton>(this, "CloseAction", QStringLiteral("取消(&X)"), {212, 216, 75, 26},
                                     [this] { Confirmed = false; reject(); });
    // Enter is used to step through the controls in keyPressEvent, so no button should claim it as
    // the default.
    WithoutDefaultButton(this);
    FormCreate();
}

// Position 0 is period 1, so March to May gives 3 and 5; equal periods are accepted. When the
// range is reversed the dialog stays open and Confirmed is not set, though both period members
// already hold the refused values.
void TSBalanceForm::OkActionExecute()
{
    FirstPeriod = ComBox_SPeriod->currentIndex() + 1;
    LastPeriod = ComBox_EPeriod->currentIndex() + 1;
    if (LastPeriod < FirstPeriod) {
        Notify(QStringLiteral("提示"), QStringLiteral("开始会计区间不能比结束会计区间还大！"));
        ComBox_SPeriod->setFocus();
        return;
    }
    Level = Class_Box->currentIndex() + 2;
    IncludeUnposted = Accounte_Group->checkedId();
    ShowEmpty = Visible_Group->checkedId();
    Confirmed = true;
    accept();
}

// Enter moves on to the next control.
void TSBalanceForm::keyPressEvent(QKeyEvent* event)
{
    if (!MoveOnEnter(*this, *event))
        TfrmBaseEditForm::keyPressEvent(event);
}

void TSBalanceForm::showEvent(QShowEvent* event)
{
    MoveToScreenCentre(*this);
    TfrmBaseEditForm::showEvent(event);
}

bool SelectBalance(int& level, int& includeUnposted, int& showEmpty, int& firstPeriod, int& lastPeriod)
{
    TSBalanceForm dialog(QApplication::activeWindow());
    // Period "03" becomes position 2, the reverse of the + 1 in OkActionExecute.
    const int current = StrToIntSafe(GetAccountPeriod()) - 1;
    dialog.ComBox_SPeriod->setCurrentIndex(current);
    dialog.ComBox_EPeriod->setCurrentIndex(current);
    dialog.Class_Box->setCurrentIndex(0);
    dialog.Accounte_Group->button(0)->setChecked(true);
    dialog.Visible_Group->button(1)->setChecked(true);
    ExecModal(dialog);
    // If the dialog is cancelled before OK was ever pressed, all five are the 0 they were
    // initialised with, not the preset choices, so the caller has to test the result first.
    level = dialog.Level;
    includeUnposted = dialog.IncludeUnposted;
    showEmpty = dialog.ShowEmpty;
    firstPeriod = dialog.FirstPeriod;
    lastPeriod = dialog.LastPeriod;
    return dialog.Confirmed;
}
