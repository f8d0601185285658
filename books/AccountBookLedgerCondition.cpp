/*
 * Asks which accounts the general ledger should cover and hands the answer back as a
 * TAccountRecord. SelectAccountAtype loads the picker list, runs the dialog and reads its controls
 * through Condition, while Confirmed tells whether the answer counts. The two code boxes can be
 * typed into or filled from the picker list, which the dialog holds only by reference.
 */
#include "books/AccountBookLedgerCondition.h"

#include "books/BookConditionParts.h"
#include "books/SelectAccountAtype.h"
#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "shell/SqlAccess.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

TSAccountAtypeForm::TSAccountAtypeForm(TStringExGrid& accounts, QWidget* owner)
    : TfrmBaseEditForm(owner), Accounts(accounts)
{
    TWindowBuilder<TSAccountAtypeForm> b(this);
    b.Window("SAccountAtypeForm", QStringLiteral("总账-查询条件选择"), {360, 214});
    auto* codes = b.Add<QGroupBox>(this, "GroupBox1", QStringLiteral("请选择会计科目"), {8, 8, 344, 70});
    b.Add<QLabel>(codes, "Label1", QStringLiteral("请输入会计科目编号"), {12, 20, 200, 18});
    StartAtype_Edit = b.Add<TExEdit>(codes, "StartAtype_Edit", QString(), {12, 40, 150, 22});
    b.Add<QLabel>(codes, "Label2", QStringLiteral("--"), {166, 42, 16, 18});
    EndAtype_Edit = b.Add<TExEdit>(codes, "EndAtype_Edit", QString(), {182, 40, 150, 22});
    auto* levels = b.Add<QGroupBox>(this, "GroupBox2", QStringLiteral("请选择级别"), {8, 84, 344, 84});
    b.Add<QLabel>(levels, "Label3", QStringLiteral("会计科目级次"), {12, 24, 90, 18});
    StartClass_Edit = b.Add<QSpinBox>(levels, "StartClass_Edit", QString(), {104, 22, 60, 22});
    b.Add<QLabel>(levels, "Label4", QStringLiteral("--"), {168, 24, 16, 18});
    EndClass_Edit = b.Add<QSpinBox>(levels, "EndClass_Edit", QString(), {184, 22, 60, 22});
    IfLast_Box = b.Add<QCheckBox>(levels, "IfLast_Box", QStringLiteral("只列出末级科目"), {12, 54, 200, 20});
    OkAction = b.Add<QPushButton>(this, "OkAction", QStringLiteral("确定(&O)"), {190, 178, 75, 26},
                                  [this] { Confirmed = true; accept(); });
    CloseAction = b.Add<QPushButton>(this, "CloseAction", QStringLiteral("退出(&X)"), {274, 178, 75, 26},
                                     [this] { Confirmed = false; reject(); });
    for (QSpinBox* level : {StartClass_Edit, EndClass_Edit}) {
        level->setRange(1, 9);
        level->setValue(1);
    }
    for (TExEdit* edit : {StartAtype_Edit, EndAtype_Edit}) {
        edit->Button()->SetVisible(true);
        // The pointer is captured by value: the loop variable is gone by the time a button is
        // clicked.
        edit->OnButtonClick = [this, edit](QObject*) { PickInto(edit); };
    }
    FormCreate();
}

void TSAccountAtypeForm::PickInto(TExEdit* edit)
{
    // The text already typed goes along to the picker; row 0 means nothing was picked and the box
    // keeps its text.
    if (const int row = SelectAccount(Accounts, edit->text()))
        edit->setText(Accounts.Cells(alCode, row));
}

TAccountRecord TSAccountAtypeForm::Condition() const
{
    TAccountRecord condition;
    // Blank boxes open the range at both ends: among codes made of digits, "0" sorts first and 51
    // nines sort last when compared as text.
    condition.StartAtype = IsBlankStr(StartAtype_Edit->text()) ? QStringLiteral("0") : StartAtype_Edit->text();
    condition.EndAtype = IsBlankStr(EndAtype_Edit->text()) ? QString(51, QLatin1Char('9')) : EndAtype_Edit->text();
    // The spin boxes run from 1 to 9, so the record carries 2 to 10; the untouched default of 1
    // becomes 2.
    condition.StartClass = StrToIntSafe(StartClass_Edit->text()) + 1;
    condition.EndClass = StrToIntSafe(EndClass_Edit->text()) + 1;
    condition.IfLast = IfLast_Box->isChecked();
    return condition;
}

// Enter moves on to the next control.
void TSAccountAtypeForm::keyPressEvent(QKeyEvent* event)
{
    if (!MoveOnEnter(*this, *event))
        TfrmBaseEditForm::keyPressEvent(event);
}

bool SelectAccountAtype(TAccountRecord& condition)
{
    // Declared before the dialog, which keeps a reference to it, so that it is destroyed after the
    // dialog.
    TStringExGrid accounts;
    accounts.hide();
    TSAccountAtypeForm dialog(accounts, QApplication::activeWindow());
    std::unique_ptr<TQueryDataSet> list = NewProcedureDataSet();
    // A refused query leaves the picker list empty, but the dialog still opens and codes can be
    // typed.
    if (OpenLedgerRangeQuery(u'A', QStringLiteral("00000"), QString(), QString(), 0, 0, 0, *list))
        FillAccountPicker(*list, accounts);
    ExecModal(dialog);
    condition = dialog.Condition();
    return dialog.Confirmed;
}
