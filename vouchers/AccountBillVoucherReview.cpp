// The voucher window's review commands: audit and its cancel, the error mark, the cashier's
// signature, posting and unposting. Each checks the window's copy of the header, asks the server
// for the transition (5045) and shows at once what the server accepted.
#include "vouchers/AccountBillVoucherForm.h"

#include "controls/ExEdit.h"
#include "platform/ClientDataSet.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/RecordLookups.h"
#include "shell/ServerResult.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "vouchers/VLAccountGrid.h"
#include "vouchers/VoucherServerCalls.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>

namespace {

// Moves a voucher through its review states. Each command first tests the window's copies of the
// header ids (AuditorID, ErrorMarkerID, CashierID, PosterID), then sends one letter through
// ChangeState. Only a status of 0 changes those copies, the name boxes and the buttons, so a
// refused request leaves them as they were. The states depend on each other: an audited voucher
// can be neither signed nor unsigned, and an audit may first require the cashier's signature.
void Tell(const QString& caption, const QString& text)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
}

// Letters come in pairs: O and U set and cancel the audit, E and Z the error mark, Y and X the
// cashier's signature, P and D the posting. The current user is sent as the one acting, and 0
// means accepted.
int ChangeState(const char* letter, int billId)
{
    return VoucherServer::ChangeVoucherState(*DataModule1->GetServer(), QString::fromLatin1(letter), billId,
                                             GetCurrentUserID());
}

}  // namespace

// Looks at the window's line records, not the stored voucher. Besides guarding the signature, the
// result decides whether its button is enabled again after an audit or error mark is cancelled.
bool TfrmBill_AccountForm::HasCashBankLine()
{
    for (int row = 1; row <= normal_grid->RowCount(); ++row)
        if (!Line(row).AccountID.isEmpty() && IsCashOrBankSubject(Line(row).AccountID))
            return true;
    return false;
}

void TfrmBill_AccountForm::acAuditingExecute()
{
    if (Unfinished) {
        Tell(QStringLiteral("提示"), QStringLiteral("该凭证还未完成，不能审核！"));
        return;
    }
    if (!AuditorID.isEmpty() || !CheckUserRight(202, true))
        return;
    // With switch 62 on, a voucher touching cash or bank needs the cashier's signature before the
    // audit; other vouchers pass without one.
    if (IsConfigOn(62) && HasCashBankLine() && CashierID.isEmpty()) {
        Tell(QStringLiteral("提示"), QStringLiteral("出纳还没有签字，不能审核"));
        return;
    }
    for (int row = 1; row <= normal_grid->RowCount(); ++row) {
        TVoucherLineRec& rec = Line(row);
        if (rec.AccountID.isEmpty()) {
            // A unit on a line without an account has no meaning, so it is dropped from the
            // window's record and the line is not checked further.
            rec.ClientID.clear();
            continue;
        }
        // A unit kind of a blank means the account is not tied to a unit; any other kind makes the
        // unit mandatory. The first line lacking one stops the audit, before the server is asked.
        if (GetSubjectUnitKind(rec.AccountID) != u' ' && rec.ClientID.isEmpty()) {
            QApplication::beep();
            ShowMessageForm(QStringLiteral("错误"), QStringLiteral("第 %1 行录入错误,应收应付款必须和单位挂钩！").arg(row),
                            QStringLiteral("myok"), QString(), QStringLiteral("stop"));
            return;
        }
    }
    // True means something is missing and the user has been told. The check queries the database
    // by BillID, so it sees the stored lines and not what is in the grid.
    if (CheckRequiredCustomItems(BillID, cbCountType->currentText() + QLatin1Char('_') + number_edit->text()))
        return;
    const int status = ChangeState("O", BillID);
    if (status != 0) {
        CheckServerResult(status, QString());
        return;
    }
    AuditorID = GetCurrentUserID();
    check_edit->setText(GetCurrentUserName());
    acAuditing->setVisible(false);
    acAuditing->setEnabled(false);
    acUnAuditing->setVisible(true);
    // While the voucher is audited, marking an error and signing are both switched off; cancelling
    // the audit brings them back.
    acAuditingError->setEnabled(false);
    acRPSign->setEnabled(false);
}

