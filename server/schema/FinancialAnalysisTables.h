#pragma once
// The basic items of the financial analyses (AnalysisBasicItem): item number → the statement
// (ReportTag -1, -2, -3), the captions of its line (alternatives after "|"), the column holding
// the captions and the one holding the figure, and the figure's kind. Written only by this
// migration; client SQL reads it. A closed year keeps it as it is.
#include <string>

inline constexpr const char* kAnalysisBasicItemTable = "AnalysisBasicItem";

// Creates the table and writes the basic items and the ten analyses (AAAAAGT, AAAAAGU) into every
// account set, the new ones too.
std::string FinancialAnalysisTablesMigration();
