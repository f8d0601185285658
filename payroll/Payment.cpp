/*
 * Pays wages from a bank account and books the payment as a payroll voucher of two lines.
 * ShowPayment opens the dialog after Prepare has set the date, the month and the wages payable
 * subject, and ReadMonthAndPayable proposes that subject's balance as the amount. The choosers put
 * a name in a box and keep its ID in BankID or HandlerID; the voucher is built from the IDs.
 * Action1Execute checks the amount against PayableTotal and hands a request to MakePayrollVoucher,
 * while Action2Execute reopens the paid month and reads the balance again.
 */
#include "payroll/Payment.h"

#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "payroll/PayrollVoucher.h"
#include "platform/ClientDataSet.h"
#include "platform/calls/PayrollCalls.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/AccSelBasicInfo.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/RecordLookups.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>

#include <cmath>

namespace {

const QString kHint = QStringLiteral("提示");

void Say(const QString& caption, const QString& text)
{
    ShowMessageForm(caption, text, QStringLiteral("myok"), QString(), QString());
}

qint64 Fen(double amount)
{
    return std::llround(amount * 100);
}

}  // namespace

TfmPayment::TfmPayment(QWidget* owner) : TfrmBaseEditForm(owner)
{
    using T = TfmPayment;
    TWindowBuilder b(this);
    b.Window("fmPayment", QStringLiteral("支付工资"), {380, 300});
    QLabel* title = b.Add<QLabel>(this, "lblTitle", QStringLiteral("支付工资"), {20, 12, 340, 24});
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 3);
    title->setFont(bold);
    b.Add<QLabel>(this, "Label1", QStringLiteral("工资年月："), {20, 50, 100, 20});
    Edit1 = b.Add<TExEdit>(this, "Edit1", QString(), {124, 48, 50, 22});
    udYear = b.Add<QSpinBox>(this, "udYear", QString(), {174, 48, 18, 22});
    b.Add<QLabel>(this, "Label2", QStringLiteral("年"), {196, 50, 16, 20});
    cbMonth = b.Add<QComboBox>(this, "cbMonth", QString(), {214, 48, 50, 22}, [this] { ReadMonthAndPayable(); });
    b.Add<QLabel>(this, "Label3", QStringLiteral("月"), {268, 50, 16, 20});
    b.Add<QLabel>(this, "Label4", QStringLiteral("制单日期："), {20, 82, 100, 20});
    DatePicker = b.Add<QDateEdit>(this, "DatePicker", QString(), {124, 80, 140, 22});
    b.Add<QLabel>(this, "Label5", QStringLiteral("账户名称："), {20, 114, 100, 20});
    AEdit = b.Add<TExEdit>(this, "AEdit", QString(), {124, 112, 230, 22});
    b.Add<QLabel>(this, "Label6", QStringLiteral("应付工资科目："), {20, 146, 100, 20});
    SubjectEdit = b.Add<TExEdit>(this, "SubjectEdit", QString(), {124, 144, 230, 22});
    b.Add<QLabel>(this, "Label7", QStringLiteral("经办人："), {20, 178, 100, 20});
    OpEdit = b.Add<TExEdit>(this, "OpEdit", QString(), {124, 176, 230, 22});
    b.Add<QLabel>(this, "Label8", QStringLiteral("金额："), {20, 210, 100, 20});
    TotalEdit = b.Add<TExEdit>(this, "TotalEdit", QString(), {124, 208, 230, 22});
    Action1 = b.Add<QAction>(this, "Action1", QStringLiteral("凭证"), {}, [this] { Action1Execute(); });
    Action2 = b.Add<QAction>(this, "Action2", QStringLiteral("重新支付"), {}, &T::Action2Execute);
    Action3 = b.Add<QAction>(this, "Action3", QStringLiteral("退出"), {}, &QDialog::reject);
    const auto button = [&](const char* name, QAction* action, int left) {
        auto* pressed = b.Add<QToolButton>(this, name, QString(), {left, 252, 90, 28});
        pressed->setDefaultAction(action);
        pressed->setToolButtonStyle(Qt::ToolButtonTextOnly);
    };
    button("btnVoucher", Action1, 20);
    button("btnRepay", Action2, 142);
    button("btnExit", Action3, 264);

    Edit1->setReadOnly(true);
    Edit1->setMaxLength(4);
    udYear->setRange(1990, 2050);
    udYear->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Connected after setRange, which moves the spin box from its initial 0 to 1990 and would
    // otherwise start a query before QueryDataSet2 exists. Edit1 carries the year that
    // ReadMonthAndPayable reads, so it is set first.
    connect(udYear, &QSpinBox::valueChanged, this, [this](int year) {
        Edit1->setText(QString::number(year));
        ReadMonthAndPayable();
    });
    for (int month = 1; month <= 12; ++month)
        cbMonth->addItem(QString::number(month));
    DatePicker->setCalendarPopup(true);
    DatePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The operator can't type into these boxes, so a name gets in through a chooser, which sets
    // the matching ID with it. The event filter adds Enter and double click as further ways to
    // open the chooser.
    for (TExEdit* picker : {AEdit, OpEdit}) {
        picker->setReadOnly(true);
        picker->Button()->SetVisible(true);
        picker->installEventFilter(this);
    }
    AEdit->OnButtonClick = [this](QObject*) { ChooseBank(); };
    OpEdit->OnButtonClick = [this](QObject*) { ChooseHandler(); };
    // Display only: the subject that is queried and booked is WageID, read in Prepare.
    SubjectEdit->setText(QStringLiteral("应付工资"));
    SubjectEdit->setEnabled(false);
    TotalEdit->setStyleSheet(QStringLiteral("background-color: #EEEEEE;"));
    // A typed amount is parsed and formatted with the same kind 3 as the proposed one, once
    // editing ends by Enter or by leaving the box.
    connect(TotalEdit, &QLineEdit::editingFinished, this,
            [this] { TotalEdit->setText(RoundByKind(3, StrToFloatSafe(3, TotalEdit->text()))); });
    QueryDataSet2 = b.Add<TClientDataSet>(this, "QueryDataSet2");
    QueryDataSet2->SetProviderName(QStringLiteral("QueryProvider2"));
    QueryDataSet2->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

