/*
 * Builds and shows the modal verdict box of a manual reconciliation. The constructor lays out four
 * sums passed in by the caller, asks BankSumsAgree whether they match, and words and colours the
 * result line accordingly. Nothing is queried or stored here, and ShowCheckResultBox returns
 * nothing, so the verdict is for the user's eyes only.
 */
#include "cashier/MultiMsgBox.h"

#include "cashier/CashierMessages.h"
#include "cashier/core/BankAutoCheck.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

TfrmMultiMsgBox::TfrmMultiMsgBox(double journalDebit, double journalCredit, double statementDebit,
                                 double statementCredit, QWidget* owner)
    : TfrmBaseEditForm(owner)
{
    TWindowBuilder<TfrmMultiMsgBox> b(this);
    b.Window("frmMultiMsgBox", QStringLiteral("多功能提示框"), {360, 220});
    b.Add<QLabel>(this, "labTitle", QStringLiteral("手动对账已完成，其中"), {16, 12, 300, 20});
    const auto header = [&](const char* name, const QString& text, int left, int top) {
        b.Add<QLabel>(this, name, text, {left, top, 110, 18})->setAlignment(Qt::AlignRight);
    };
    // Returns the label so that the constructor can keep it in a field; the headings need no later
    // access and are not kept.
    const auto amount = [&](const char* name, double value, int left, int top) {
        QLabel* label = b.Add<QLabel>(this, name, RoundByKind(3, value), {left, top, 110, 20});
        label->setAlignment(Qt::AlignRight);
        label->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
        return label;
    };
    header("labHead1", QStringLiteral("借方金额"), 110, 40);
    header("labHead2", QStringLiteral("贷方金额"), 230, 40);
    b.Add<QLabel>(this, "labJournal", QStringLiteral("银行日记账"), {16, 60, 90, 20});
    labJournalDebit = amount("labJournalDebit", journalDebit, 110, 60);
    labJournalCredit = amount("labJournalCredit", journalCredit, 230, 60);
    // The statement's headings are swapped against the journal's, which puts opposite sides in one
    // column: a journal debit of 500 at left 110 stands directly above a statement credit of 500.
    header("labHead3", QStringLiteral("贷方金额"), 110, 90);
    header("labHead4", QStringLiteral("借方金额"), 230, 90);
    b.Add<QLabel>(this, "labStatement", QStringLiteral("银行对账单"), {16, 110, 90, 20});
    labStatementCredit = amount("labStatementCredit", statementCredit, 110, 110);
    labStatementDebit = amount("labStatementDebit", statementDebit, 230, 110);
    auto* rule = b.Add<QFrame>(this, "Bevel1", QString(), {16, 138, 328, 2});
    rule->setFrameShape(QFrame::HLine);
    // Works on the sums as passed in, not on the text that RoundByKind produced for the labels;
    // AmountTolerance sets how far they may differ.
    const bool balanced = BankSumsAgree(journalDebit, journalCredit, statementDebit, statementCredit, AmountTolerance());
    labResult = b.Add<QLabel>(this, "labResult",
                              balanced ? QStringLiteral("日记账与对账单金额相符，对账成功")
                                       : QStringLiteral("日记账与对账单金额不符，对账失败"),
                              {16, 148, 328, 20});
    labResult->setStyleSheet(balanced ? QStringLiteral("color: green") : QStringLiteral("color: red"));
    btnOk = b.Add<QPushButton>(this, "btnOk", QStringLiteral("确定"), {142, 182, 75, 25}, &QDialog::accept);
    btnOk->setDefault(true);
    FormCreate();
}

void ShowCheckResultBox(double journalDebit, double journalCredit, double statementDebit, double statementCredit)
{
    // The try covers construction as well as the modal run, so a standard exception from either
    // ends in a message instead of reaching the caller.
    try {
        TfrmMultiMsgBox box(journalDebit, journalCredit, statementDebit, statementCredit, QApplication::activeWindow());
        ExecModal(box);
    } catch (const std::exception& error) {
        ShowCreateFormError(error);
    }
}
