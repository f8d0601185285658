#pragma once
// What every analysis formula must come to, whatever its text: a finite value or the zero-divisor
// value, or the language's own refusal (EAnalysisFormula). The fuzz target aborts on anything
// else, and the corpus test replays the inputs it found through the same check.

#include "statements/core/FinancialAnalysis.h"

#include <QByteArray>
#include <QString>

#include <cmath>

namespace analysis_fuzz {

// Items worth their number × 1.5 (item 9 a huge figure), rows showing a percent, "+∞", nothing or
// a plain number.
class TFuzzOperands : public TAnalysisOperands {
public:
    double ItemValue(int item, int) override { return item == 9 ? 1e300 : item * 1.5; }
    QString RowText(int row, int) const override
    {
        switch (row % 4) {
        case 0: return QStringLiteral("12.34%");
        case 1: return AnalysisInfinityText();
        case 2: return QString();
        default: return QStringLiteral("-7.5");
        }
    }
};

// Empty when the text came to an allowed outcome; otherwise what went wrong.
inline QString Violation(const QByteArray& input)
{
    TFuzzOperands operands;
    for (int period : {1, kAnalysisYearFirstPass, kAnalysisFirstQuarter}) {
        try {
            const double value = AnalysisFormulaValue(QString::fromUtf8(input), period, operands);
            if (!std::isfinite(value))
                return QStringLiteral("AnalysisFormulaValue gave a value that is not finite");
            if (AnalysisCellText(value, true).isEmpty() || AnalysisCellText(value, false).isEmpty())
                return QStringLiteral("a value shows no text");
        } catch (const EAnalysisFormula&) {
        }
    }
    return {};
}

}  // namespace analysis_fuzz
