// Stored procedures every subsystem shares: the generic select and the password check.
#include "server/procedures/Procedures.h"

#include "platform/calls/ShellCalls.h"
#include "server/accountset/PasswordStore.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/ClientSql.h"
#include "server/session/Session.h"

namespace {

constexpr int kNoRows = -2;
constexpr int kWrongPassword = -1;

// AAAABED (@szSql): one SELECT built by the client; -2 = no row or failure.
int GenericSelect(TProcedureCall& call)
{
    const TClientSqlResult result = RunClientSql(call.Session, *call.Session.AccountSet(),
                                                 call.Text("@szSql"));
    if (result.Status != 0)
        return kNoRows;
    call.Rows = result.Rows;
    return 0;
}

// AAAABDT (@szOperatorID, @szPassword): 0 = the password is correct, and the operator is then
// logged in to this session.
int CheckOperatorPassword(TProcedureCall& call)
{
    TSession& session = call.Session;
    TDatabase* set = session.AccountSet();
    if (!set)
        return kWrongPassword;
    const QString operatorId = call.Text("@szOperatorID").trimmed();
    const QList<QVariantList> rows = set->Query(
        "SELECT PersonID FROM AAAAAHA WHERE lower(trim(PersonID)) = lower(?)", {operatorId});
    if (rows.isEmpty() ||
        !PasswordStore::Verify(session.Passwords(), session.DatabaseName(), operatorId,
                               call.Text("@szPassword")))
        return kWrongPassword;
    session.Login(rows[0][0].toString());
    return 0;
}

}  // namespace

void RegisterSystemProcedures(TProcedureTable& table)
{
    table.Add(ShellCalls::GenericSelect, GenericSelect);
    table.Add(ShellCalls::CheckOperatorPassword, CheckOperatorPassword, TCallAccess::LoginPath);
}
