#pragma once
// The entry functions of the financial statements subsystem.
#include <QChar>
#include <QString>

// A report window: -1 balance sheet, -2 income statement, -3 cash-flow statement, -4 profit
// distribution, a positive id a user-defined report.
void ShowFinancialReport(int module, int reportId);
// The list of report definitions; the id chosen (1 to 4 the fixed reports), 0 or less for none.
[[nodiscard]] int ShowReportList(int mode);
void ShowCashFlowItems(int module);
void ShowMoneyStreamIni(int module);
void ShowMoneyStreamReady(int module);
// A financial analysis, ids -1 to -10.
void ShowFAReport(int module, int analysisId);
