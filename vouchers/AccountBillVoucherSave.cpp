// The voucher window's header boxes, its validation before a save, the save itself and the
// close handling that offers to save a changed voucher.
#include "vouchers/AccountBillVoucherForm.h"

#include "controls/ExEdit.h"
#include "platform/ClientDataSet.h"
#include "platform/Params.h"
#include "platform/QuotedStr.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "setup/SystemConfig.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/DateDialogs.h"
#include "shell/MessageForm.h"
#include "shell/QueryDataSet.h"
#include "shell/RecordLookups.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"
#include "vouchers/AccountVoucherMessageBox.h"
#include "vouchers/MoneyStreamMoneyAssign.h"
#include "vouchers/VLAccountGrid.h"
#include "vouchers/VoucherServerCalls.h"
#include "vouchers/core/VoucherNumbers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>

namespace {

QString Message(const QString& caption, const QString& text, const QString& buttons = QStringLiteral("myok"),
                const QString& icon = QString())
{
    return ShowMessageForm(caption, text, buttons, QString(), icon);
}

// A refusal of the validation: the beep, then the text as an error.
bool RefuseVoucher(const QString& text)
{
    QApplication::beep();
    Message(QStringLiteral("错误"), text, QStringLiteral("myok"), QStringLiteral("stop"));
    return true;
}

bool IsZero(double amount) { return qAbs(amount) < AmountTolerance(); }

}  // namespace

// ---- header boxes ------------------------------------------------------------------------------

void TfrmBill_AccountForm::date_editExit()
{
    const QString text = date_edit->text().trimmed();
    if (text.isEmpty())
        date_edit->setText(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    else if (DateStrToInt(text, false) == 0) {
        Message(QStringLiteral("提示"), QStringLiteral("日期录入错误！"));
        return;
    } else
        date_edit->setText(QDate(1899, 12, 30).addDays(DateStrToInt(text, true)).toString(QStringLiteral("yyyy-MM-dd")));
    if (IsConfigOn(37) && LoadMode == u'B') {
        try {
            number_edit->setText(NextNumber());
        } catch (const std::exception&) {
            DataModule1->ComConnect->Close();
            number_edit->clear();
        }
    }
}

void TfrmBill_AccountForm::number_editExit()
{
    const int n = StrToIntSafe(number_edit->text());
    const QString text = n == 0 ? QString() : QString::number(n);
    if (text != number_edit->text())
        number_edit->setText(text);
}

void TfrmBill_AccountForm::attach_editExit()
{
    const QString text = QString::number(StrToIntSafe(attach_edit->text()));
    if (text != attach_edit->text())
        attach_edit->setText(text);
}

bool TfrmBill_AccountForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == date_edit || watched == number_edit))
        FocusControl = static_cast<QWidget*>(watched);
    else if (event->type() == QEvent::FocusOut && watched == static_cast<QObject*>(cbCountType)) {
        // The type box shows only while it is used.
        cbCountType->hide();
        number_edit->setFocus();
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == date_edit && !date_edit->isReadOnly())
            date_editExit();
        else if (watched == number_edit && !number_edit->isReadOnly())
            number_editExit();
        else if (watched == attach_edit && !attach_edit->isReadOnly())
            attach_editExit();
    } else if (event->type() == QEvent::MouseButtonRelease && watched == Image1) {
        Image1Click();
        return true;
    } else if (event->type() == QEvent::MouseButtonRelease && watched == lblVoucherType) {
        lblVoucherTypeClick();
        return true;
    } else if (event->type() == QEvent::MouseButtonRelease && watched == lblJxcBillNumberV) {
        lblJxcBillNumberVClick();
        return true;
    } else if (watched == static_cast<QObject*>(cbCountType) && event->type() == QEvent::KeyPress
               && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return
                   || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter)) {
        MoveToNextControl();
        return true;
    } else if (event->type() == QEvent::KeyPress
               && (watched == date_edit || watched == number_edit || watched == attach_edit)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QWidget* previous = date_edit;
        QWidget* next = watched == attach_edit ? static_cast<QWidget*>(normal_grid) : attach_edit;
        if (key == Qt::Key_Up) {
            previous->setFocus();
            return true;
        }
        if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
            next->setFocus();
            return true;
        }
    }
    return TfrmBaseForm::eventFilter(watched, event);
}

