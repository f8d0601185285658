// Stored procedures of the shell: the account a fixed role is assigned to (AAAABGP), the change
// of an operator's password (AAAABIH) and the record a book is kept for (AAAABHF).
#include "server/procedures/Procedures.h"

#include "platform/RecordIds.h"
#include "platform/calls/ShellCalls.h"
#include "server/accountset/ChartOfAccounts.h"
#include "server/accountset/Operators.h"
#include "server/accountset/PasswordStore.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"
#include "server/setupdata/BasicInfo.h"
#include "server/storage/Database.h"


namespace {

constexpr int kOk = 0;
constexpr int kRefused = -1;
constexpr int kUnknownKind = -2;

// AAAABGP (@ProjectID, @ProjectName) -> AccountID: with "00000" the account of the system role
// named by @ProjectName; with a business project ("00001" ...) alone, that project's account.
int ProjectAccount(TProcedureCall& call)
{
    const QString projectId = call.Text("@ProjectID").trimmed();
    const QString key = call.Text("@ProjectName").trimmed();
    // The system project is only asked by role: without a key it names no account.
    call.Rows.Fields = {TFieldDef{"AccountID", TFieldType::ftString, 50}};
    const QStringList accounts = projectId == kSystemProjectId && key.isEmpty()
                                     ? QStringList()
                                     : ProjectAccounts(call.Session.AccountSet()->Handle(), projectId, key);
    for (const QString& account : accounts)
        call.Rows.Rows.append({QVariant(account)});
    return kOk;
}

// AAAABIH (@szOperatorID, @szOldPassword, @szNewPassword): 0 when the old password was right
// and the new one is stored. Operators change only their own password; the administrator sets
// other operators' passwords through the operator editor.
int ChangePassword(TProcedureCall& call)
{
    TSession& session = call.Session;
    const QString operatorId = call.Text("@szOperatorID").trimmed();
    if (!session.IsOperator(operatorId) || call.Text("@szNewPassword").size() > Operators::kMaxPasswordLength ||
        !PasswordStore::Verify(session.Passwords(), session.DatabaseName(), operatorId,
                               call.Text("@szOldPassword")))
        return kRefused;
    PasswordStore::SetPassword(session.Passwords(), session.DatabaseName(), operatorId,
                               call.Text("@szNewPassword"));
    return kOk;
}

// AAAABHF (@cMode, @szPubId): the record of that kind and SelfID (no row when there is none, so
// that a book without that restriction shows an empty name); -2 for an unknown kind letter.
int BookRecord(TProcedureCall& call)
{
    return BookRecordOfKind(call.Session.AccountSet()->Handle(), call.Text("@cMode"),
                            call.Text("@szPubId").trimmed(), call.Rows)
               ? kOk
               : kUnknownKind;
}

}  // namespace

void RegisterShellProcedures(TProcedureTable& table)
{
    table.Add(ShellCalls::ProjectAccount, ProjectAccount);
    table.Add(ShellCalls::ChangePassword, ChangePassword);
    table.Add(ShellCalls::BookRecord, BookRecord);
}
