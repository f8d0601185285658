/*
 * Asks the server for a statement of one account up to a date and lays its records out in a
 * read-only grid. Changing the account text or the date runs ShowStatement, which makes the server
 * call, opens the dataset and hands over to FillGrid; that also decides which of the two balance
 * labels shows. ShowBankBalanceAdjust sets up the grid first and calls ChooseDefaults last, since
 * the defaults already trigger the first load.
 */
#include "cashier/BankBalanceAdjust.h"

#include "cashier/CashierGrid.h"
#include "cashier/CashierMessages.h"
#include "cashier/CashierServerCalls.h"
#include "cashier/OpeningBalances.h"
#include "controls/ExEdit.h"
#include "controls/GridCol.h"
#include "controls/StringExGrid.h"
#include "controls/WindowBuilder.h"
#include "platform/ClientDataSet.h"
#include "platform/gui/BusyCursor.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "setup/SetupWidgets.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLayout>

#include <cmath>

namespace {

constexpr int kMinimumRows = 30;
// Same order as the captions and widths in SetupGrid; a column added here has to be added there
// and in FillGrid.
enum { kRowNumber, kCoItem, kCoTotal, kBankItem, kBankTotal };

QString AmountText(double value)
{
    return value == 0 ? QString() : RoundByKind(3, value);
}

}  // namespace

TfrmBankBalanceAdjust::TfrmBankBalanceAdjust(int module, QWidget* owner)
    : TfrmBaseQueryForm(owner, true), dstBankBalance(std::make_unique<TClientDataSet>()), ModuleNumber(module)
{
    TWindowBuilder<TfrmBankBalanceAdjust> b(this);
    b.Window("frmBankBalanceAdjust", QString());
    pnlTitle->setFixedHeight(66);
    if (QLayout* row = pnlTitle->layout())
        row->setContentsMargins(6, 2, 6, 36);
    b.Add<QLabel>(pnlTitle, "Label1", QStringLiteral("银行科目"), {8, 40, 56, 20});
    edtSubject = b.Add<TExEdit>(pnlTitle, "edtSubject", QString(), {66, 38, 240, 22});
    edtSubject->setReadOnly(true);
    edtSubject->Button()->SetVisible(true);
    edtSubject->OnButtonClick = [this](QObject*) { edtSubjectButtonClick(); };
    // The text is read-only for the user, so this fires when the code puts in another account.
    // Setting the same text again emits nothing.
    connect(edtSubject, &QLineEdit::textChanged, this, &TfrmBankBalanceAdjust::ShowStatement);
    b.Add<QLabel>(pnlTitle, "Label2", QStringLiteral("截止日期"), {320, 40, 56, 20});
    dtpEndDate = b.Add<QDateEdit>(pnlTitle, "dtpEndDate", QString(), {378, 38, 120, 22});
    dtpEndDate->setCalendarPopup(true);
    dtpEndDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // Needed for the check on leaving the field: dateChanged alone cannot tell a half-typed date
    // from a finished one.
    dtpEndDate->installEventFilter(this);
    connect(dtpEndDate, &QDateEdit::dateChanged, this, &TfrmBankBalanceAdjust::ShowStatement);
    labEQ = b.Add<QLabel>(pnlTitle, "labEQ", QStringLiteral("恭喜你，余额调节表已平衡！"), {520, 40, 220, 20});
    // Both labels lie on the same spot, so at most one of them may be visible; FillGrid switches
    // them as a pair.
    labNotEQ = b.Add<QLabel>(pnlTitle, "labNotEQ", QStringLiteral("请注意，余额调节表不平衡！"), {520, 40, 220, 20});
    labEQ->setStyleSheet(QStringLiteral("color: blue"));
    labNotEQ->setStyleSheet(QStringLiteral("color: red"));
    labEQ->setVisible(false);
    labNotEQ->setVisible(false);
    tbExit = ToolItem(QStringLiteral("tbExit"));
    tbExit->setText(QStringLiteral("退出"));
    tbExit->setVisible(true);
    connect(tbExit, &QAction::triggered, this, &QWidget::close);
    MainGrid->SetReadOnly(true);
    dstBankBalance->SetProviderName(QStringLiteral("QueryProvider"));
    dstBankBalance->SetRemoteServer(DataModule1->ComConnect);
    resize(900, 600);
    FormCreate();
}

TfrmBankBalanceAdjust::~TfrmBankBalanceAdjust() = default;

void TfrmBankBalanceAdjust::SetupGrid()
{
    SetupCashierGrid(*MainGrid,
                     {QStringLiteral("行号"), QStringLiteral("企业"), QStringLiteral("企业金额"), QStringLiteral("银行"),
                      QStringLiteral("银行金额")},
                     {40, 260, 100, 260, 100}, {kCoTotal, kBankTotal});
    MainGrid->SetRowCount(kMinimumRows);
    setWindowTitle(QStringLiteral("银行存款余额调节表"));
    lblCaption->setText(QStringLiteral("银行存款余额调节表"));
    MainGrid->LoadColSetup(QString());
}

