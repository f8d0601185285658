/*
 * Edits the two opening balances of one bank account, the journal's and the bank statement's, and
 * shows each one adjusted by the items that the other side alone has booked. ShowIniBankAdjust
 * builds the dialog and calls LoadBankAccount before running it; that reads both openings, has
 * LoadAdjustments read the four outstanding sums, and ends in ShowFigures. Typing goes through
 * BalanceChanged, which keeps the totals current and sets Changed, the flag that saving, closing
 * and switching accounts look at. Once the cashier books are enabled, the balances are read-only
 * and SaveBalances sends nothing.
 */
#include "cashier/IniBankAdjust.h"

#include "cashier/CashierMessages.h"
#include "cashier/CashierServerCalls.h"
#include "cashier/DailyAccount.h"
#include "cashier/OpeningBalances.h"
#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/calls/CashierCalls.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/Modal.h"
#include "shell/DataModule1.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace CashierCalls;

namespace {

constexpr int kJournalModule = 404;

}  // namespace

// BooksEnabled is read once here and stays fixed while the dialog is open. The constructor builds
// controls only; the account and its figures come from LoadBankAccount.
TfrmIniBankAdjust::TfrmIniBankAdjust(QWidget* owner) : TfrmBaseEditForm(owner), BooksEnabled(!IsCashierInitNotOver())
{
    TWindowBuilder<TfrmIniBankAdjust> b(this);
    b.Window("frmIniBankAdjust", QStringLiteral("银行存款期初录入"), {480, 300});
    b.Add<QLabel>(this, "Label1", QStringLiteral("银行存款科目"), {20, 18, 80, 20});
    edtSubject = b.Add<TExEdit>(this, "edtSubject", QString(), {104, 16, 356, 22});
    edtSubject->setReadOnly(true);
    edtSubject->Button()->SetVisible(true);
    edtSubject->OnButtonClick = [this](QObject*) { edtSubjectButtonClick(); };
    labPrompt = b.Add<QLabel>(this, "labPrompt", QStringLiteral("已启用，期初余额不能再修改！"), {104, 42, 300, 18});
    labPrompt->setStyleSheet(QStringLiteral("color: red"));
    b.Add<QLabel>(this, "lblBank", QStringLiteral("银行日记账"), {110, 66, 120, 20});
    b.Add<QLabel>(this, "lblCheck", QStringLiteral("银行对账单"), {330, 66, 120, 20});
    b.Add<QLabel>(this, "lblOpening", QStringLiteral("期初余额"), {20, 92, 80, 20});
    b.Add<QLabel>(this, "lblAdjusted", QStringLiteral("调整后余额"), {20, 182, 80, 20});
    const auto box = [&](const char* name, int left, int top) {
        QLineEdit* edit = b.Add<QLineEdit>(this, name, QStringLiteral("0"), {left, top, 120, 22});
        edit->setAlignment(Qt::AlignRight);
        EnterMovesToNextBox({edit});
        return edit;
    };
    edtBankTotal00 = box("edtBankTotal00", 110, 90);
    edtCheckTotal00 = box("edtCheckTotal00", 330, 90);
    b.Add<QLabel>(this, "lblBankIn", QStringLiteral("加：银收企未收"), {20, 122, 90, 20});
    edtBankIn = box("edtBankIn", 110, 120);
    b.Add<QLabel>(this, "lblCoIn", QStringLiteral("加：企收银未收"), {240, 122, 90, 20});
    edtCoIn = box("edtCoIn", 330, 120);
    b.Add<QLabel>(this, "lblBankOut", QStringLiteral("减：银付企未付"), {20, 152, 90, 20});
    edtBankOut = box("edtBankOut", 110, 150);
    b.Add<QLabel>(this, "lblCoOut", QStringLiteral("减：企付银未付"), {240, 152, 90, 20});
    edtCoOut = box("edtCoOut", 330, 150);
    edtBankAdjustTotal = box("edtBankAdjustTotal", 110, 180);
    edtCheckAdjustTotal = box("edtCheckAdjustTotal", 330, 180);
    // The outstanding sums and adjusted totals are results, so they cannot be typed over even
    // while the openings can.
    for (QLineEdit* figure : {edtBankIn, edtBankOut, edtCoIn, edtCoOut, edtBankAdjustTotal, edtCheckAdjustTotal})
        figure->setReadOnly(true);
    for (QLineEdit* balance : {edtBankTotal00, edtCheckTotal00}) {
        MakeOpeningAmountBox(balance);
        balance->setReadOnly(BooksEnabled);
        // textEdited fires for the user's typing but not for setText, so ShowFigures can fill the
        // boxes without setting Changed.
        connect(balance, &QLineEdit::textEdited, this, [this, balance] { BalanceChanged(balance); });
        // The value was already taken at each keystroke; leaving the box just puts its text into
        // the rounded form.
        connect(balance, &QLineEdit::editingFinished, this,
                [balance] { balance->setText(RoundByKind(3, StrToFloatSafe(3, balance->text()))); });
    }
    // BalanceChanged reads this tag to tell the sides apart: 0 is the journal, 1 the statement.
    edtBankTotal00->setProperty("Tag", 0);
    edtCheckTotal00->setProperty("Tag", 1);
    // The buttons cross over: items the company has not yet booked stand on the bank statement,
    // and items the bank has not yet booked stand in the bank journal.
    btnCoNotIn = b.Add<QPushButton>(this, "btnCoNotIn", QStringLiteral("企业未达账"), {20, 222, 90, 25},
                                    [this] { OutstandingClick(kBankStatement); });
    btnBankNotIn = b.Add<QPushButton>(this, "btnBankNotIn", QStringLiteral("银行未达账"), {116, 222, 90, 25},
                                      [this] { OutstandingClick(kBankJournal); });
    btnCoNotIn->setProperty("Tag", kBankStatement);
    btnBankNotIn->setProperty("Tag", kBankJournal);
    btnOk = b.Add<QPushButton>(this, "btnOk", QStringLiteral("确定"), {300, 262, 75, 25}, &TfrmIniBankAdjust::btnOkClick);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消"), {384, 262, 75, 25}, &QDialog::reject);
    btnOk->setDefault(true);
    labPrompt->setVisible(BooksEnabled);
    FormCreate();
}

