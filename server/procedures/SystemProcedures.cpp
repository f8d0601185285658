// Stored procedures every subsystem shares: the generic select and the password check.
#include "server/procedures/Procedures.h"

#include "platform/calls/ShellCalls.h"
#include "server/accountset/LoginOperators.h"
#include "server/accountset/PasswordStore.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/ClientSql.h"
#include "server/session/Session.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLogin, "quill.server.login")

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

// Waits out the delay that earlier failures impose on this check; false when the client has gone
// or the server is stopping meanwhile.
bool WaitForLoginTurn(TSession& session, const QString& operatorId)
{
    return session.Context.LoginThrottle.WaitForTurn(session.DatabaseName(), operatorId, session.Peer,
                                                     [&session] { return session.CallAbandoned(); });
}

// AAAABDT (@szOperatorID, @szPassword): 0 = the password is correct, and the operator is then
// logged in to this session. Wrong passwords slow the next checks down (TLoginThrottle).
int CheckOperatorPassword(TProcedureCall& call)
{
    TSession& session = call.Session;
    TDatabase* set = session.AccountSet();
    if (!set)
        return kWrongPassword;
    const QString operatorId = call.Text("@szOperatorID").trimmed();
    if (!WaitForLoginTurn(session, operatorId))
        return kWrongPassword;
    const QString storedId = StoredOperatorId(*set, operatorId);
    TLoginThrottle& throttle = session.Context.LoginThrottle;
    if (storedId.isEmpty() ||
        !PasswordStore::Verify(session.Passwords(), session.DatabaseName(), operatorId,
                               call.Text("@szPassword"))) {
        const int failures = throttle.Failed(session.DatabaseName(), operatorId, session.Peer);
        qCWarning(lcLogin) << "wrong password for operator" << operatorId << "of"
                           << session.DatabaseName() << "from" << session.Peer << "(failure" << failures
                           << "; the next check waits" << throttle.DelayAfter(failures) << "ms)";
        return kWrongPassword;
    }
    throttle.Succeeded(session.DatabaseName(), operatorId, session.Peer);
    session.Login(storedId);
    return 0;
}

}  // namespace

void RegisterSystemProcedures(TProcedureTable& table)
{
    table.Add(ShellCalls::GenericSelect, GenericSelect);
    table.Add(ShellCalls::CheckOperatorPassword, CheckOperatorPassword, TCallAccess::LoginPath);
}
