/*
 * Checks date texts by fixed character positions and supplies default dates for the dialogs. The
 * current period comes from the set-up service when one is bound and succeeds, otherwise from the
 * login date, and failing that from today.
 */
#include "shell/DateDialogs.h"

#include "shell/core/Conversions.h"
#include "shell/DataModule1.h"
#include "shell/Services.h"

#include <QDate>

namespace {

int NumberAt(const QString& text, int position, int length)
{
    // Positions count from 1, as in the date pattern: year at 1, month at 6, day at 9.
    return StrToIntSafe(text.mid(position - 1, length));
}

int LastDayOfMonth(int year, int month)
{
    switch (month) {
    case 4: case 6: case 9: case 11:
        return 30;
    case 2:
        // The century rule gives 2000 a 29th of February but not 1900.
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 29 : 28;
    default:
        return 31;
    }
}

}  // namespace

bool IsBadDateText(const QString& text)
{
    const int year = NumberAt(text, 1, 4);
    if (year < 1 || year > 9999)
        return true;
    const int month = NumberAt(text, 6, 2);
    if (month < 1 || month > 12)
        return true;
    // The tens digit is checked separately so that a one-digit month needs its leading zero; a
    // text too short yields a null character, which matches neither digit.
    const QChar monthTens = text.size() >= 6 ? text.at(5) : QChar();
    if (monthTens != QLatin1Char(month <= 9 ? '0' : '1'))
        return true;
    const int day = NumberAt(text, 9, 2);
    if (day < 1 || day > LastDayOfMonth(year, month))
        return true;
    const QChar dayTens = text.size() >= 9 ? text.at(8) : QChar();
    return day <= 9 && dayTens != QLatin1Char('0');
}

QString DayNumberText(int dayNumber)
{
    // Day 0 is 1899-12-30, so day 2 is 1900-01-01.
    return QDate(1899, 12, 30).addDays(dayNumber).toString(QStringLiteral("yyyy-MM-dd"));
}

QString LoginDateText()
{
    const QDate login = DataModule1 ? GetLoginDate() : QDate();
    return (login.isValid() ? login : QDate::currentDate()).toString(QStringLiteral("yyyy-MM-dd"));
}

bool CurrentPeriodDatesOrLoginDate(QString& startDate, QString& endDate)
{
    const auto& periodDates = Services().Setup.CurrentPeriodDates;
    if (periodDates && periodDates(startDate, endDate))
        return true;
    // Overwrites both dates, including anything a failing service may have put there.
    startDate = endDate = LoginDateText();
    return false;
}
