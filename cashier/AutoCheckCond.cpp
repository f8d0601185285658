/*
 * Edits the caller's matching rules in a modal dialog. The constructor sets the boxes from the
 * rules, Rules() reads them back, and SelectAutoCheckRules copies the result to the caller only
 * after acceptance, so cancelling or an exception leaves the caller's rules as they were.
 */
#include "cashier/AutoCheckCond.h"

#include "cashier/CashierMessages.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

TfrmAutoCheckCond::TfrmAutoCheckCond(const TAutoCheckRules& rules, QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder<TfrmAutoCheckCond> b(this);
    b.Window("frmAutoCheckCond", QStringLiteral("自动对账条件"), {260, 180});
    chkTotal = b.Add<QCheckBox>(this, "chkTotal", QStringLiteral("&1. 金额相等"), {30, 16, 200, 22});
    chkDate = b.Add<QCheckBox>(this, "chkDate", QStringLiteral("&2. 结算日期相同"), {30, 44, 200, 22});
    chkType = b.Add<QCheckBox>(this, "chkType", QStringLiteral("&3. 结算方式一致"), {30, 72, 200, 22});
    chkNo = b.Add<QCheckBox>(this, "chkNo", QStringLiteral("&4. 结算号相同"), {30, 100, 200, 22});
    btnOk = b.Add<QPushButton>(this, "btnOk", QStringLiteral("确定"), {88, 140, 75, 25}, &QDialog::accept);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消"), {170, 140, 75, 25}, &QDialog::reject);
    btnOk->setDefault(true);
    chkTotal->setChecked(true);
    // Ticked and locked for display only: Rules() does not read this box.
    chkTotal->setEnabled(false);
    chkDate->setChecked(rules.SameDate);
    chkType->setChecked(rules.SameType);
    chkNo->setChecked(rules.SameNumber);
    FormCreate();
}

TAutoCheckRules TfrmAutoCheckCond::Rules() const
{
    // The values are filled in by position, so their order has to stay that of the members of
    // TAutoCheckRules.
    return {chkDate->isChecked(), chkType->isChecked(), chkNo->isChecked()};
}

bool SelectAutoCheckRules(TAutoCheckRules& rules)
{
    try {
        TfrmAutoCheckCond dialog(rules, QApplication::activeWindow());
        if (ExecModal(dialog) != QDialog::Accepted)
            return false;
        rules = dialog.Rules();
        return true;
    } catch (const std::exception& error) {
        ShowCreateFormError(error);
        return false;
    }
}