QString TfrmBankBalanceAdjust::EndDateText() const
{
    return dtpEndDate->date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString TfrmBankBalanceAdjust::CashierStartDate() const
{
    QString start, end;
    GetPeriodDates(GetCashierOpenMonth(), start, end);
    return start;
}

void TfrmBankBalanceAdjust::ChooseDefaults()
{
    const QDate login = GetLoginDate();
    // The month is padded to two digits because the ISO form needs them: 3 becomes "03". A month
    // that gives no valid date falls back to the login date below. With opening month 3, a login
    // in February starts at 1 March and a login in May at the login day.
    const QDate startMonth = QDate::fromString(
        QStringLiteral("%1-%2-01").arg(login.year()).arg(GetCashierOpenMonth(), 2, 10, QLatin1Char('0')), Qt::ISODate);
    {
        // Without the blocker the new date would load a statement before the account is chosen,
        // and a second one would follow.
        const QSignalBlocker quiet(dtpEndDate);
        dtpEndDate->setDate(startMonth.isValid() && startMonth > login ? startMonth : login);
    }
    double unused = 0;
    TSubjectList first;
    if (LoadFirstCashierAccount(CashierAccountPattern(first, "ACCOUNT_CASH_BANK_ID"), false, first, unused))
        Subjects = first;
    const QString text = Subjects.Count() ? Subjects.GetCode(0) + " - " + Subjects.GetName(0) : QString();
    // An unchanged text, such as empty when no account was found, emits no textChanged, so the
    // statement has to be loaded directly; otherwise setText does it.
    if (edtSubject->text() == text)
        ShowStatement();
    else
        edtSubject->setText(text);
}

void TfrmBankBalanceAdjust::ShowStatement()
{
    // A text comparison, which follows the calendar only while both sides are in year-month-day
    // form. It returns without a message because it also runs while a date is being typed;
    // dtpEndDateExit reports the error when the field is left.
    if (EndDateText() < CashierStartDate())
        return;
    const TBusyCursor busy;
    std::optional<int> status;
    try {
        dstBankBalance->Close();
        dstBankBalance->Params().Clear();
        // The call comes before Open, and the dataset is opened only on status 0.
        status = CashierServer::GetBankBalanceAdjustment(*DataModule1->GetServer(), Subjects.GetIDsText(), EndDateText());
        if (*status == 0)
            dstBankBalance->Open();
    } catch (const std::exception&) {
        ShowConnectionFailed();
        return;
    }
    // The status has a value here, as a call that threw has already returned.
    if (*status != 0) {
        ShowUnexpectedCode(*status);
        return;
    }
    FillGrid();
}

void TfrmBankBalanceAdjust::FillGrid()
{
    MainGrid->BeginUpdate();
    MainGrid->ClearRows();
    // One more than the records for the header row: 12 records keep the minimum of 30, 45 records
    // give 46.
    MainGrid->SetRowCount(MaxOf(kMinimumRows, dstBankBalance->RecordCount() + 1));
    int row = 0;
    // Declared outside the loop because the values of the last record are needed after it; with no
    // records both stay 0.
    double enterprise = 0, bank = 0;
    for (dstBankBalance->First(); !dstBankBalance->Eof(); dstBankBalance->Next()) {
        ++row;
        enterprise = dstBankBalance->FieldByName(QStringLiteral("CoTotal"))->AsFloat();
        bank = dstBankBalance->FieldByName(QStringLiteral("BankTotal"))->AsFloat();
        MainGrid->SetCells(kRowNumber, row, QString::number(row));
        MainGrid->SetCells(kCoItem, row, FieldString(*dstBankBalance, "CoItem"));
        MainGrid->SetCells(kCoTotal, row, AmountText(enterprise));
        MainGrid->SetCells(kBankItem, row, FieldString(*dstBankBalance, "BankItem"));
        MainGrid->SetCells(kBankTotal, row, AmountText(bank));
    }
    // Compared within a tolerance, since the two balances are floating-point values and may differ
    // in their last digits.
    const bool balanced = std::fabs(enterprise - bank) < AmountTolerance();
    labEQ->setVisible(balanced);
    labNotEQ->setVisible(!balanced);
    MainGrid->SetRowCount(MaxOf(kMinimumRows, row + 1));
    MainGrid->EndUpdate();
}

void TfrmBankBalanceAdjust::edtSubjectButtonClick()
{
    // Works on a copy, so that a cancelled or empty selection leaves the current account in place.
    TSubjectList chosen = Subjects;
    if (!SelectSubjects(chosen, 2, false, false) || chosen.Count() == 0)
        return;
    // Has to come before setText, whose signal runs ShowStatement, and that reads Subjects.
    Subjects = chosen;
    edtSubject->setText(Subjects.GetCode(0) + " - " + Subjects.GetName(0));
}

void TfrmBankBalanceAdjust::dtpEndDateExit()
{
    const QString start = CashierStartDate();
    if (EndDateText() >= start)
        return;
    ShowMessageForm(QStringLiteral("错误"), QStringLiteral("截至日期不能小于出纳启用日期(%1)！").arg(start),
                    QStringLiteral("myok"), QString(), QStringLiteral("stop"));
    // A changed date runs ShowStatement through dateChanged, so no reload is called here.
    dtpEndDate->setDate(GetLoginDate());
    dtpEndDate->setFocus();
}

bool TfrmBankBalanceAdjust::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dtpEndDate && event->type() == QEvent::FocusOut)
        dtpEndDateExit();
    // The focus event is only observed, not consumed; the date field still needs it.
    return TfrmBaseQueryForm::eventFilter(watched, event);
}

void ShowBankBalanceAdjust(int module)
{
    if (IsCashierInitNotOver()) {
        ShowCashierError(QStringLiteral("出纳还未启用，不能使用该模块！"));
        return;
    }
    auto* window = new TfrmBankBalanceAdjust(module, QApplication::activeWindow());
    window->SetupGrid();
    ShowAsChildWindow(window);
    // Lets the window paint before ChooseDefaults starts its server calls.
    QApplication::processEvents();
    window->ChooseDefaults();
}
