/*
 * Edits the opening balance of one cash account. ShowIniCash builds the dialog, lets
 * LoadCashAccount fill it and runs it. Typing sets Changed, leaving the box moves the rounded
 * number into Balance, and SaveBalance sends that number when the user confirms, closes or
 * switches accounts. Once the cashier books are enabled, the box is read-only and SaveBalance
 * sends nothing.
 */
#include "cashier/IniCash.h"

#include "cashier/CashierMessages.h"
#include "cashier/OpeningBalances.h"
#include "controls/ExEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/calls/CashierCalls.h"
#include "platform/gui/Modal.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmIniCash::TfrmIniCash(QWidget* owner) : TfrmBaseEditForm(owner), BooksEnabled(!IsCashierInitNotOver())
{
    TWindowBuilder<TfrmIniCash> b(this);
    b.Window("frmIniCash", QStringLiteral("现金期初录入"), {340, 160});
    b.Add<QLabel>(this, "Label1", QStringLiteral("现金科目"), {20, 20, 60, 20});
    edtSubject = b.Add<TExEdit>(this, "edtSubject", QString(), {86, 18, 230, 22});
    edtSubject->setReadOnly(true);
    edtSubject->Button()->SetVisible(true);
    edtSubject->OnButtonClick = [this](QObject*) { edtSubjectButtonClick(); };
    labPrompt = b.Add<QLabel>(this, "labPrompt", QStringLiteral("已启用，期初余额不能再修改！"), {86, 44, 230, 18});
    labPrompt->setStyleSheet(QStringLiteral("color: red"));
    b.Add<QLabel>(this, "Label2", QStringLiteral("现金余额"), {20, 70, 60, 20});
    edtBalance = b.Add<QLineEdit>(this, "edtBalance", QStringLiteral("0"), {86, 68, 230, 22});
    MakeOpeningAmountBox(edtBalance);
    // Typing only marks the change; Balance itself follows in edtBalanceExit.
    connect(edtBalance, &QLineEdit::textEdited, this, [this] { Changed = true; });
    connect(edtBalance, &QLineEdit::editingFinished, this, &TfrmIniCash::edtBalanceExit);
    EnterMovesToNextBox({edtBalance});
    btnOk = b.Add<QPushButton>(this, "btnOk", QStringLiteral("确定"), {160, 116, 75, 25}, &TfrmIniCash::btnOkClick);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消"), {242, 116, 75, 25}, &QDialog::reject);
    btnOk->setDefault(true);
    labPrompt->setVisible(BooksEnabled);
    edtBalance->setReadOnly(BooksEnabled);
    FormCreate();
}

// Account and balance arrive in one call and are held in locals, so a failed load leaves the
// dialog as it was. With no account found the name box is blank.
void TfrmIniCash::LoadCashAccount()
{
    double balance = 0;
    TSubjectList account;
    if (!LoadFirstCashierAccount(CashierAccountPattern(Subject, "ACCOUNT_CASH_MONEY_ID"), true, account, balance))
        return;
    Subject = account;
    Balance = balance;
    edtSubject->setText(Subject.Count() ? Subject.GetCode(0) + " - " + Subject.GetName(0) : QString());
    edtBalance->setText(RoundByKind(3, Balance));
    Changed = false;
}

// Balance is set from the text before the text is rewritten from Balance, so what is saved comes
// from what was typed.
void TfrmIniCash::edtBalanceExit()
{
    Balance = StrToFloatSafe(3, edtBalance->text());
    edtBalance->setText(RoundByKind(3, Balance));
}

bool TfrmIniCash::SaveBalance()
{
    // Enabled books or a missing account count as success, which lets the callers close or switch.
    if (BooksEnabled)
        return true;
    if (Subject.Count() == 0)
        return true;
    if (!SaveCashierOpening(CashierCalls::kCashJournal, Subject.GetID(0), Subject.GetName(0), Balance))
        return false;
    Changed = false;
    return true;
}

void TfrmIniCash::btnOkClick()
{
    // Takes the text over here too, so the save does not depend on the box having lost focus.
    edtBalanceExit();
    if (Changed && !SaveBalance())
        return;
    Closing = true;
    accept();
}

// Closing is set by the OK button and skips the question. Otherwise a negative answer or a failed
// save keeps the dialog open, and Changed stays set.
void TfrmIniCash::done(int result)
{
    if (!Closing && Changed && !BooksEnabled) {
        const int answer = AskSaveChangedOpening();
        if (answer < 0 || (answer == 1 && !SaveBalance()))
            return;
    }
    Closing = false;
    TfrmBaseEditForm::done(result);
}

void TfrmIniCash::edtSubjectButtonClick()
{
    // Asked before choosing, since the new account's balance replaces the typed one.
    if (Changed && !BooksEnabled) {
        const int answer = AskSaveChangedOpening();
        if (answer < 0 || (answer == 1 && !SaveBalance()))
            return;
    }
    TSubjectList chosen = Subject;
    if (!SelectSubjects(chosen, 1, false, false) || chosen.Count() == 0)
        return;
    // Set before the load, because LoadCashAccount builds its search pattern from Subject.
    Subject = chosen;
    LoadCashAccount();
}

// The account is loaded before the dialog runs, so it opens filled; an exception from building,
// loading or running it ends in one message.
void ShowIniCash()
{
    try {
        if (IsInitNotOver()) {
            ShowCashierError(QStringLiteral("系统还未开账，不能使用该模块！"));
            return;
        }
        TfrmIniCash dialog(QApplication::activeWindow());
        dialog.LoadCashAccount();
        ExecModal(dialog);
    } catch (const std::exception& error) {
        ShowCreateFormError(error);
    }
}