void TfmPayment::Prepare()
{
    const QDate login = GetLoginDate();
    DatePicker->setDate(login);
    {
        // Without the blockers, setting the year and the month would each trigger a read, with the
        // month half set and WageID still missing. The year's handler does not run either, so
        // Edit1 is filled by hand below.
        const QSignalBlocker yearQuiet(udYear), monthQuiet(cbMonth);
        udYear->setValue(login.year());
        Edit1->setText(QString::number(login.year()));
        // The list runs from 1 to 12 and its index from 0: a login in May selects index 4, which
        // shows 5.
        cbMonth->setCurrentIndex(login.month() - 1);
    }
    // Must come before ReadMonthAndPayable, whose query selects by this ID.
    WageID = GetSystemAccountID(QStringLiteral("ACCOUNT_SHOULD_WAGE_ID"));
    BankID.clear();
    HandlerID.clear();
    BillID = -1;
    ReadMonthAndPayable();
}

void TfmPayment::ReadMonthAndPayable()
{
    // The first day of the month shown, such as 2024-03-01 for 2024 and 3. It becomes the marker
    // date of the voucher and does not narrow the balance query below, which sums the subject's
    // rows whatever the month.
    MonthStart = QDate(Edit1->text().toInt(), cbMonth->currentText().toInt(), 1).toString(Qt::ISODate);
    // Shown when the query fails or gives no row, so that no earlier proposal stays in the box.
    TotalEdit->setText(QStringLiteral("0.00"));
    if (!OpenSQL(QStringLiteral("select isnull(sum(lendTotal - DebitTotal),0) as je from AAAAAIM where AccountID = ")
                     + QuotedStr(WageID),
                 QueryDataSet2)
        || QueryDataSet2->IsEmpty())
        return;
    // Credits less debits: 5000 credited and 3000 debited leave 2000 payable, and a negative sum
    // means more was debited than credited. It stays the upper limit when the operator edits the
    // amount.
    PayableTotal = QueryDataSet2->FieldByName(QStringLiteral("je"))->AsFloat();
    TotalEdit->setText(RoundByKind(3, PayableTotal));
}

bool TfmPayment::eventFilter(QObject* watched, QEvent* e)
{
    // Key_Return is the main key and Key_Enter the one on the keypad; both open the chooser.
    const bool enter = e->type() == QEvent::KeyPress
                       && (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Return || static_cast<QKeyEvent*>(e)->key() == Qt::Key_Enter);
    if ((watched == AEdit || watched == OpEdit) && (enter || e->type() == QEvent::MouseButtonDblClick)) {
        if (watched == AEdit)
            ChooseBank();
        else
            ChooseHandler();
        // The event ends here, so neither the edit box nor the base form acts on the same Enter or
        // double click.
        return true;
    }
    return TfrmBaseEditForm::eventFilter(watched, e);
}

void TfmPayment::ChooseBank()
{
    TAccBaseArray chosen;
    // The search starts from the text in the box and from the cash and bank subject as its root. A
    // cancelled or empty choice leaves the box and BankID as they were.
    if (SelectBasicInfo(u'Q', u'A', u'0', AEdit->text(), GetSystemAccountID(QStringLiteral("ACCOUNT_CASH_BANK_ID")), QString(),
                        0, chosen, 0)
        && !chosen.isEmpty())
        SetBank(chosen.first());
}

void TfmPayment::SetBank(const TAccBaseRecord& subject)
{
    // Text and ID change together, as the voucher uses the ID and its operator sees the text.
    // Focus then moves on to the handler, and from there to the amount.
    AEdit->setText(subject.LongName);
    BankID = subject.SelfID;
    OpEdit->setFocus();
}

