/*
 * Turns one choice in a combo box into the start and end dates of an accounting period.
 * SelectCheckCondition builds the dialog, preselects the current period and runs it modally;
 * OkActionExecute writes the answer into the form's public fields, and SelectCheckCondition copies
 * them out only when Result was set.
 */
#include "vouchers/AccountVoucherCheckCondition.h"

#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "shell/core/Conversions.h"
#include "shell/SystemValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TSCheckForm::TSCheckForm(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("SCheckForm", QStringLiteral("凭证审核条件选择框"), {300, 160});
    GroupBox1 = b.Add<QGroupBox>(this, "GroupBox1", QStringLiteral("请选择时间"), {10, 8, 280, 104});
    Label1 = b.Add<QLabel>(GroupBox1, "Label1", QStringLiteral("请选择审核时间"), {16, 26, 100, 20});
    ComboBox1 = b.Add<QComboBox>(GroupBox1, "ComboBox1", QString(), {124, 24, 140, 22});
    CheckBox1 = b.Add<QCheckBox>(GroupBox1, "CheckBox1", QStringLiteral("包含已审核凭证 "), {16, 64, 200, 20});
    Ok_Button = b.Add<QPushButton>(this, "Ok_Button", QStringLiteral("确定(&Y)"), {130, 124, 75, 25},
                                   &TSCheckForm::OkActionExecute);
    Cancel_Button = b.Add<QPushButton>(this, "Cancel_Button", QStringLiteral("取消(&X)"), {215, 124, 75, 25},
                                       &QDialog::reject);
    // Entry n of the list stands for period n + 1, shown with two digits: index 0 reads "01",
    // index 11 reads "12".
    for (int period = 1; period <= 12; ++period)
        ComboBox1->addItem(QStringLiteral("%1").arg(period, 2, 10, QLatin1Char('0')));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    FormCreate();
}

void TSCheckForm::OkActionExecute()
{
    // The fields are filled before accept() ends the modal run, since the caller reads them right
    // after it.
    IncludeAudited = CheckBox1->isChecked();
    GetPeriodDates(ComboBox1->currentIndex() + 1, StartDate, EndDate);
    Result = true;
    accept();
}

void TSCheckForm::showEvent(QShowEvent* event)
{
    move(CentredPosition());
    TfrmBaseEditForm::showEvent(event);
}

void TSCheckForm::keyPressEvent(QKeyEvent* event)
{
    // Enter moves on to the next control instead of closing the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    TfrmBaseEditForm::keyPressEvent(event);
}

bool SelectCheckCondition(bool& includeAudited, QString& startDate, QString& endDate)
{
    TSCheckForm form;
    // The inverse of the + 1 in OkActionExecute: period "05" selects index 4.
    form.ComboBox1->setCurrentIndex(StrToIntSafe(GetAccountPeriod()) - 1);
    ExecModal(form);
    if (!form.Result)
        return false;
    // Reached only after OK; a cancelled or closed dialog leaves Result false and the caller's
    // three variables untouched.
    includeAudited = form.IncludeAudited;
    startDate = form.StartDate;
    endDate = form.EndDate;
    return true;
}