// ---- validation --------------------------------------------------------------------------------

bool TfrmBill_AccountForm::ValidateVoucher(QChar /*mode*/)
{
    if (IsBadDateText(date_edit->text()))
        return RefuseVoucher(QStringLiteral("输入日期错误！"));
    int validLines = 0;
    for (int row = 1; row <= normal_grid->RowCount(); ++row) {
        TVoucherLineRec& rec = Line(row);
        if (rec.AccountID.isEmpty()) {
            rec.ClientID.clear();
            continue;
        }
        if (GetSubjectUnitKind(rec.AccountID) != u' ' && rec.ClientID.isEmpty())
            return RefuseVoucher(QStringLiteral("第 %1 行录入错误,应收应付款必须和单位挂钩！").arg(row));
        if (IsZero(normal_grid->GetDebit(row)) && IsZero(normal_grid->GetLend(row)))
            return RefuseVoucher(QStringLiteral("第 %1 行录入错误!").arg(row));
        ++validLines;
    }
    if (!CheckVoucherTypeRules())
        return true;
    const double debit = normal_grid->GetDebitTotal(), credit = normal_grid->GetLendTotal();
    if (qAbs(debit - credit) > AmountTolerance())
        return RefuseVoucher(QStringLiteral("借贷方不等，不能保存!"));
    if (IsConfigOn(31) && (IsZero(debit) || IsZero(credit)))
        return RefuseVoucher(QStringLiteral("借贷方必须都要有金额才能保存!"));
    if (validLines == 0)
        return RefuseVoucher(QStringLiteral("没有有效数据!"));
    return false;
}

// ---- saving ------------------------------------------------------------------------------------

void TfrmBill_AccountForm::StoreLineAmounts()
{
    for (int row = 1; row <= normal_grid->RowCount(); ++row) {
        TVoucherLineRec& rec = Line(row);
        if (rec.AccountID.isEmpty())
            continue;
        const double debit = normal_grid->GetDebit(row);
        if (qAbs(debit) >= AmountTolerance()) {
            rec.DebitTotal = debit;
            rec.LendTotal = 0;
        } else {
            rec.DebitTotal = 0;
            rec.LendTotal = normal_grid->GetLend(row);
        }
    }
}

bool TfrmBill_AccountForm::CheckForeignDifference()
{
    for (int row = 1; row <= normal_grid->RowCount(); ++row) {
        TVoucherLineRec& rec = Line(row);
        const double rate = normal_grid->GetOutRate(row);
        if (rec.AccountID.isEmpty() || rate == 0)
            continue;
        const double foreign = normal_grid->GetOutAmount(row);
        const bool debitSide = normal_grid->GetDebit(row) != 0;
        rec.DebitForeignTotal = debitSide ? foreign : 0;
        rec.LendForeignTotal = debitSide ? 0 : foreign;
        const double local = rec.DebitTotal != 0 ? rec.DebitTotal : rec.LendTotal;
        if (ForeignAmountMismatch(local, rec.DebitTotal != 0 ? rec.DebitForeignTotal : rec.LendForeignTotal, rate))
            return true;
    }
    return false;
}

