/*
 * Runs a client's SQL text on one of the session's databases and hands back its status and rows.
 * RunClientSql first builds the scopes that limit the text (result limits and time limit, the
 * operator's rights, read-only access if asked), then lets RunSqlText work through it. An EXEC in
 * the text comes back through RunExec into the session's procedures. The scopes are locals and so
 * last for the whole run. An ordinary SQL error is left in the session's ClientSqlError, while a
 * stopped statement or an oversized result is raised as an exception by Check.
 */
#include "server/session/ClientSql.h"

#include "server/schema/OwnObjects.h"
#include "server/ledger/Ledger.h"
#include "server/session/Session.h"
#include "server/session/StatementWatch.h"
#include "server/sql/ClientRights.h"
#include "server/sql/ClientSqlAuthorizer.h"
#include "server/sql/SqlText.h"
#include "server/storage/Database.h"
#include "server/storage/ReadOnlyScope.h"
#include "server/storage/Statement.h"

#include <sqlite3.h>

#include <QLoggingCategory>

#include <optional>

Q_LOGGING_CATEGORY(lcClientSql, "quill.server.sql")

namespace {

// "EXEC <procedure> args" inside client text reaches the session's stored procedures.
SqlExecResult RunExec(TSession& session, const QString& procedure, const QVariantList& args)
{
    if (!session.LoggedIn())
        throw EMethodError("Stored procedure " + procedure + " needs a logged-in operator");
    SqlExecResult result;
    // Looked up first because RunProcedure raises an error for an unknown name, while here the
    // caller is told through Known.
    if (!session.Context.Procedures.Find(procedure)) {
        result.Known = false;
        return result;
    }
    const auto call = session.RunProcedure(procedure, args);
    // Parameter 0 is the return value; RunProcedure stores the procedure's result there.
    result.ReturnValue = call->Params.Items(0)->Value().toInt();
    // The session holds the call's rows, with those a procedure hands out as they are asked for.
    result.Rows = session.AllProcedureRows().Packet();
    // Judged by the columns, so a result with columns and no rows still counts as one.
    result.HasRows = !result.Rows.Fields.isEmpty();
    return result;
}

ClientSqlRules RulesOf(TSession& session, TDatabase& db)
{
    const bool onAccountSet = &db == session.AccountSet();
    ClientSqlRules rules;
    rules.BeforeLogin = !session.LoggedIn();
    rules.ListSchema = onAccountSet ? QByteArrayLiteral("Master") : QByteArrayLiteral("main");
    rules.OwnObjects = &OwnSchemaObjects();
    rules.MaxResultRows = session.Context.Settings.MaxResultRows;
    rules.MaxResultBytes = session.Context.Settings.MaxResultBytes;
    return rules;
}

}  // namespace

// Rules is declared first, so it outlives Ruled and Watch, and Check can read LimitReached from
// it.
TClientSqlLimits::TClientSqlLimits(TSession& session, TDatabase& db)
    : Rules(RulesOf(session, db)), Ruled(Rules),
      Watch(db.Handle(), session.Context.Settings.StatementTimeLimitMs,
            [&session] { return session.CallAbandoned(); })
{
}

void TClientSqlLimits::Check() const
{
    // A stopped statement or an oversized result is no ordinary failure: the caller hears why.
    if (!Watch.Reason().isEmpty())
        throw EMethodError(Watch.Reason());
    if (!Rules.LimitReached.isEmpty())
        throw EMethodError(Rules.LimitReached);
}

TClientSqlResult RunClientSql(TSession& session, TDatabase& db, const QString& text,
                              TClientSqlAccess access)
{
    SqlDialectOptions options;
    options.MasterSchema = &db == session.AccountSet() ? QStringLiteral("Master") : QString();
    options.MaxTextBytes = session.Context.Settings.MaxSqlTextBytes;
    options.Statements = &db.ClientStatements();
    const TClientSqlLimits limits(session, db);
    // The triggers of the tables client text may write ask the operator's rights.
    std::function<bool(int)> hasRight;
    // The function stays empty before login and on other databases. The lambda holds its own copy
    // of the rights, so one text runs under the rights its operator had when it began.
    if (session.LoggedIn() && &db == session.AccountSet())
        hasRight = [op = session.OperatorRights()](int module) { return op.HasRight(module); };
    const TClientRightsScope rights(std::move(hasRight));
    std::optional<TReadOnlyScope> readOnly;
    if (access == TClientSqlAccess::ReadOnly)
        readOnly.emplace(db.Handle());
    const SqlTextResult run = RunSqlText(
        db.Handle(), text,
        [&session](const QString& procedure, const QVariantList& args) {
            return RunExec(session, procedure, args);
        },
        options);
    if (!run.Error.isEmpty())
        qCDebug(lcClientSql) << "client SQL failed:" << run.Error;
    // Stored on success too, which clears the error of the text before, and ahead of Check, which
    // may throw.
    session.ClientSqlError = run.Error;
    limits.Check();
    return {run.Status, run.Rows};
}
