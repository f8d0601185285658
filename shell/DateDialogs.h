#pragma once
// The date check shared by the date dialogs and the period set-up, and the source of the current
// period's dates that the date-range dialog proposes.
#include <QString>

// True unless the text is a valid date written "YYYY-MM-DD" (year 1 to 9999, a two-digit month
// and day; the separators are not examined).
bool IsBadDateText(const QString& text);

// The current accounting period's dates from account-set setup's service (the periods live there).
// Without it, and when it gives false, the login date stands for both dates.
bool CurrentPeriodDatesOrLoginDate(QString& startDate, QString& endDate);

// Day numbers (days since 1899-12-30) written "YYYY-MM-DD".
QString DayNumberText(int dayNumber);
// The login date, or today before a login.
QString LoginDateText();
