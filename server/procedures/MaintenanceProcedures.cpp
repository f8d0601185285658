// The maintenance procedures of an account set: the internal reconciliation (AAAABFE) and the
// system rebuild (AAAABHL).
#include "server/procedures/Procedures.h"

#include "platform/calls/MaintenanceCalls.h"
#include "server/accountset/AccountSetUse.h"
#include "server/accountset/InternalCheck.h"
#include "server/accountset/SystemRebuild.h"
#include "server/ledger/Ledger.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"

namespace {

constexpr int kSupervisorModule = 10;

// AAAABFE (@iCheckType): one row per problem, its text in Message; the count of rows.
int InternalCheck(TProcedureCall& call)
{
    TLedger& ledger = call.Session.Ledger();
    if (!ledger.Operator().HasRight(kSupervisorModule))
        throw EMethodError(QStringLiteral("账套内部对账只有主管和系统管理员可以使用"));
    const QStringList messages = RunInternalCheck(ledger.Database(), call.Int("@iCheckType"));
    call.Rows.Fields = {TFieldDef{"Message", TFieldType::ftString, 255}};
    for (const QString& message : messages)
        call.Rows.Rows.append({message});
    return int(messages.size());
}

constexpr int kRebuildFailed = -2;

// AAAABHL (@szCurOperateId, @lBeginPeriod, @lBakDly, @lBasicinfo, @iClearGD, @iClearGZ, @iClearCN):
// the supervisors', and only while no other session uses the set.
int SystemRebuild(TProcedureCall& call)
{
    TSession& session = call.Session;
    session.RequireOperator(call.Text("@szCurOperateId"));
    TLedger& ledger = session.Ledger();
    if (!ledger.Operator().HasRight(kSupervisorModule)) {
        qWarning("system rebuild refused: %s is no supervisor", qPrintable(ledger.Operator().Id));
        return kRebuildFailed;
    }
    const TAccountSetHold alone(session.Context.SetUse, session.DatabaseName(), &session);
    if (!alone.Held()) {
        qWarning("system rebuild refused: other sessions use %s", qPrintable(session.DatabaseName()));
        return kRebuildFailed;
    }
    TRebuildOptions options;
    options.ClearOpenings = call.Int("@lBeginPeriod") == 1;
    options.ClearDrafts = call.Int("@lBakDly") == 1;
    options.ClearFixedAssets = call.Int("@iClearGD") == 1;
    options.ClearPayroll = call.Int("@iClearGZ") == 1;
    options.Cashier = call.Int("@iClearCN");
    options.PurgeDeletedRecords = call.Int("@lBasicinfo") == 1;
    try {
        RebuildAccountSet(session.CurrentDatabase(), options);
    } catch (const std::exception& e) {
        qWarning("system rebuild of %s failed: %s", qPrintable(session.DatabaseName()), e.what());
        return kRebuildFailed;
    }
    return 0;
}

}  // namespace

void RegisterMaintenanceProcedures(TProcedureTable& table)
{
    table.Add(MaintenanceCalls::InternalCheck, InternalCheck);
    table.Add(MaintenanceCalls::SystemRebuild, SystemRebuild);
}
