#pragma once
// The charts of accounts of the twelve accounting systems a new account set can be set up with,
// by their position in the set-up wizard's list and by the list's text. Loading one replaces the
// account set's chart while the books are not opened and nothing refers to the accounts yet.
#include "platform/AccountingSystems.h"

#include <sqlite3.h>

#include <QString>

inline constexpr int kAccountingSystems = kAccountingSystemCount;

// The wizard's text of the system at a position ("新会计制度" …), empty outside 0 to 11.
QString AccountingSystemName(int position);
// The position of a system's text, -1 for none.
int AccountingSystemPosition(const QString& name);

namespace IndustryChartStatus {
inline constexpr int Loaded = 0;
inline constexpr int BooksOpened = -1;
inline constexpr int InUse = -2;
inline constexpr int UnknownSystem = -3;
}  // namespace IndustryChartStatus

// Replaces the chart by the one of the system at the position, in one unit of work; the status,
// and in why the reason of a refusal.
int LoadIndustryChart(sqlite3* db, const QString& resourceDir, int position, QString* why = nullptr);

// Whether the chart loaded last is the one of the system at the position.
bool IndustryChartLoaded(sqlite3* db, int position);
