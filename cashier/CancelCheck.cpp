/*
 * Asks for a start and an end date in a small modal dialog and hands them back as texts.
 * SelectCancelCheckRange is the entry: it seeds the dialog with the caller's texts and rewrites
 * them only on confirmation.
 */
#include "cashier/CancelCheck.h"

#include "cashier/CashierMessages.h"
#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace {

// "2024-02-30" has the right form but is no real date, so it gives today as well.
QDate DateOrToday(const QString& text)
{
    const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
    return date.isValid() ? date : QDate::currentDate();
}

}  // namespace

TfrmCancelCheck::TfrmCancelCheck(const QString& startDate, const QString& endDate, QWidget* owner)
    : TfrmBaseEditForm(owner)
{
    TWindowBuilder<TfrmCancelCheck> b(this);
    b.Window("frmCancelCheck", QStringLiteral("取消对账"), {440, 100});
    b.Add<QLabel>(this, "Label1", QStringLiteral("取消"), {12, 20, 30, 20});
    dtpStartDate = b.Add<QDateEdit>(this, "dtpStartDate", QString(), {44, 18, 140, 22});
    b.Add<QLabel>(this, "Label2", QStringLiteral("至"), {190, 20, 16, 20});
    dtpEndDate = b.Add<QDateEdit>(this, "dtpEndDate", QString(), {210, 18, 140, 22});
    b.Add<QLabel>(this, "Label3", QStringLiteral("所对的账"), {356, 20, 70, 20});
    btnOk = b.Add<QPushButton>(this, "btnOk", QStringLiteral("确定"), {266, 62, 75, 25}, &QDialog::accept);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消"), {350, 62, 75, 25}, &QDialog::reject);
    // Enter confirms the range unless another button has the focus.
    btnOk->setDefault(true);
    for (QDateEdit* picker : {dtpStartDate, dtpEndDate}) {
        picker->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
        picker->setCalendarPopup(true);
    }
    dtpStartDate->setDate(DateOrToday(startDate));
    dtpEndDate->setDate(DateOrToday(endDate));
    FormCreate();
}

bool SelectCancelCheckRange(QString& startDate, QString& endDate)
{
    try {
        TfrmCancelCheck dialog(startDate, endDate, QApplication::activeWindow());
        if (ExecModal(dialog) != QDialog::Accepted)
            return false;
        // The pickers display another format, but the texts go back in the ISO form that
        // DateOrToday reads, so a returned range can seed the next call. Cancelling or an
        // exception while creating the dialog leaves both untouched.
        startDate = dialog.dtpStartDate->date().toString(QStringLiteral("yyyy-MM-dd"));
        endDate = dialog.dtpEndDate->date().toString(QStringLiteral("yyyy-MM-dd"));
        return true;
    } catch (const std::exception& error) {
        ShowCreateFormError(error);
        return false;
    }
}
