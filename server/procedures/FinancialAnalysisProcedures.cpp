// The financial analyses' basic figures (AAAABEF); server/statements/FinancialAnalysisValues reads
// them from the saved statements.
#include "server/procedures/Procedures.h"

#include "platform/calls/FinancialAnalysisCalls.h"
#include "server/ledger/Ledger.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"
#include "server/statements/FinancialAnalysisValues.h"

namespace {

// The answer is 0 for any figure and no rows are filled; the result is carried by the four output
// parameters alone.
int AnalysisFigureCall(TProcedureCall& call)
{
    const TAnalysisFigure figure = AnalysisFigure(call.Session.Ledger().Database(), call.Int("@nRec"),
                                                  call.Int("@nPeriod"), call.Int("@nIniPeriod"));
    call.SetOutput("@nComment", figure.Comment);
    call.SetOutput("@sComment", figure.Entry);
    call.SetOutput("@sItemKind", figure.Kind);
    // The amount is held in Fen and passes through AnalysisFigureText, so the raw count is not
    // what the caller receives.
    call.SetOutput("@sTotal", AnalysisFigureText(figure.Fen));
    return 0;
}

}  // namespace

void RegisterFinancialAnalysisProcedures(TProcedureTable& table)
{
    // The handler's name differs from AnalysisFigure, the function it calls.
    table.Add(FinancialAnalysisCalls::AnalysisFigure, AnalysisFigureCall);
}
