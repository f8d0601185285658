// The stored procedures of the card family and of the changes and devaluations: a card's row
// (AAAABKB) and equipment (AAAABKJ "S"), a record saved (AAAABKE), listed (AAAABKO) and the
// period's record deleted (AAAABJZ). The rules live in server/ledger/FixedAssets.
#include "server/procedures/Procedures.h"

#include "platform/calls/FixedAssetCalls.h"
#include "server/ledger/FixedAssets.h"
#include "server/ledger/LedgerError.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"

namespace {

QChar FirstLetter(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QChar() : trimmed.at(0).toUpper();
}

// AAAABKB (@szCurOperateID, @IsBaseInfo, @szFixID).
int AssetCardRow(TProcedureCall& call)
{
    if (call.Int("@IsBaseInfo") != 0)
        return AssetCode::Failed;
    call.Rows = TFixedAssets(call.Session.Ledger()).CardRow(call.Int("@szFixID"));
    return 0;
}

// AAAABKJ "S": the card's equipment; -1 when it has none.
int AssetEquipmentRows(TProcedureCall& call)
{
    if (FirstLetter(call.Text("@cType")) != u'S')
        return AssetCode::Failed;
    call.Rows = TFixedAssets(call.Session.Ledger()).EquipmentList(call.Int("@BillID"));
    return call.Rows.Rows.isEmpty() ? AssetCode::Failed : 0;
}

TAssetChange ChangeOf(const TProcedureCall& call)
{
    TAssetChange change;
    change.Kind = FirstLetter(call.Text("@ChangeType"));
    change.AssetId = call.Int("@FixCode");
    change.DepartmentID = call.Int("@DepartmentID");
    change.StateID = call.Int("@StateID");
    change.OriTotal = call.Float("@OriTotal");
    change.Pvalrate = call.Float("@Pvalrate");
    change.Pvalue = call.Float("@Pvalue");
    change.Deptype = call.Text("@Deptype");
    change.Pmonth = call.Int("@Pmonth");
    change.Depatypeid = call.Text("@Depatypeid");
    change.TakesDepreciation = call.Value("@DoFixDep").toBool();
    change.LessFix = call.Float("@LessFix");
    change.AcountCode = call.Int("@acountcode");
    change.Comment = call.Text("@Comment");
    change.Period = call.Int("@period");
    change.Year = call.Int("@Year");
    change.Monthrate = call.Float("@Monthrate");
    change.Monthdep = call.Float("@Monthdep");
    change.Netvalue = call.Float("@Netvalue");
    change.StockPlace = call.Text("@StockPlace");
    return change;
}

// AAAABKE: the record's BillID, -2 one of the kind in the period, -1 any other refusal.
int SaveAssetChange(TProcedureCall& call)
{
    try {
        if (call.Int("@BillID") != 0)
            return AssetCode::Failed;
        return TFixedAssets(call.Session.Ledger()).SaveChangeRecord(ChangeOf(call));
    } catch (const ELedgerError& refusal) {
        return refusal.Code == AssetCode::Duplicate ? refusal.Code : AssetCode::Failed;
    }
}

// AAAABKO (@szCurOperateID, @szFixID, @szChangeType).
int ListAssetChanges(TProcedureCall& call)
{
    try {
        call.Rows = TFixedAssets(call.Session.Ledger())
                        .ChangeRecords(call.Int("@szFixID"), FirstLetter(call.Text("@szChangeType")));
        return 0;
    } catch (const ELedgerError& refusal) {
        return refusal.Code;
    }
}

// AAAABJZ: 0 done, or the refusal's code with its text in @ErrorMessage.
int DeleteAssetChange(TProcedureCall& call)
{
    call.SetOutput("@ErrorMessage", QString());
    try {
        TFixedAssets(call.Session.Ledger())
            .DeletePeriodChange(call.Int("@fixcode"), call.Int("@period"), FirstLetter(call.Text("@ChangeType")));
        return 0;
    } catch (const ELedgerError& refusal) {
        call.SetOutput("@ErrorMessage", refusal.Text);
        using namespace AssetCode;
        const int code = refusal.Code;
        return code == ChangeVoucherMissing || code == ChangeVoucherAudited || code == ChangeCardUnreadable
                       || code == NoChangeInPeriod
                   ? code
                   : Failed;
    }
}

}  // namespace

void RegisterFixedAssetChangeProcedures(TProcedureTable& table)
{
    table.Add(FixedAssetCalls::AssetCardRow, AssetCardRow);
    table.Add(FixedAssetCalls::AssetEquipmentRows, AssetEquipmentRows);
    table.Add(FixedAssetCalls::SaveAssetChange, SaveAssetChange);
    table.Add(FixedAssetCalls::ListAssetChanges, ListAssetChanges);
    table.Add(FixedAssetCalls::DeleteAssetChange, DeleteAssetChange);
}
