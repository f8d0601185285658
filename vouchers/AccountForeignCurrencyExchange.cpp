/*
 * Runs or undoes the exchange gain and loss of the current period on the server. ShowHDSYForm
 * checks that the books are open, and PrepareHDSYForm stores the period and shows the dialog once
 * the currency switch and the rates permit it. The two run buttons then ask for confirmation and
 * look at the period's mark in AAAAAGW: a run needs it unset, an undo needs it set. A successful
 * run opens the voucher whose id the server returned. Lookups go through FirstValue and the shared
 * QueryDataSet2, so each value is taken out before the next query.
 */
#include "vouchers/AccountForeignCurrencyExchange.h"

#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/Modal.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/RecordLookups.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"
#include "vouchers/AccountInputSubjectCheckItem.h"
#include "vouchers/PeriodEndDialogs.h"
#include "vouchers/PeriodEndServerCalls.h"


#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int kForeignCurrencySwitch = 88;
constexpr int kAccountingVoucher = 1000;

// Returns the name of the button pressed, which callers compare with "myok"; for plain notices the
// answer is ignored.
QString Ask(const QString& text, const QString& buttons, const QString& icon = QString())
{
    return ShowMessageForm(QStringLiteral("提示"), text, buttons, QString(), icon);
}

void Report(const QString& text)
{
    ShowMessageForm(QStringLiteral("提示信息"), text, QStringLiteral("myok"), QString(), QString());
}

// The first row of a one-column query, through QueryDataSet2; empty when nothing came back.
QVariant FirstValue(const QString& sql)
{
    TClientDataSet* rows = DataModule1->QueryDataSet2;
    // A failed query and an empty result both give an invalid QVariant. Callers test isValid to
    // tell a missing row from a stored zero.
    if (!OpenSQL(sql, rows) || rows->IsEmpty())
        return {};
    rows->First();
    return rows->Fields()[0]->Value();
}

// The year is compared as quoted text and the period as a number: 2024 and 3 give "Year = '2024'
// and Period = 3".
QString RateQuery(int year, int period)
{
    return QStringLiteral("select Rate from AAAAAGW where Year = %1 and Period = %2")
        .arg(QuotedStr(QString::number(year)))
        .arg(period);
}

} // namespace

THDSYForm::THDSYForm(QWidget* owner) : TfrmBaseEditForm(owner)
{
    using T = THDSYForm;
    TWindowBuilder b(this);
    b.Window("HDSYForm", QStringLiteral("外币汇兑损益"), {390, 232});
    ShowAction = b.Add<QAction>(this, "ShowAction", QStringLiteral("显示"));
    OkAction = b.Add<QAction>(this, "OkAction", QStringLiteral("确定(&O)"));
    CloseAction = b.Add<QAction>(this, "CloseAction", QStringLiteral("取消(&X)"));
    GroupBox1 = b.Add<QGroupBox>(this, "GroupBox1", QStringLiteral("提示信息"), {8, 6, 374, 180});
    Cancel_Button = b.Add<QPushButton>(this, "Cancel_Button", QStringLiteral("取消(&X)"), {302, 196, 80, 26},
                                       &T::Cancel_ButtonClick);
    Ok_Button = b.Add<QPushButton>(this, "Ok_Button", QStringLiteral("确定(&Y)"), {214, 196, 80, 26},
                                   &T::Ok_ButtonClick);
    btnFHDSY = b.Add<QPushButton>(this, "btnFHDSY", QStringLiteral("反汇兑损益"), {8, 196, 96, 26},
                                  &T::btnFHDSYClick);
    Memo1 = b.Add<QPlainTextEdit>(GroupBox1, "Memo1", QString(), {10, 20, 354, 150});
    MakeAdviceMemo(Memo1, QStringLiteral("提示 ： 该功能将汇率的差额转入本月汇兑损益科目，\n"
                                         "并生成相应的记账凭证。在转入结转损益以前，请将本\n"
                                         "期凭证全部记账！\n"
                                         "\n"
                                         "（汇兑损益将分外币种类不同分别处理。生成不同的\n"
                                         "分录。）"), this);
    FormCreate();
}

bool THDSYForm::eventFilter(QObject* watched, QEvent* event)
{
    // OK is disabled while a run is going on and cannot take the focus then, so in that state the
    // memo keeps it.
    if (watched == Memo1 && event->type() == QEvent::FocusIn && Ok_Button->isEnabled())
        Ok_Button->setFocus();
    return TfrmBaseEditForm::eventFilter(watched, event);
}

void THDSYForm::PrepareHDSYForm()
{
    // The period must be stored before the checks, because CheckExchangeRates and later the button
    // handlers read it from here.
    period_ = GetAccountPeriod();
    if (!IsConfigOn(kForeignCurrencySwitch)) {
        ShowMessageForm(QStringLiteral("错误"), QStringLiteral("没有选择使用外币，不能使用该模块！"), QStringLiteral("myok"),
                        QString(), QStringLiteral("stop"));
        return;
    }
    if (CheckExchangeRates())
        ExecModal(*this);
}

