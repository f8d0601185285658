#pragma once
// The basic items of the financial analyses (AnalysisBasicItem): item number → the statement
// (ReportTag -1, -2, -3), the captions of its line (alternatives after "|"), the column holding
// the captions and the one holding the figure, and the figure's kind. Written only by this
// migration; client SQL reads it. A closed year keeps it as it is.
#include <string>

inline constexpr const char* kAnalysisBasicItemTable = "AnalysisBasicItem";

// The accounting year each record of AAAAAGN was inserted in (SelfID → FiscalYear, the year of
// period 1's start), kept by triggers on AAAAAGN: a saved report names only its month, and the
// reports of a closed year stay in the set with it. Client SQL reads it.
inline constexpr const char* kSavedReportYearTable = "SavedReportYear";

// Creates the table, writes the basic items and the ten analyses (AAAAAGT, AAAAAGU) into every
// account set, the new ones too, and gives the saved reports their year.
std::string FinancialAnalysisTablesMigration();

// The set's current accounting year as an SQL expression ('' while it has no periods).
std::string CurrentFiscalYearSql();