void TfrmBill_AccountForm::acUnAuditingExecute()
{
    if (AuditorID.isEmpty())
        return;
    const int status = ChangeState("U", BillID);
    if (status != 0) {
        CheckServerResult(status, QString());
        return;
    }
    AuditorID.clear();
    check_edit->clear();
    acUnAuditing->setVisible(false);
    acAuditingError->setEnabled(true);
    acAuditing->setVisible(true);
    acAuditing->setEnabled(true);
    acRPSign->setEnabled(HasCashBankLine());
    SetEditableMode();
}

void TfrmBill_AccountForm::acAuditingErrorExecute()
{
    if (Unfinished) {
        Tell(QStringLiteral("提示"), QStringLiteral("该凭证还未完成，不能标错！"));
        return;
    }
    // One command both sets and cancels the mark: an empty ErrorMarkerID means set. Only the user
    // who set the mark can take it off.
    const bool setting = ErrorMarkerID.isEmpty();
    if (!setting && ErrorMarkerID != GetCurrentUserID()) {
        Tell(QStringLiteral("提示"), QStringLiteral("不是您标的错，您不能取消！"));
        return;
    }
    const int status = ChangeState(setting ? "E" : "Z", BillID);
    if (status == -101) {
        Tell(QStringLiteral("提示信息"), QStringLiteral("数据操作失败，请稍后重试！"));
    } else if (status == 0 && setting) {
        ErrorMarkerID = GetCurrentUserID();
        ShowStamp(QStringLiteral("有错:") + GetCurrentUserName());
        // A marked voucher can be neither audited nor signed from here until the mark is
        // cancelled.
        acAuditing->setEnabled(false);
        acUnAuditing->setVisible(false);
        acRPSign->setEnabled(false);
    } else if (status == 0) {
        ErrorMarkerID.clear();
        ShowStamp(QString());
        acAuditing->setVisible(true);
        acAuditing->setEnabled(true);
        acRPSign->setEnabled(HasCashBankLine());
    } else if (status == -181) {
        // Status -181 gets its own text because it has a plain cause, a voucher already audited or
        // posted; codes not handled here are shown as numbers.
        Tell(QStringLiteral("提示信息"), QStringLiteral("该凭证已经审核或记账，不能标错！"));
    } else {
        Tell(QStringLiteral("提示信息"), QStringLiteral("错误代码") + QString::number(status));
    }
}

void TfrmBill_AccountForm::acRPSignExecute()
{
    if (!HasCashBankLine()) {
        Tell(QStringLiteral("提示"), QStringLiteral("不是收付款凭证，不用出纳签字！"));
        return;
    }
    int status = 0;
    // Works as a switch: an existing signature is cancelled, a missing one is given. Cancelling is
    // limited to the cashier who signed, and both ways are closed once the voucher is audited.
    if (!CashierID.isEmpty()) {
        if (CashierID != GetCurrentUserID()) {
            Tell(QStringLiteral("提示"), QStringLiteral("不能对别的操作员的签字进行取消！"));
            return;
        }
        if (!AuditorID.isEmpty()) {
            Tell(QStringLiteral("提示"), QStringLiteral("该凭证已经进行审核，不能取消出纳签字！"));
            return;
        }
        status = ChangeState("X", BillID);
        if (status == 0) {
            CashierID.clear();
            casher_edit->clear();
        }
    } else {
        if (!AuditorID.isEmpty()) {
            Tell(QStringLiteral("提示"), QStringLiteral("该凭证已经进行审核，不能进行出纳签字！"));
            return;
        }
        status = ChangeState("Y", BillID);
        if (status == 0) {
            CashierID = GetCurrentUserID();
            casher_edit->setText(GetCurrentUserName());
        }
    }
    // Shared by both branches; status is still 0 when the server accepted the change, so nothing
    // is reported then.
    if (status != 0)
        CheckServerResult(status, QString());
}