// The next period's rate is tested first, then this period's, then whether they differ. The first
// test that fails shows its message and keeps the dialog from opening.
bool THDSYForm::CheckExchangeRates()
{
    bool numeric = false;
    int period = period_.toInt(&numeric);
    if (!numeric)
        period = 1;
    const int year = GetAccountYear();
    const bool lastPeriod = period_ == QStringLiteral("12");
    // Period 12 takes its next rate from period 1 of the following year: 2024/12 looks up 2025/1,
    // while 2024/5 looks up 2024/6.
    const QVariant nextRate = FirstValue(RateQuery(lastPeriod ? year + 1 : year, lastPeriod ? 1 : period + 1));
    const QString info = QStringLiteral("info");
    // For the next period a rate of zero counts as not entered. For the current period the row
    // merely has to exist.
    if (!nextRate.isValid() || nextRate.toDouble() == 0) {
        Ask(QStringLiteral("必须先录入下月汇率，以便本模块调用。"), QStringLiteral("myok"), info);
        return false;
    }
    const QVariant rate = FirstValue(RateQuery(year, period));
    if (!rate.isValid()) {
        Ask(QStringLiteral("必须先录入本月汇率，以便本模块调用。"), QStringLiteral("myok"), info);
        return false;
    }
    // Equal rates leave no difference to carry over, so there would be nothing to put in a
    // voucher.
    if (rate.toDouble() == nextRate.toDouble()) {
        Ask(QStringLiteral("本月与下月的汇率没有变化，不用进行汇兑损益。"), QStringLiteral("myok"), info);
        return false;
    }
    return true;
}

// Reads the IsOvervch mark of the current period. A missing row counts as not done, and so does a
// value that converts to zero.
bool THDSYForm::ExchangeAlreadyDone()
{
    bool numeric = false;
    int period = period_.toInt(&numeric);
    if (!numeric)
        period = 1;
    const QVariant mark = FirstValue(QStringLiteral("select IsOvervch from AAAAAGW where Year = %1 and Period = %2")
                                         .arg(QuotedStr(QString::number(GetAccountYear())))
                                         .arg(period));
    return mark.isValid() && StrToIntSafe(mark.toString()) != 0;
}

void THDSYForm::Ok_ButtonClick()
{
    if (Ask(QStringLiteral("确定要进行本期汇兑损益吗？"), QStringLiteral("myokcancel"), QStringLiteral("info"))
        != QStringLiteral("myok"))
        return;
    // The mark is read again at the click rather than when the dialog opens, because the dialog
    // stays open between operations.
    if (ExchangeAlreadyDone()) {
        Ask(QStringLiteral("本月已经汇兑损益不能再进行汇兑损益了。"), QStringLiteral("myok"), QStringLiteral("info"));
        return;
    }
    RunExchangeGainLoss();
}

void THDSYForm::RunExchangeGainLoss()
{
    int status = 0;
    QString errorMessage;
    {
        // The inner block ends the busy cursor before the result is reported, so the message and
        // the voucher window do not appear under it.
        TBusyCursor wait;
        Ok_Button->setEnabled(false);
        Cancel_Button->setEnabled(false);
        // The gain-and-loss account is not fixed in the code; it is looked up in AAAAAGF under the
        // name ForeignOver_ID.
        const QString account = FirstValue(QStringLiteral("select AccountID from AAAAAGF where ProjectNameEn = %1")
                                               .arg(QuotedStr(QStringLiteral("ForeignOver_ID"))))
                                    .toString();
        // The items are asked for only when that account has auxiliary checks. The call offers
        // every kind the account checks except settlement and custom items, which the false
        // argument leaves out.
        TAsstAcnt items;
        // The dialog's answer is not needed: cancelled, the items stay empty.
        if (SubjectHasAuxCheck(account))
            InputLineAuxItems(account, true, false, items, 0);
        status = PeriodEndServer::MakeExchangeGainLoss(period_, GetAccountYear(), items, errorMessage);
    }
    // A refusal enables both buttons again so that the run can be repeated.
    if (status < 0) {
        Report(QStringLiteral("汇兑损益错误，") + errorMessage);
        Ok_Button->setEnabled(true);
        Cancel_Button->setEnabled(true);
        return;
    }
    Report(QStringLiteral("汇兑损益成功，请退出！"));
    Services().Vouchers.OpenVoucherWindow(kAccountingVoucher, status, u'D', u'I', u'N');
    // After a success only Cancel comes back; OK stays disabled, so this dialog cannot start a
    // second run.
    Cancel_Button->setEnabled(true);
}

// Undoing requires the mark that blocks a new run, so for a given period just one of the two
// operations gets past its check.
void THDSYForm::btnFHDSYClick()
{
    if (Ask(QStringLiteral("确定要进行本期的反汇兑损益吗？"), QStringLiteral("myokcancel")) != QStringLiteral("myok"))
        return;
    if (!ExchangeAlreadyDone()) {
        Ask(QStringLiteral("本月没有汇兑损益不能进行反汇兑损益。"), QStringLiteral("myok"));
        return;
    }
    QString errorMessage;
    const int status = PeriodEndServer::UndoExchangeGainLoss(StrToIntSafe(period_), GetAccountYear(), errorMessage);
    if (status < 0) {
        Report(QStringLiteral("反汇兑损益错误，") + errorMessage);
        return;
    }
    Report(QStringLiteral("反汇兑损益成功，请退出！"));
    Cancel_Button->setEnabled(true);
}

void THDSYForm::Cancel_ButtonClick()
{
    close();
}

void ShowHDSYForm()
{
    if (RefuseBeforeBooksOpened())
        return;
    // The form is a local object and may be destroyed on return, because PrepareHDSYForm comes
    // back either without showing it or after the modal run.
    THDSYForm form(QApplication::activeWindow());
    form.PrepareHDSYForm();
}