void TfrmIniBankAdjust::LoadBankAccount()
{
    // The account lookup also returns a balance, which is ignored because the journal and
    // statement openings are read separately below.
    double unused = 0;
    TSubjectList account;
    if (!LoadFirstCashierAccount(CashierAccountPattern(Subject, "ACCOUNT_CASH_BANK_ID"), false, account, unused))
        return;
    Subject = account;
    edtSubject->setText(Subject.Count() ? Subject.GetCode(0) + " - " + Subject.GetName(0) : QString());
    const TBusyCursor busy;
    const QString ids = Subject.GetIDsText();
    double bank = 0, check = 0;
    // A non-zero answer is turned into an exception, so a refused call and a lost connection end
    // in the same message.
    try {
        AppServer& server = *DataModule1->GetServer();
        if (CashierServer::GetBankOpeningBalance(server, kReconcileJournal, ids, bank) != 0
            || CashierServer::GetBankOpeningBalance(server, kReconcileStatement, ids, check) != 0)
            throw std::runtime_error("the openings were refused");
    } catch (const std::exception&) {
        ShowConnectionFailed();
        return;
    }
    if (!LoadAdjustments())
        return;
    // The totals are taken over after the adjustments have been read too, and Changed is cleared
    // last because the boxes now show the server's figures.
    BankTotal = bank;
    CheckTotal = check;
    ShowFigures();
    Changed = false;
}

// The journal call gives BankIn and BankOut, the statement call CoIn and CoOut. All four are read
// into locals first, so a failed second call leaves no mix of old and new sums.
bool TfrmIniBankAdjust::LoadAdjustments()
{
    const QString ids = Subject.GetIDsText();
    double bankIn = 0, bankOut = 0, coIn = 0, coOut = 0;
    try {
        AppServer& server = *DataModule1->GetServer();
        if (CashierServer::GetBankOpeningAdjustments(server, kReconcileJournal, ids, bankIn, bankOut) != 0
            || CashierServer::GetBankOpeningAdjustments(server, kReconcileStatement, ids, coIn, coOut) != 0)
            throw std::runtime_error("the outstanding items were refused");
    } catch (const std::exception&) {
        ShowConnectionFailed();
        return false;
    }
    BankIn = bankIn;
    BankOut = bankOut;
    CoIn = coIn;
    CoOut = coOut;
    return true;
}

