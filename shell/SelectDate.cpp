#include "shell/SelectDate.h"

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
    setObjectName(QStringLiteral("dlgSelectDate"));
    setWindowTitle(QStringLiteral("选择日期"));
    setFixedSize(271, 122);
    auto* yearLabel = new QLabel(QStringLiteral("年度："), this);
    yearLabel->setGeometry(16, 20, 40, 20);
    udYear = new QSpinBox(this);
    udYear->setObjectName(QStringLiteral("udYear"));
    udYear->setRange(1990, 2050);
    udYear->setWrapping(false);
    udYear->setGroupSeparatorShown(false);
    udYear->setGeometry(60, 18, 70, 22);
    udYear->findChild<QLineEdit*>()->setObjectName(QStringLiteral("Edit1"));
    udYear->findChild<QLineEdit*>()->setReadOnly(true);
    udYear->findChild<QLineEdit*>()->setMaxLength(4);
    auto* monthLabel = new QLabel(QStringLiteral("月份："), this);
    monthLabel->setGeometry(140, 20, 40, 20);
    cbMonth = new QComboBox(this);
    cbMonth->setObjectName(QStringLiteral("cbMonth"));
    for (int m = 1; m <= 12; ++m)
        cbMonth->addItem(QString::number(m));
    cbMonth->setGeometry(184, 18, 60, 22);
    OKBtn = new QPushButton(QStringLiteral("确定"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(100, 80, 75, 25);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("取消"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(184, 80, 75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

bool SelectYearMonth(quint16& year, quint16& month)
{
    TdlgSelectDate dialog(QApplication::activeWindow());
    if (year == kLockedYear)
        dialog.udYear->setEnabled(false);
    const QDate today = QDate::currentDate();
    year = quint16(today.year());
    month = quint16(today.month());
    dialog.udYear->setValue(year);  // held to 1990-2050 by the control
    dialog.cbMonth->setCurrentIndex(month - 1);
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    year = quint16(dialog.udYear->value());
    month = quint16(dialog.cbMonth->currentIndex() + 1);
    return true;
}
