// The stored procedures of the asset list (AAAABKM) and of the business accounting subjects
// (AAAABFX, AAAABKA, AAAABHR). The rules live in server/ledger/FixedAssets.
#include "server/procedures/Procedures.h"

#include "platform/calls/FixedAssetListCalls.h"
#include "server/ledger/FixedAssets.h"
#include "server/ledger/LedgerError.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"

namespace {

// AAAABKM (@szCurOperateID, @lM1, @lM2, @szDepID): @lM2 other than 0 lists every card.
int AssetList(TProcedureCall& call)
{
    const int period = call.Int("@lM2") == 0 ? call.Int("@lM1") : 0;
    call.Rows = TFixedAssets(call.Session.Ledger()).AssetList(period, call.Text("@szDepID"));
    return 0;
}

// AAAABFX (@ModelID).
int BusinessSubjects(TProcedureCall& call)
{
    call.Rows = TFixedAssets(call.Session.Ledger()).BusinessSubjects(call.Int("@ModelID"));
    return 0;
}

// AAAABKA.
int BusinessSubjectChecks(TProcedureCall& call)
{
    call.Rows = TFixedAssets(call.Session.Ledger()).BusinessSubjectChecks();
    return 0;
}

// AAAABHR (@SubjectID, @AccountID, @IsCheck): 0 stored, -1 refused.
int LinkBusinessAccount(TProcedureCall& call)
{
    try {
        TFixedAssets(call.Session.Ledger())
            .LinkBusinessAccount(call.Int("@SubjectID"), call.Text("@AccountID"), call.Int("@IsCheck") != 0);
        return 0;
    } catch (const ELedgerError&) {
        return AssetCode::Failed;
    }
}

}  // namespace

void RegisterFixedAssetListProcedures(TProcedureTable& table)
{
    table.Add(FixedAssetListCalls::AssetList, AssetList);
    table.Add(FixedAssetListCalls::BusinessSubjects, BusinessSubjects);
    table.Add(FixedAssetListCalls::BusinessSubjectChecks, BusinessSubjectChecks);
    table.Add(FixedAssetListCalls::LinkBusinessAccount, LinkBusinessAccount);
}
