// Stored procedures of the shell: the account a fixed role is assigned to (AAAABGP) and the
// change of an operator's password (AAAABIH).
#include "server/procedures/Procedures.h"

#include "server/accountset/Passwords.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"
#include "server/storage/Database.h"

namespace {

constexpr int kOk = 0;
constexpr int kRefused = -1;
const QString kSystemProject = QStringLiteral("00000");

// AAAABGP (@ProjectID, @ProjectName) -> AccountID: with "00000" the account of the system role
// named by @ProjectName; with a business project ("00001" ...) alone, that project's account.
int ProjectAccount(TProcedureCall& call)
{
    TDatabase& set = *call.Session.AccountSet();
    const QString projectId = call.Text("@ProjectID").trimmed();
    const QString key = call.Text("@ProjectName").trimmed();
    const bool byRole = projectId == kSystemProject || !key.isEmpty();
    const QList<QVariantList> rows =
        byRole ? set.Query("SELECT AccountID FROM AAAAAGF WHERE ProjectID = ? AND "
                           "lower(ProjectNameEn) = lower(?) ORDER BY subjectID",
                           {projectId, key})
               : set.Query("SELECT AccountID FROM AAAAAGF WHERE ProjectID = ? ORDER BY subjectID",
                           {projectId});
    call.Rows.Fields = {TFieldDef{"AccountID", TFieldType::ftString, 50}};
    for (const QVariantList& row : rows)
        call.Rows.Rows.append({row[0].isNull() ? QVariant(QString()) : QVariant(row[0].toString())});
    return kOk;
}

// AAAABIH (@szOperatorID, @szOldPassword, @szNewPassword): 0 when the old password was right
// and the new one is stored.
int ChangePassword(TProcedureCall& call)
{
    TDatabase& set = *call.Session.AccountSet();
    const QString operatorId = call.Text("@szOperatorID").trimmed();
    const QList<QVariantList> rows = set.Query(
        "SELECT PersonID, Password FROM AAAAAHA WHERE lower(trim(PersonID)) = lower(?)",
        {operatorId});
    if (rows.isEmpty() || !VerifyPassword(rows[0][1].toString(), call.Text("@szOldPassword")))
        return kRefused;
    set.Query("UPDATE AAAAAHA SET Password = ? WHERE PersonID = ?",
              {HashPassword(call.Text("@szNewPassword")), rows[0][0]});
    return kOk;
}

}  // namespace

void RegisterOperatorProcedures(TProcedureTable& table)
{
    table.Add({"AAAABGP",
               {{"@ProjectID", TFieldType::ftString, ptInput, QString("")},
                {"@ProjectName", TFieldType::ftString, ptInput, QString("")}},
               false, ProjectAccount});
    table.Add({"AAAABIH",
               {{"@szOperatorID", TFieldType::ftString, ptInput, QString("")},
                {"@szOldPassword", TFieldType::ftString, ptInput, QString("")},
                {"@szNewPassword", TFieldType::ftString, ptInput, QString("")}},
               false, ChangePassword});
}
