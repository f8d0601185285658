// The maintenance procedures of an account set: the internal reconciliation (AAAABFE).
#include "server/procedures/Procedures.h"

#include "platform/calls/MaintenanceCalls.h"
#include "server/accountset/InternalCheck.h"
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

}  // namespace

void RegisterMaintenanceProcedures(TProcedureTable& table)
{
    table.Add(MaintenanceCalls::InternalCheck, InternalCheck);
}
