#pragma once
// Texts the cashier windows share.
#include <QString>
#include <QStringList>

// The twelve periods as the cashier's period boxes list them: "01" + separator + "一月" ….
QStringList CashierPeriodItems(const QString& separator);
// A "YYYY-MM-DD" date as "YYYY年MM月DD日".
QString ChineseDateText(const QString& date);
