/*
 * Builds the period dialog and turns its choice into a single number, 0 for the year or 1 to 12
 * for a month.
 */
#include "statements/DlgAutoRepData.h"

#include "controls/WindowBuilder.h"
#include "platform/gui/Modal.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>

TDlgAutoRepData::TDlgAutoRepData(QWidget* parent) : QDialog(parent)
{
    TWindowBuilder b(this);
    b.Window("DlgAutoRepData", QStringLiteral("选择报表日期"), QSize(260, 150));
    auto* group = b.Add<QGroupBox>(this, "GroupBox1", QString(), {10, 8, 240, 90});
    rbYear = b.Add<QRadioButton>(group, "rbYear", QStringLiteral("本年度&Y"), {16, 16, 100, 22});
    rbMonth = b.Add<QRadioButton>(group, "rbMonth", QStringLiteral("按月份&M"), {16, 52, 100, 22});
    cbMonth = b.Add<QComboBox>(group, "cbMonth", QString(), {124, 52, 90, 22});
    btnOK = b.Add<QPushButton>(this, "btnOK", QStringLiteral("确定"), {90, 110, 75, 26}, &QDialog::accept);
    btnCancel = b.Add<QPushButton>(this, "btnCancel", QStringLiteral("取消"), {174, 110, 75, 26}, &QDialog::reject);
    for (int month = 1; month <= 12; ++month)
        cbMonth->addItem(QString::number(month));
    rbMonth->setChecked(true);
    btnOK->setDefault(true);
    // The month list follows the month button. The button was checked before this connection,
    // which is harmless because the list starts out enabled.
    connect(rbMonth, &QRadioButton::toggled, cbMonth, &QWidget::setEnabled);
}

bool SelectReportPeriod(int& month)
{
    TDlgAutoRepData dialog;
    // An entry of -3 preselects March and disables the year, so 3 comes back if nothing is
    // changed; 0 preselects January.
    const int asked = std::abs(month);
    dialog.rbYear->setEnabled(month >= 0);
    dialog.cbMonth->setCurrentIndex(asked >= 1 && asked <= 12 ? asked - 1 : 0);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    // List index 0 is month 1, hence the added one.
    month = dialog.rbYear->isChecked() ? 0 : dialog.cbMonth->currentIndex() + 1;
    return true;
}
