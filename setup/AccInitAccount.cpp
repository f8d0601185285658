/*
 * Opens the books in a period the user picks, or returns them to the opening state. Opening runs
 * from a proposed period through input, range check and confirmation to writing the system values,
 * and then to the server call; ReportOpening turns the status into a message and closes the dialog
 * on success. The system values "period" and "inidate" are written before the server is asked, so
 * the old period is kept aside and put back when the server refuses.
 */
#include "setup/AccInitAccount.h"

#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/Modal.h"
#include "setup/OpeningServerCalls.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "shell/DataModule1.h"
#include "shell/EditInputBox.h"
#include "shell/MessageForm.h"
#include "shell/ShellServerCalls.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QDate>
#include <QHash>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kInfoCaption = QStringLiteral("提示信息");

void Inform(const QString& text)
{
    ShowMessageForm(kInfoCaption, text, QStringLiteral("myok"), QString(), QString());
}

// The refusals of an opening, by status.
const QHash<int, QString>& OpeningRefusals()
{
    // Built on the first call and shared by later ones. The plain literals become QString through
    // its UTF-8 constructor.
    static const QHash<int, QString> texts{
        {-1, "操作数据库失败，请稍后重试！"},
        {-2, "系统已经开账，可以作账了，不能再开账！"},
        {-4, "账务数据借贷不平，不能开账！"},
        {-5, "期初有收入支出类余额，不能开账！"},
        {-6, "还有外币科目没有设置汇率，不能开账！"},
        {-101, "期初库存商品业务与账务不等，不能开账！"},
        {-102, "期初发出商品业务与账务不等，不能开账！"},
        {-103, "期初固定资产原值业务与账务不等，不能开账！"},
        {-104, "期初固定资产累计折旧业务与账务不等，不能开账！"},
        {-105, "期初委托商品业务与账务不等，不能开账！"},
        {-106, "期初受托商品业务与账务不等，不能开账！"},
        {-201, "期初应收账款业务与账务不等，不能开账！"},
        {-202, "期初应付账款业务与账务不等，不能开账！"},
        {-203, "期初其他应收业务账款与账务不等，不能开账！"},
        {-204, "期初其他应付业务账款与账务不等，不能开账！"},
    };
    return texts;
}

}  // namespace

TfrmAccInitAccount::TfrmAccInitAccount(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("frmAccInitAccount", QStringLiteral("期初建账..开账"), {330, 190});
    const char* lines[] = {"在您完成了期初建账以后，必须要先进行", "“开账”处理，然后才能进行业务录入，",
                           "“开账”之后还可以进行“反开账”回到", "期初状态，但是已经有过账数据之后就不",
                           "能再“反开账”。"};
    for (int i = 0; i < 5; ++i)
        b.Add<QLabel>(this, "", QString::fromUtf8(lines[i]), {24, 16 + i * 22, 290, 20});
    bbStartAcc = b.Add<QPushButton>(this, "bbStartAcc", QStringLiteral("开  账(&O)"), {24, 144, 88, 28},
                                    &TfrmAccInitAccount::bbStartAccClick);
    bbUnStartAcc = b.Add<QPushButton>(this, "bbUnStartAcc", QStringLiteral("反开账(&U)"), {121, 144, 88, 28},
                                      &TfrmAccInitAccount::bbUnStartAccClick);
    bbExit = b.Add<QPushButton>(this, "bbExit", QStringLiteral("退  出(&X)"), {218, 144, 88, 28},
                                &TfrmAccInitAccount::bbExitClick);
    // ProposedPeriod opens and closes this dataset for its one query.
    cdsExecSql = new TClientDataSet(this);
    cdsExecSql->setObjectName(QStringLiteral("cdsExecSql"));
    cdsExecSql->SetProviderName(QStringLiteral("QueryProvider2"));
    cdsExecSql->SetRemoteServer(DataModule1->ComConnect);
    FormCreate();
}

void TfrmAccInitAccount::showEvent(QShowEvent* event)
{
    // The buttons are set again at each show, after the base class has handled the event.
    TfrmBaseEditForm::showEvent(event);
    FormShow();
}

void TfrmAccInitAccount::FormShow()
{
    // The two buttons exclude each other: whichever state the books are in, one can be pressed.
    const bool notOpened = IsInitNotOver();
    bbStartAcc->setEnabled(notOpened);
    bbUnStartAcc->setEnabled(!notOpened);
}

