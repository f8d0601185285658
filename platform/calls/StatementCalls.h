#pragma once
// The calls of the financial statements: preparing the period figures the account functions
// read, and reading and saving the reports' cell rows.
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace StatementCalls {

// The account figures of a report month: (month, var status).
inline constexpr TMethodCall PrepareReportPeriod{3075, "PrepareReportPeriod", 2, 1,
    CallRight::Reads};
// ("B" before the books are started, with month 0, or "N" with the month; var status).
inline constexpr TMethodCall PrepareReportBalances{5005, "PrepareReportBalances", 3, 2,
    CallRight::Reads};
inline constexpr TMethodCall PrepareReportTotals{5047, "PrepareReportTotals", 2, 1,
    CallRight::Reads};
// The cash-flow items' allocated totals: (start date, end date, both empty for the year; var status).
inline constexpr TMethodCall PrepareReportDateRange{5032, "PrepareReportDateRange", 3, 2,
    CallRight::Reads};

// A report's rows (owner, var status) -> QueryProvider: fields "A" to "Z" in row order; -100
// when the owner has none.
inline constexpr TMethodCall GetReportRows{5035, "GetReportRows", 2, 1,
    CallRight::Reads};
// One "insert into AAAAAGK (SelfID, A, …) values (<batch key>, …)" (text, var status).
inline constexpr TMethodCall ExecSQLText{5012, "ExecSQLText", 2, 1,
    CallRight::Engine("the report engine: formulas 156, figures 152 or 157")};
// The batch's rows replace the owner's (owner, batch key, var status); -100: no rows of that
// batch on this connection, nothing replaced.
inline constexpr TMethodCall CommitReportRows{5055, "CommitReportRows", 3, 2,
    CallRight::Engine("the report engine: formulas 156, figures 152 or 157")};

inline constexpr TMethodCall kMethods[] = {
    PrepareReportPeriod,
    PrepareReportBalances,
    PrepareReportTotals,
    PrepareReportDateRange,
    GetReportRows,
    ExecSQLText,
    CommitReportRows,
};

}  // namespace StatementCalls
