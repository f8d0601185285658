/*
 * Edits or shows one bill in a modal dialog. EditTicket fills the boxes from the caller's values,
 * runs the dialog and copies the boxes back only after bbYesClick has accepted them, so a
 * cancelled dialog leaves the caller's values untouched. The event filter gives the boxes their
 * Enter key, the rounding of the amount and the double click that opens the counterparty picker.
 * Nothing here talks to the server about the bill; saving is left to the caller.
 */
#include "cashier/TicketEdit.h"

#include "cashier/CashierMessages.h"
#include "controls/ExEdit.h"
#include "controls/TypedDateEdit.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "setup/AccSelBasicInfo.h"
#include "shell/MessageForm.h"
#include "shell/core/Conversions.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmTicketEdit::TfrmTicketEdit(const QString& mode, const TTicketValues& values, QWidget* owner)
    : TfrmBaseEditForm(owner)
{
    TWindowBuilder<TfrmTicketEdit> b(this);
    b.Window("frmTicketEdit", QStringLiteral("编辑票据"), {380, 262});
    b.Add<QLabel>(this, "Label1", QStringLiteral("票    号："), {24, 20, 72, 20});
    edtTicketNo = b.Add<QLineEdit>(this, "edtTicketNo", QString(), {100, 18, 250, 22});
    edtTicketNo->setText(values.TicketNo);
    edtTicketNo->setMaxLength(25);
    b.Add<QLabel>(this, "Label2", QStringLiteral("往来单位："), {24, 50, 72, 20});
    edtBtype = b.Add<TExEdit>(this, "edtBtype", QString(), {100, 48, 250, 22});
    edtBtype->setText(values.BtypeName);
    edtBtype->setMaxLength(50);
    edtBtype->Button()->SetVisible(true);
    edtBtype->OnButtonClick = [this](QObject*) { ChooseCounterparty(); };
    b.Add<QLabel>(this, "Label3", QStringLiteral("到期日期："), {24, 80, 72, 20});
    edtToDate = b.Add<TTypedDateEdit>(this, "edtToDate", QString(), {100, 78, 130, 22});
    edtToDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtToDate->setCalendarPopup(true);
    const QDate due = QDate::fromString(values.ToDate.trimmed(), Qt::ISODate);
    // An empty or unreadable date becomes today, so the box holds a valid date from the start.
    edtToDate->setDate(due.isValid() ? due : QDate::currentDate());
    b.Add<QLabel>(this, "Label4", QStringLiteral("金    额："), {24, 110, 72, 20});
    edtTotal = b.Add<QLineEdit>(this, "edtTotal", QString(), {100, 108, 130, 22});
    edtTotal->setText(values.SumTo);
    edtTotal->setMaxLength(8);
    edtTotal->setAlignment(Qt::AlignRight);
    b.Add<QLabel>(this, "Label5", QStringLiteral("备    注："), {24, 140, 72, 20});
    edtMemo = b.Add<QLineEdit>(this, "edtMemo", QString(), {100, 138, 250, 22});
    edtMemo->setText(values.Memo);
    edtMemo->setMaxLength(100);
    ckFinish = b.Add<QCheckBox>(this, "ckFinish", QStringLiteral("完成否"), {100, 170, 100, 20});
    ckFinish->setChecked(values.Finish == 1);
    // Never enabled, in any mode: the box only shows the state passed in, and Values hands that
    // same state back. Finishing a bill is done in the register.
    ckFinish->setEnabled(false);
    bbYes = b.Add<QPushButton>(this, "bbYes", QStringLiteral("确   定"), {180, 214, 80, 26}, &TfrmTicketEdit::bbYesClick);
    bbCancel = b.Add<QPushButton>(this, "bbCancel", QStringLiteral("退   出"), {270, 214, 80, 26}, &QDialog::reject);
    // Only "R" is told apart here; "I" and "U" give the same dialog. With bbYes disabled as well,
    // a bill that is only shown can be left but not confirmed.
    const bool readOnly = mode == QStringLiteral("R");
    for (QWidget* field : std::initializer_list<QWidget*>{edtTicketNo, edtBtype, edtToDate, edtTotal, edtMemo, bbYes})
        field->setEnabled(!readOnly);
    for (QWidget* field : std::initializer_list<QWidget*>{edtTicketNo, edtBtype, edtToDate, edtTotal, edtMemo})
        field->installEventFilter(this);
    FormCreate();
}