// The dates in the period table decide, not the calendar: a login on 28 March may lie in period 4.
// Without a matching row, or when the query fails, March gives "3".
QString TfrmAccInitAccount::ProposedPeriod()
{
    const QDate login = GetLoginDate();
    // A null Period arrives as "0", which is not empty and so is proposed as it stands; the range
    // check in bbStartAccClick then refuses it.
    const QString sql = "SELECT ISNULL(Period, 0) Period FROM AAAAAGH WHERE '"
                        + login.toString(QStringLiteral("yyyy-MM-dd")) + "' Between StartDate AND EndDate";
    QString period;
    if (ShellServer::OpenSQLText(*DataModule1->GetServer(), sql) >= 0) {
        cdsExecSql->Open();
        if (!cdsExecSql->IsEmpty())
            period = cdsExecSql->FieldByName(QStringLiteral("Period"))->AsString();
        cdsExecSql->Close();
    }
    return period.isEmpty() ? QString::number(login.month()) : period;
}

void TfrmAccInitAccount::bbStartAccClick()
{
    QString period = ProposedPeriod();
    if (EditInputBox(1, QStringLiteral("输入"), QStringLiteral("请输入开账期间"), period, false) != 1)
        return;
    // 0 and 13 are refused here, before a system value has been touched, and the user has to press
    // the button again.
    const int chosen = StrToIntSafe(period);
    if (chosen < 1 || chosen > 12) {
        ShowMessageForm(QStringLiteral("提示"), QStringLiteral("开账期间只能在1到12间，请重新输入！"),
                        QStringLiteral("myok"), QString(), QString());
        return;
    }
    // From here on the text comes from the checked number, not from what was typed.
    const QString text = QString::number(chosen);
    const QString question = "当前开账期间是 " + text + " ，您不能录入" + text + "月以前" + "\r"
                             + "的数据，如果开账期间不对，请重新开账。" + "\r" + "开账吗？";
    if (ShowMessageForm(QStringLiteral("提示"), question, QStringLiteral("myokcancel"), QString(), QString())
        != QLatin1String("myok"))
        return;
    // Read before the new period overwrites it; the last step needs it after a refusal.
    const QString remembered = GetSysValue(QStringLiteral("period"));
    const QString loginDate = GetLoginDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Both values are written before OpenPeriodSetup and OpenBooks run.
    SetSysValue(QStringLiteral("period"), text, QString());
    SetSysValue(QStringLiteral("inidate"), loginDate, QString());
    OpenPeriodSetup();
    // The argument 1 opens the books; bbUnStartAccClick passes 0 to take them back.
    const int status = OpeningServer::OpenBooks(*DataModule1->GetServer(), 1);
    ReportOpening(status, text, loginDate);
    // Done after the report, so the old period is back once the user has closed the message.
    if (status < 0)
        SetSysValue(QStringLiteral("period"), remembered, QString());
}

void TfrmAccInitAccount::ReportOpening(int status, const QString& period, const QString& loginDate)
{
    // Zero alone means opened: the values are recorded, the user is told and accept closes the
    // dialog. A listed refusal leaves it open.
    if (status == 0) {
        SetSysValue(QStringLiteral("period"), period, QString());
        SetSysValue(QStringLiteral("OpenPeriod"), period, QString());
        SetSysValue(QStringLiteral("inidate"), loginDate, QString());
        Inform(QStringLiteral("系统期初建账已经结束，可以开始过账了！"));
        accept();
        return;
    }
    const auto refusal = OpeningRefusals().constFind(status);
    if (refusal != OpeningRefusals().constEnd())
        Inform(*refusal);
    else
        SetSysValue(QStringLiteral("inidate"), QString(), QString());
}

void TfrmAccInitAccount::bbUnStartAccClick()
{
    Status = OpeningServer::OpenBooks(*DataModule1->GetServer(), 0);
    // A database failure keeps the dialog open for another try.
    if (Status == -1) {
        Inform(QStringLiteral("操作数据库失败，请稍后重试！"));
        return;
    }
    // With posted vouchers, status -3, the books stay open and the user is told so.
    Inform(Status == -3 ? QStringLiteral("已经有过账凭证，不能回到期初！")
                        : QStringLiteral("系统恢复到期初状态，可以继续修改期初！"));
    accept();
}

void TfrmAccInitAccount::bbExitClick()
{
    reject();
}

void ShowAccInitAccount(int /*number*/)
{
    // Lives on the stack, so the dialog and its state last for this one call.
    TfrmAccInitAccount dialog;
    ExecModal(dialog);
}