void TfmPayment::ChooseHandler()
{
    TAccBaseArray chosen;
    if (SelectBasicInfo(u'Q', u'E', u'0', OpEdit->text(), QStringLiteral("00000"), QString(), 0, chosen, 0) && !chosen.isEmpty())
        SetHandler(chosen.first());
}

void TfmPayment::SetHandler(const TAccBaseRecord& employee)
{
    OpEdit->setText(employee.LongName);
    HandlerID = employee.SelfID;
    TotalEdit->setFocus();
}

bool TfmPayment::Valid()
{
    // Trimmed in place first, so that an amount of blanks counts as empty.
    for (TExEdit* box : {AEdit, SubjectEdit, OpEdit, TotalEdit})
        box->setText(box->text().trimmed());
    const double amount = StrToFloatSafe(3, TotalEdit->text());
    // At least one hundredth must be left after rounding: 0.004 gives 0 and is refused, 0.005
    // gives 1.
    return Fen(amount) > 0 && !BankID.isEmpty() && !WageID.isEmpty() && !HandlerID.isEmpty() && !TotalEdit->text().isEmpty();
}

bool TfmPayment::Action1Execute()
{
    // The checks run from the balance to the input: with nothing payable no entry could succeed,
    // so that is told before an amount or a box is complained about.
    if (PayableTotal < 0) {
        Say(kHint, QStringLiteral("应付工资总额为负数,请做手工凭证调整。"));
        return false;
    }
    // A tolerance instead of a test for 0, since a floating-point sum may leave a trace such as
    // 0.0004.
    if (PayableTotal < 0.001) {
        Say(kHint, QStringLiteral("应付工资总额为0,不能支付工资，请先进行工资分配或做手工凭证调整。"));
        return false;
    }
    const double amount = StrToFloatSafe(3, TotalEdit->text());
    // Paying the whole balance is allowed and a smaller amount too. In hundredths, 2000.00 typed
    // against a stored 1999.9999999 is equal and passes.
    if (Fen(amount) > Fen(PayableTotal)) {
        ShowSystemMessageBox(QStringLiteral("你修改后的金额大于应发工资总额,请修改.\r\r应发工资总额为:") + RoundByKind(3, PayableTotal),
                             QString(), MB_OK, MB_ICONNONE);
        return false;
    }
    if (!Valid()) {
        ShowSystemMessageBox(QStringLiteral("数据无效，其中：会计科目、金额、经办人均不能空缺。"), QString(), MB_OK, MB_ICONSTOP);
        return false;
    }
    TPayrollVoucherRequest request;
    request.Kind = TPayrollVoucherRequest::Payment;
    request.Date = DatePicker->date().toString(Qt::ISODate);
    request.HandlerID = HandlerID;
    // MakePayrollVoucher then fills in the employee and the department of both lines, so they are
    // left empty here.
    request.LinesTakeHandler = true;
    request.Summary = Edit1->text() + QStringLiteral("年") + cbMonth->currentText() + QStringLiteral("月工资费用支付【") + OpEdit->text()
                      + QStringLiteral("】");
    request.MarkerDate = MonthStart;
    // The amount booked is the rounded one that was compared: 1234.567 gives 123457 and then
    // 1234.57.
    const double paid = double(Fen(amount)) / 100;
    // A subject of debit nature takes the amount on its credit side, any other on its debit side.
    for (const QString& subject : {WageID, BankID}) {
        // With 5000 paid, a bank subject of debit nature and a wages subject that is not, the
        // request holds a debit of 5000 for WageID and a credit of 5000 for BankID, so the two
        // sides balance.
        TPayrollVoucherLine line;
        line.AccountID = subject;
        (IsDebitNatureSubject(subject) ? line.Credit : line.Debit) = paid;
        request.Lines << line;
    }
    BillID = MakePayrollVoucher(request);
    // MakePayrollVoucher has already shown the reason, so no second message follows and the
    // command stays enabled for another try.
    if (BillID < 0)
        return false;
    ShowMadePayrollVoucher(BillID, QStringLiteral("工资已支付成功！"));
    // Keeps a second click from booking the same payment twice in this dialog.
    Action1->setEnabled(false);
    return true;
}

void TfmPayment::Action2Execute()
{
    QString error;
    // The result is 0 only when the month was reopened; otherwise the server's text is shown and
    // the amount on screen stays.
    if (ReopenPayrollMonth(PayrollCalls::kPaidMonth, error) != 0) {
        Say(QStringLiteral("提示信息"), error);
        return;
    }
    // Undoing the payment may change the balance, so the proposal is renewed before success is
    // reported.
    ReadMonthAndPayable();
    Say(QStringLiteral("提示信息"), QStringLiteral("重新支付成功！"));
}

void ShowPayment()
{
    if (IsInitNotOver()) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("系统还未开账，不能使用该模块！"), QStringLiteral("myok"), QString(),
                        QStringLiteral("stop"));
        return;
    }
    // Prepared before it is shown, so the operator first sees it with the month and amount filled
    // in. The dialog lives on the stack and is gone when this returns.
    TfmPayment dialog(QApplication::activeWindow());
    dialog.Prepare();
    ExecModal(dialog);
}