bool TfrmBill_AccountForm::SaveVoucher()
{
    const QString caption = QStringLiteral("提示信息");
    if (!check_edit->text().isEmpty()) {
        Message(caption, QStringLiteral("该凭证已经审核，不能再修改！"));
        return false;
    }
    const QString operatorId = GetCurrentUserID();
    if (HeaderKind == 1000 && !MakerID.isEmpty() && MakerID != operatorId && LoadMode == u'D'
        && !(IsConfigOn(91) && IsCurrentUserManager())) {
        Message(caption, QStringLiteral("不能修改其他操作员录入的凭证！"));
        return false;
    }
    if (CheckForeignDifference()) {
        Message(caption, QStringLiteral("外币与本币的差额过大，不能保存！"));
        return false;
    }
    if (IsConfigOn(34) && OriginID > 0) {
        Message(caption, QStringLiteral("业务单据自动产生的凭证不能修改！"));
        return false;
    }
    AppServer& server = *DataModule1->GetServer();
    if (!IsBlankStr(number_edit->text())) {
        const QString key = ZeroPad2(PeriodOfDate(date_edit->text())) + QLatin1Char('-') + number_edit->text();
        if (VoucherServer::IsVoucherNumberTaken(server, Kind, BillID, key, VoucherTypeID)) {
            Message(caption, QStringLiteral("凭证编号重复，点确定生成新的编号!"));
            number_edit->setText(VoucherServer::NextVoucherNumber(server, Kind, date_edit->text(), VoucherTypeID));
            return false;
        }
    }
    if (HasProfitCarryForwardLines()
        && Message(QStringLiteral("提示"),
                   QStringLiteral("该凭证有本年利润及收支类科目，将被作为结转损益类凭证，请\r确定是否要继续？"),
                   QStringLiteral("myokcancel"))
               != QLatin1String("myok"))
        return false;

    VoucherServer::TVoucherHeader header;
    header.Date = date_edit->text();
    header.ModuleNo = ModuleNo;
    header.OriginID = OriginID;
    header.Kind = Kind;
    header.Summary = base_edit->text();
    header.VoucherTypeID = VoucherTypeID;
    header.Number = StrToIntSafe(number_edit->text());
    header.Period = Period;
    header.MakerID = operatorId;
    header.Attachments = StrToIntSafe(attach_edit->text());
    const int newId = VoucherServer::AddVoucherHeader(server, header);
    if (newId < 0 || !WriteLines(newId)) {
        Message(caption, QStringLiteral("保存失败，请稍候重试！"));
        return false;
    }
    const VoucherServer::TVoucherAnswer answer = LoadMode == u'D'
                                                     ? VoucherServer::ReplaceVoucher(server, BillID, newId)
                                                     : VoucherServer::CommitVoucher(server, newId);
    if (answer.Result < 0) {
        Message(QStringLiteral("保存错误"), answer.ErrorText);
        return false;
    }
    if (PendingCashFlow) {
        StoreVoucherCashFlow(LoadMode == u'D' ? BillID : newId, PendingCashFlowMode, MoneyStreamGrid);
        PendingCashFlow = false;
    }
    Modified = false;
    return true;
}

// One stored-procedure call per line with an account; false at the first refusal.
bool TfrmBill_AccountForm::WriteLines(int newId)
{
    for (int row = 1; row <= normal_grid->RowCount(); ++row)
        if (!Line(row).AccountID.isEmpty() && SendLine(newId, row) < 0)
            return false;
    return true;
}

int TfrmBill_AccountForm::SendLine(int newId, int row)
{
    if (!qdsexe)
        qdsexe = NewProcedureDataSet(this).release();
    // The parameter list is fetched once; every line sets all of it again.
    if (qdsexe->ProcedureName() != QLatin1String("AAAABFN"))
        PrepareProcedure(*qdsexe, QStringLiteral("AAAABFN"));
    const TVoucherLineRec& rec = Line(row);
    TParams& p = qdsexe->Params();
    const auto set = [&p](const char* name, const QVariant& value) {
        p.ParamByName(QString::fromLatin1(name))->SetValue(value);
    };
    const bool foreign = rec.HasForeign;
    set("@BillID", newId);
    set("@date", date_edit->text());
    set("@period", Period);
    set("@AccountID", rec.AccountID);
    set("@ClientID", rec.ClientID);
    set("@PersonID", rec.PersonID);
    set("@projectid", rec.DeptID);
    set("@debittotal", VoucherRoundTo(rec.DebitTotal, 4));
    set("@lendtotal", VoucherRoundTo(rec.LendTotal, 4));
    set("@SumTo", 0);
    set("@Quantity", rec.Quantity);
    set("@comment", normal_grid->GetAbstract(row));
    set("@Orientation", QString(rec.Orientation));
    set("@vchtype", Kind);
    set("@Abolish", QStringLiteral("F"));
    set("@readonly", rec.ReadOnlyFlag);
    set("@memo", QString());
    set("@ItemsID", rec.ItemsID);
    set("@SettleID", rec.SettleID);
    set("@JBillNo", rec.JBillNo);
    set("@JDate", rec.JDate);
    for (int k = 1; k <= 16; ++k) {
        const QString name = QStringLiteral("@CustomItem%1").arg(k);
        QVariant value = rec.CustomText(k);
        if (k == 11 || k == 12)
            value = k == 11 ? rec.CustomItem11 : rec.CustomItem12;
        else if (k == 13 || k == 14)
            value = k == 13 ? rec.CustomItem13 : rec.CustomItem14;
        p.ParamByName(name)->SetValue(value);
    }
    set("@DebitForeignTotal", foreign ? rec.DebitForeignTotal : 0.0);
    set("@LendForeignTotal", foreign ? rec.LendForeignTotal : 0.0);
    set("@ForeignRate", foreign ? rec.ForeignRate : 0.0);
    qdsexe->Execute();
    return ProcedureReturnValue(*qdsexe);
}

