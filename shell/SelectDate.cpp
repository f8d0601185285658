/*
 * Shows a modal year-and-month dialog and returns the choice through two reference parameters.
 * SelectYearMonth reads the incoming year once, as the lock signal, then overwrites both values
 * with today's, so a caller cannot preset the dialog.
 */
#include "shell/SelectDate.h"

#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

TdlgSelectDate::TdlgSelectDate(QWidget* owner) : TfrmBaseEditForm(owner)
{
    TWindowBuilder b(this);
    b.Window("dlgSelectDate", QStringLiteral("选择日期"), {271, 122});
    b.Add<QLabel>(this, "lblYear", QStringLiteral("年度："), {16, 20, 40, 20});
    udYear = b.Add<QSpinBox>(this, "udYear", QString(), {60, 18, 70, 22});
    udYear->setRange(1990, 2050);
    // Without wrapping, stepping up from 2050 stays there instead of jumping to 1990. The text is
    // read-only, so the year changes by stepping.
    udYear->setWrapping(false);
    udYear->setGroupSeparatorShown(false);
    udYear->findChild<QLineEdit*>()->setObjectName(QStringLiteral("Edit1"));
    udYear->findChild<QLineEdit*>()->setReadOnly(true);
    udYear->findChild<QLineEdit*>()->setMaxLength(4);
    b.Add<QLabel>(this, "lblMonth", QStringLiteral("月份："), {140, 20, 40, 20});
    cbMonth = b.Add<QComboBox>(this, "cbMonth", QString(), {184, 18, 60, 22});
    for (int m = 1; m <= 12; ++m)
        cbMonth->addItem(QString::number(m));
    OKBtn = b.Add<QPushButton>(this, "OKBtn", QStringLiteral("确定"), {100, 80, 75, 25}, &QDialog::accept);
    OKBtn->setDefault(true);
    CancelBtn = b.Add<QPushButton>(this, "CancelBtn", QStringLiteral("取消"), {184, 80, 75, 25}, &QDialog::reject);
    FormCreate();
}

bool SelectYearMonth(quint16& year, quint16& month)
{
    TdlgSelectDate dialog(QApplication::activeWindow());
    // Must run before year is overwritten below, or the lock value would be lost.
    if (year == kLockedYear)
        dialog.udYear->setEnabled(false);
    const QDate today = QDate::currentDate();
    year = quint16(today.year());
    month = quint16(today.month());
    dialog.udYear->setValue(year);  // held to 1990-2050 by the control
    // The list index is one less than the month: March is index 2, and the 1 is added back after
    // OK.
    dialog.cbMonth->setCurrentIndex(month - 1);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    year = quint16(dialog.udYear->value());
    month = quint16(dialog.cbMonth->currentIndex() + 1);
    return true;
}
