#pragma once
// The financial analysis window: one of the ten analyses of the account set, its items computed
// month by month from the start period of the books to the current period with a whole-year
// column, and on demand by quarter. The items and formulas come from the account set (read
// through the generic select), the basic figures from the server's saved statements (AAAABEF);
// the computing is statements/core/FinancialAnalysis.
#include "shell/BaseQueryForm.h"
#include "statements/core/FinancialAnalysis.h"

#include <memory>

class QLabel;
class TAnalysisFigures;

class TfrmFAReport : public TfrmBaseQueryForm {
    Q_OBJECT
public:
    explicit TfrmFAReport(int moduleNo, QWidget* owner = nullptr);
    ~TfrmFAReport() override;

    QLabel* lblNotice;
    TStringExGrid* gdQuarter;  // the quarter view, in place of the month grid (MainGrid)
    QAction *tbBalance, *tbExit;

    int ModuleNo;
    int AnalysisId = 0;
    int StartPeriod = 0, CurrentPeriod = 0;
    bool QuarterComputed = false;

    void InitFinanceAnalysis();
    // Reads the analysis's items and computes the months and the year; false when the items
    // could not be read (the grid stays empty).
    bool LoadFinanceAnalysis();
    // Switches between the month and the quarter view, computing the quarters the first time.
    void tbBalanceClick();
    bool QuarterViewShown() const;

private:
    void SetupGrid(TStringExGrid& grid, const QStringList& captions, const QList<int>& widths);
    void ShowRows(TStringExGrid& grid);
    void ShowMonths();
    void ShowQuarters();
    void ShowValues(TStringExGrid& grid, int lastCol, QString (TAnalysisSheet::*cell)(int, int) const);
    void ShowCurrentMonthMissing();
    void ShowSummary();

    std::unique_ptr<TAnalysisFigures> Figures;
    std::unique_ptr<TAnalysisSheet> Sheet;
};

// Opens the analysis -1 to -10; refused while the books are not started.
void ShowFAReport(int moduleNo, int analysisId);