void TfrmBill_AccountForm::tbRecordoneVchClick()
{
    // The id is trimmed, so one made only of blanks counts as not posted. A voucher already posted
    // returns silently, before the right is checked.
    if (!PosterID.trimmed().isEmpty() || !CheckUserRight(203, true))
        return;
    const int status = ChangeState("P", BillID);
    if (status != 0) {
        CheckServerResult(status, QString());
        return;
    }
    PosterID = GetCurrentUserID();
    account_edit->setText(GetCurrentUserName());
    tbRecordoneVch->setEnabled(false);
    tbUnRecordoneVch->setEnabled(true);
}

void TfrmBill_AccountForm::tbUnRecordoneVchClick()
{
    // The reverse of posting, under its own right, 219 instead of 203.
    if (PosterID.trimmed().isEmpty() || !CheckUserRight(219, true))
        return;
    const int status = ChangeState("D", BillID);
    if (status != 0) {
        CheckServerResult(status, QString());
        return;
    }
    PosterID.clear();
    account_edit->clear();
    tbRecordoneVch->setEnabled(true);
    tbUnRecordoneVch->setEnabled(false);
}

bool TfrmBill_AccountForm::CheckRequiredCustomItems(int billId, const QString& voucherText)
{
    TClientDataSet* q = DataModule1->QueryDataSet2;
    // Seventeen entries so that items 1 to 16 can be used as indexes directly; entry 0 is unused.
    // If the query fails, they all stay false and nothing is reported as missing.
    bool required[17] = {};
    if (OpenSQL(QStringLiteral("select NotNeed from AAAAAGS "), q)) {
        bool last = false;
        q->First();
        for (int k = 1; k <= 16; ++k) {
            if (!q->Eof()) {
                // Rows are matched to items by position. When they run out, the last value read
                // carries on: with three rows, items 4 to 16 take the value of row 3.
                last = q->FieldByName("NotNeed")->AsBoolean();
                q->Next();
            }
            required[k] = last;
        }
    }
    QString selection;
    if (OpenSQL(QStringLiteral("select a.CustomItemSelect from AAAAAGE a,AAAAAHO c where a.SelfID = c.AccountID "
                               "and c.BillID =%1")
                    .arg(billId),
                q)
        && !q->IsEmpty())
        selection = q->FieldByName("CustomItemSelect")->AsString();
    bool missing = false;
    if (OpenSQL(QStringLiteral("Select AAAAAHM.* from AAAAAHM,AAAAAHO where AAAAAHM.BillSerial = "
                               "AAAAAHO.BillSerial and AAAAAHO.BillID = %1")
                    .arg(billId),
                q)
        && !q->IsEmpty()) {
        q->First();
        for (int k = 1; k <= 16 && !missing; ++k) {
            // Items 11 to 14 are numbers in the line record, where 0 stands for not filled in, so
            // a test for empty text does not suit them.
            if (k >= 11 && k <= 14)
                continue;
            TField* field = q->FindField(QStringLiteral("CustomItem%1").arg(k));
            // All four conditions must hold: the item is required, its field exists, its text is
            // empty and the account's selection includes it. The first hit ends the loop.
            missing = required[k] && field && field->AsString().isEmpty() && SelectsCustomItem(selection, k);
        }
    }
    // The shared dataset served all three queries, so it is released before the message is shown.
    q->Close();
    if (missing)
        Tell(QStringLiteral("提示"), QStringLiteral("凭证号为：“") + voucherText + QStringLiteral("”的凭证还有必填自定义项没有填写！"));
    return missing;
}