TTicketValues TfrmTicketEdit::Values() const
{
    // The order is that of TTicketValues. The date is written in ISO form, the form in which the
    // constructor reads it.
    return {edtTicketNo->text(), edtBtype->text(), edtTotal->text(), edtToDate->date().toString(Qt::ISODate),
            edtMemo->text(), ckFinish->isChecked() ? 1 : 0};
}

// Runs when the amount box loses the focus and again on confirming, so it must give the same
// result when repeated: 12.346 becomes 12.35, which then stays as it is.
void TfrmTicketEdit::NormaliseAmount()
{
    edtTotal->setText(RoundByKind(3, StrToFloatSafe(3, edtTotal->text())));
}

void TfrmTicketEdit::ChooseCounterparty()
{
    // In mode "R" the box is disabled, and this keeps the picker shut whichever way the call came.
    if (!edtBtype->isEnabled())
        return;
    TAccBaseArray chosen;
    // Cancelling the picker or choosing nothing leaves the typed text as it was. Only the long
    // name is taken over, so the bill refers to its counterparty by name.
    if (SelectBasicInfo(u'Q', u'B', u'1', edtBtype->text(), QString(), QString(), 1, chosen, 0) && !chosen.isEmpty())
        edtBtype->setText(chosen.first().LongName);
}

void TfrmTicketEdit::bbYesClick()
{
    // The amount box may still have the focus, so it is rounded here before the check. An entry of
    // 0.004 thus turns into zero and is refused below.
    NormaliseAmount();
    const auto refuse = [](const QString& text, QLineEdit* box) {
        ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QString());
        // Clearing removes an entry made only of blanks, which would look empty but still be
        // there. The amount check below keeps the text so that it can be corrected.
        box->clear();
        box->setFocus();
    };
    if (edtTicketNo->text().trimmed().isEmpty())
        return refuse(QStringLiteral("票据票号不能为空！"), edtTicketNo);
    if (edtBtype->text().trimmed().isEmpty())
        return refuse(QStringLiteral("往来单位不能为空！"), edtBtype);
    if (StrToFloatSafe(3, edtTotal->text()) == 0) {
        ShowSystemMessageBox(QStringLiteral("请填写正确的金额，金额不能为零。"), QStringLiteral("金额"), MB_OK, MB_ICONSTOP);
        edtTotal->setFocus();
        return;
    }
    accept();
}

bool TfrmTicketEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edtBtype)
                ChooseCounterparty();
            focusNextChild();
            // The key is consumed here; passed on, Enter could also press the dialog's default
            // button and confirm a half-filled bill.
            return true;
        }
    }
    // No return here: the box still needs its own FocusOut handling, which stopping the event
    // would suppress.
    if (watched == edtTotal && event->type() == QEvent::FocusOut)
        NormaliseAmount();
    if (watched == edtBtype && event->type() == QEvent::MouseButtonDblClick) {
        ChooseCounterparty();
        return true;
    }
    return TfrmBaseEditForm::eventFilter(watched, event);
}

// The dialog lives only inside the try block, so its values are copied out before it is destroyed.
// A failure while building or running it is reported and counts as not confirmed.
bool EditTicket(const QString& mode, TTicketValues& values)
{
    try {
        TfrmTicketEdit dialog(mode, values, QApplication::activeWindow());
        if (ExecModal(dialog) != QDialog::Accepted)
            return false;
        values = dialog.Values();
        return true;
    } catch (const std::exception& error) {
        ShowCreateFormError(error);
        return false;
    }
}