void TfrmBill_AccountForm::MoveToNextControl()
{
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focusNextChild();
}

void TfrmBill_AccountForm::acSaveExecute()
{
    if (EditMode == u'I')
        return;
    StoreEditedSummary();
    MoveToNextControl();
    StoreLineAmounts();
    if (ValidateVoucher(u'A')) {
        EditMode = u'E';
        if (FocusControl)
            FocusControl->setFocus();
        return;
    }
    if (SaveVoucher()) {
        LoadVoucher(Kind, 0, u'B');
        ResetModified();
    }
}

void TfrmBill_AccountForm::acNewExecute()
{
    if (!SaveBeforeLeaving(QStringLiteral("myyesno"), true))
        return;
    if (IsExchangeGainDone()) {
        Message(QStringLiteral("提示信息"), QStringLiteral("已经汇兑损益,不能再增加凭证。"));
        return;
    }
    MoveToNextControl();
    LoadVoucher(Kind, 0, u'B');
    ResetModified();
}

bool TfrmBill_AccountForm::IsExchangeGainDone()
{
    bool number = false;
    int period = GetAccountPeriod().trimmed().toInt(&number);
    if (!number)
        period = 1;
    TClientDataSet* q = DataModule1->QueryDataSet2;
    const QString sql = QStringLiteral("select IsOvervch from AAAAAGW where Year = %1 and Period =%2")
                            .arg(QuotedStr(QString::number(GetAccountYear())))
                            .arg(period);
    bool done = false;
    if (OpenSQL(sql, q))
        for (q->First(); !q->Eof() && !done; q->Next()) {
            const QString flag = q->FieldByName("IsOvervch")->AsString().trimmed();
            done = !flag.isEmpty() && flag != QLatin1String("0");
        }
    q->Close();
    return done;
}

// ---- closing -----------------------------------------------------------------------------------

bool TfrmBill_AccountForm::CloseQuery()
{
    StoreEditedSummary();
    StoreLineAmounts();
    if (EditMode == u'I' || (LoadMode == u'D' && !Modified))
        return true;
    const int answer = EditMode == u'T' ? 1 : AskSaveVoucherOnClose();
    CloseAnswer = answer;
    if (answer == 1) {
        if (ValidateVoucher(u'A') || !SaveVoucher()) {
            EditMode = u'E';
            if (FocusControl)
                FocusControl->setFocus();
            return false;
        }
        return true;
    }
    if (answer == 3)
        return true;
    if (FocusControl)
        FocusControl->setFocus();
    return false;
}

void TfrmBill_AccountForm::closeEvent(QCloseEvent* event)
{
    if (CloseQuery())
        event->accept();
    else
        event->ignore();
}

void TfrmBill_AccountForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        MoveToNextControl();
        close();
        return;
    }
    TfrmBaseForm::keyPressEvent(event);
}
