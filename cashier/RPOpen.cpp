/*
 * Switches the cashier books on or off by writing the system value RPInitOver, "1" for on and "0"
 * for off. Each button asks for confirmation, then calls a method that tests its precondition and
 * writes the value only when the test passes. ShowRPOpen reads the present state and enables just
 * the button that can change it.
 */
#include "cashier/RPOpen.h"

#include "cashier/CashierMessages.h"
#include "cashier/CashierServerCalls.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

void ShowRefusal(const QString& text)
{
    ShowMessageForm(QStringLiteral("错误"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

}  // namespace

TfrmRPOpen::TfrmRPOpen(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder<TfrmRPOpen> b(this);
    b.Window("frmRPOpen", QStringLiteral("出纳账启用"), {320, 130});
    b.Add<QLabel>(this, "Label1", QStringLiteral("注意："), {20, 20, 50, 20});
    b.Add<QLabel>(this, "Label2", QStringLiteral("出纳启用后，将不能再修改期初。"), {70, 20, 230, 20});
    btnOk = b.Add<QPushButton>(this, "btnOk", QStringLiteral("启用"), {62, 84, 75, 25}, &TfrmRPOpen::btnOkClick);
    bbCancel = b.Add<QPushButton>(this, "bbCancel", QStringLiteral("反启用"), {142, 84, 75, 25},
                                  &TfrmRPOpen::bbCancelClick);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消"), {222, 84, 75, 25}, &QDialog::reject);
    FormCreate();
}

void TfrmRPOpen::btnOkClick()
{
    // No and Cancel are treated alike: anything but Yes closes the dialog without a change.
    if (AskYesNoCancel(QStringLiteral("启用后，将不能再修改期初！是否继续？")) != IDYES) {
        reject();
        return;
    }
    // After a refusal the dialog stays open.
    if (EnableCashier())
        accept();
}

void TfrmRPOpen::bbCancelClick()
{
    if (AskYesNoCancel(QStringLiteral("反启用，必须是在没有录入出纳日常数据的情况下使用！是否继续？")) != IDYES) {
        reject();
        return;
    }
    if (DisableCashier())
        accept();
}

bool TfrmRPOpen::EnableCashier()
{
    // Zero stands for no start month chosen; the month has to be saved in its own dialog before
    // the books can be enabled.
    if (StrToIntSafe(GetSysValue(QStringLiteral("RPOpenMonth"))) == 0) {
        ShowRefusal(QStringLiteral("未选择初始启用月份，不能启用！请检查！"));
        return false;
    }
    QString accountId;
    // A negative result means that some account's openings disagree, and accountId then identifies
    // it. The id is turned into the long name for the message.
    if (CashierServer::CheckBankOpeningBalanced(*DataModule1->GetServer(), accountId) < 0) {
        QString name;
        GetFieldBySelfID(QStringLiteral("AAAAAGE"), accountId, QStringLiteral("LongName"), name);
        ShowRefusal("[" + name + QStringLiteral("] 期初日记帐与银行对账单不平，不能启用！！"));
        return false;
    }
    return SetSysValue(QStringLiteral("RPInitOver"), QStringLiteral("1"), QString());
}

// Counts the rows of AAAACBK and refuses when there is at least one, because openings must not
// become editable again under existing entries.
bool TfrmRPOpen::DisableCashier()
{
    // The count is left in the shared QueryDataSet2, so it must be read before anything else uses
    // that set.
    const std::optional<int> status =
        OpenCashierSql(QStringLiteral("Select Count(*) as DataCount from AAAACBK"), *DataModule1->QueryDataSet2);
    // A count that cannot be read is no proof that the books are empty.
    if (!status || *status < 0 || !DataModule1->QueryDataSet2->Active()) {
        ShowConnectionFailed();
        return false;
    }
    if (StrToIntSafe(FieldString(*DataModule1->QueryDataSet2, "DataCount")) > 0) {
        ShowRefusal(QStringLiteral("反启用，必须是在没有录入出纳日常数据的情况下使用，请检查！"));
        return false;
    }
    return SetSysValue(QStringLiteral("RPInitOver"), QStringLiteral("0"), QString());
}

void ShowRPOpen()
{
    try {
        if (IsInitNotOver()) {
            ShowCashierError(QStringLiteral("系统还未开账，不能使用该模块！"));
            return;
        }
        TfrmRPOpen dialog(QApplication::activeWindow());
        // A single flag drives both buttons, so exactly one of them is enabled.
        const bool open = IsCashierInitNotOver();
        dialog.btnOk->setEnabled(open);
        dialog.bbCancel->setEnabled(!open);
        ExecModal(dialog);
    } catch (const std::exception& error) {
        ShowCreateFormError(error);
    }
}
