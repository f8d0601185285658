// The stored procedure of the opening balances (AAAABFW): the chart with its figures ("R") and
// the figures of one account ("W"). The rules live in server/ledger/OpeningBalances; this handler
// decodes the parameters and answers the ledger's refusal code.
#include "server/procedures/Procedures.h"

#include "platform/calls/OpeningCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/OpeningBalances.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"

namespace {

constexpr int kOk = 0;
constexpr int kNoRight = -2;
constexpr int kUnknownMode = -2;
// The opening-balance window's module.
constexpr int kOpeningModule = 331;

TOpeningFigures FiguresOf(const TProcedureCall& call)
{
    TOpeningFigures figures;
    figures.YearDebit = call.Float("@DebitTotal");
    figures.YearCredit = call.Float("@LendTotal");
    figures.Opening = call.Float("@TTL00");
    figures.ProfitAndLoss = call.Float("@DebitLend");
    figures.ForeignYearDebit = call.Float("@wDebitTotal");
    figures.ForeignYearCredit = call.Float("@wLendTotal");
    figures.ForeignOpening = call.Float("@wTTL00");
    figures.ForeignProfitAndLoss = call.Float("@wDebitLend");
    return figures;
}

// AAAABFW (@cMode, @szOperateID, @AccountID, @BranchID, the four figures and their foreign twins).
int OpeningBalances(TProcedureCall& call)
{
    call.Session.RequireOperator(call.Text("@szOperateID"));
    TLedger& ledger = call.Session.Ledger();
    const QString mode = call.Text("@cMode").trimmed().toUpper();
    if (mode == QLatin1String("R")) {
        call.Rows = OpeningChart(ledger.Database());
        return kOk;
    }
    if (mode != QLatin1String("W"))
        return kUnknownMode;
    if (!ledger.Operator().HasRight(kOpeningModule))
        return kNoRight;
    try {
        WriteAccountOpening(ledger.Database(), call.Text("@AccountID").trimmed(), FiguresOf(call));
    } catch (const ELedgerError& refusal) {
        return refusal.Code;
    }
    return kOk;
}

}  // namespace

void RegisterOpeningProcedures(TProcedureTable& table)
{
    table.Add(OpeningCalls::OpeningBalances, OpeningBalances);
}