// With a journal opening of 1000, 200 received and 50 paid by the bank alone, the left side gives
// 1150. A statement opening of 1100 with 80 received and 30 paid by the company alone also gives
// 1150, so the two sides agree.
void TfrmIniBankAdjust::ShowFigures()
{
    edtBankTotal00->setText(RoundByKind(3, BankTotal));
    edtCheckTotal00->setText(RoundByKind(3, CheckTotal));
    edtBankIn->setText(RoundByKind(3, BankIn));
    edtBankOut->setText(RoundByKind(3, BankOut));
    edtCoIn->setText(RoundByKind(3, CoIn));
    edtCoOut->setText(RoundByKind(3, CoOut));
    edtBankAdjustTotal->setText(RoundByKind(3, BankTotal + BankIn - BankOut));
    edtCheckAdjustTotal->setText(RoundByKind(3, CheckTotal + CoIn - CoOut));
}

// Recomputes the side being typed in and leaves the box's own text alone, so the cursor does not
// jump during typing.
void TfrmIniBankAdjust::BalanceChanged(QLineEdit* box)
{
    Changed = true;
    const double value = StrToFloatSafe(3, box->text());
    if (box->property("Tag").toInt() == 0) {
        BankTotal = value;
        edtBankAdjustTotal->setText(RoundByKind(3, BankTotal + BankIn - BankOut));
    } else {
        CheckTotal = value;
        edtCheckAdjustTotal->setText(RoundByKind(3, CheckTotal + CoIn - CoOut));
    }
}

// True also stands for nothing to save, so callers can go on closing or switching. After a failure
// Changed stays set, and the next attempt sends both balances again.
bool TfrmIniBankAdjust::SaveBalances()
{
    if (BooksEnabled || Subject.Count() == 0)
        return true;
    const QString name = Subject.GetName(0);
    // Both must be saved: a journal opening that failed is no saved opening.
    if (!SaveCashierOpening(kBankJournal, Subject.GetID(0), name, BankTotal)
        || !SaveCashierOpening(kBankStatement, Subject.GetID(0), name, CheckTotal))
        return false;
    Changed = false;
    return true;
}

void TfrmIniBankAdjust::btnOkClick()
{
    if (Changed && !BooksEnabled && !SaveBalances())
        return;
    // accept() runs through done(), where this flag skips the question about saving.
    Closing = true;
    accept();
}

// accept() and reject() both arrive here. A negative answer keeps the dialog open, 1 saves first
// and stays open if that fails, and another answer drops the changes.
void TfrmIniBankAdjust::done(int result)
{
    if (!Closing && Changed && !BooksEnabled) {
        const int answer = AskSaveChangedOpening();
        if (answer < 0 || (answer == 1 && !SaveBalances()))
            return;
    }
    Closing = false;
    TfrmBaseEditForm::done(result);
}

// The items may have been edited in the journal window, so their sums are read again afterwards.
// Balances typed but not yet saved survive, because ShowFigures writes them back from BankTotal
// and CheckTotal and Changed is left as it was.
void TfrmIniBankAdjust::OutstandingClick(int kind)
{
    if (Subject.Count() == 0)
        return;
    OpenCashJournal(kJournalModule, kind, Subject.GetID(0), true);
    if (LoadAdjustments())
        ShowFigures();
}

// The question comes before the chooser because loading another account overwrites the typed
// balances.
void TfrmIniBankAdjust::edtSubjectButtonClick()
{
    if (Changed && !BooksEnabled) {
        const int answer = AskSaveChangedOpening();
        if (answer < 0 || (answer == 1 && !SaveBalances()))
            return;
    }
    // The chooser works on a copy, so a cancelled or empty choice leaves the present account in
    // place.
    TSubjectList chosen = Subject;
    if (!SelectSubjects(chosen, 2, false, false) || chosen.Count() == 0)
        return;
    Subject = chosen;
    LoadBankAccount();
}

// Two different states matter: unfinished system openings bar the dialog altogether, while
// finished cashier openings merely make it read-only.
void ShowIniBankAdjust()
{
    try {
        if (IsInitNotOver()) {
            ShowCashierError(QStringLiteral("系统还未开账，不能使用该模块！"));
            return;
        }
        TfrmIniBankAdjust dialog(QApplication::activeWindow());
        dialog.LoadBankAccount();
        ExecModal(dialog);
    } catch (const std::exception& error) {
        ShowCreateFormError(error);
    }
}
