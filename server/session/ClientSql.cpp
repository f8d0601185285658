#include "server/session/ClientSql.h"

#include "server/session/Session.h"
#include "server/sql/SqlText.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcClientSql, "quill.server.sql")

namespace {

// "EXEC <procedure> args" inside client text reaches the session's stored procedures.
SqlExecResult RunExec(TSession& session, const QString& procedure, const QVariantList& args)
{
    SqlExecResult result;
    if (!session.Context.Procedures.Find(procedure)) {
        result.Known = false;
        return result;
    }
    const auto call = session.RunProcedure(procedure, args);
    result.ReturnValue = call->Params.Items(0)->Value().toInt();
    result.HasRows = !call->Rows.Fields.isEmpty();
    result.Rows = call->Rows;
    return result;
}

// query_only for the length of one text; the client's own text cannot change it back, since
// the client authorizer refuses every PRAGMA that sets something.
class TReadOnlyScope {
public:
    TReadOnlyScope(TDatabase& db, bool active) : Db(db), Active(active)
    {
        if (Active)
            Db.Exec("PRAGMA query_only = 1");
    }
    ~TReadOnlyScope()
    {
        if (Active)
            sqlite3_exec(Db.Handle(), "PRAGMA query_only = 0", nullptr, nullptr, nullptr);
    }

private:
    TDatabase& Db;
    bool Active;
};

}  // namespace

TClientSqlResult RunClientSql(TSession& session, TDatabase& db, const QString& text,
                              TClientSqlAccess access)
{
    SqlDialectOptions options;
    options.MasterSchema = &db == session.AccountSet() ? QStringLiteral("Master") : QString();
    const TReadOnlyScope readOnly(db, access == TClientSqlAccess::ReadOnly);
    const SqlTextResult run = RunSqlText(
        db.Handle(), text,
        [&session](const QString& procedure, const QVariantList& args) {
            return RunExec(session, procedure, args);
        },
        options);
    if (!run.Error.isEmpty())
        qCDebug(lcClientSql) << "client SQL failed:" << run.Error;
    return {run.Status, run.Rows};
}
