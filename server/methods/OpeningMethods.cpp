// 5056 OpenBooks: opening the books and reversing the opening; 1040 RunServerScript for the
// industry charts of the set-up wizard. The checks live in server/ledger/OpeningBalances and
// server/setupdata/IndustryCharts; these handlers decode the arguments and set the status.
#include "server/methods/Methods.h"

#include "platform/calls/OpeningCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/OpeningBalances.h"
#include "server/methods/AccountSetMethods.h"
#include "server/methods/MethodTable.h"
#include "server/accountset/AccountSet.h"
#include "server/setupdata/IndustryCharts.h"
#include "server/session/Session.h"
#include "server/storage/StorageError.h"

namespace {

// Opening and reversing are the supervisors' (module 10).
constexpr int kOpeningModule = 10;

// 5056 OpenBooks (mode 1 open / 0 reverse, var status).
QVariant OpenOrReverseBooks(TSession& session, QVariantList& args)
{
    TLedger& ledger = session.Ledger();
    if (!ledger.Operator().HasRight(kOpeningModule)) {
        args[1] = OpeningStatus::DatabaseError;
        return QVariant();
    }
    try {
        args[1] = args[0].toInt() == 1 ? OpenBooks(ledger.Database()) : ReverseOpening(ledger.Database());
    } catch (const EStorageError&) {
        args[1] = OpeningStatus::DatabaseError;
    }
    return QVariant();
}

// The statuses of a script run the client knows.
constexpr int kScriptMissing = -100;
constexpr int kScriptFailed = -201;

// 1040 RunServerScript ("CW", folder, script name, kind, var status, var error text). The scripts
// of the folder "Data\行业科目" are the charts of the accounting systems, named by the wizard's
// text; the chart is loaded unless it is the one loaded last.
QVariant RunServerScript(TSession& session, QVariantList& args)
{
    if (IsDatabaseScriptFolder(args[1]))
        return RunDatabaseScriptMethod(session, args);
    args[5] = QString();
    if (!session.LoggedIn()) {
        args[4] = kScriptFailed;
        return QVariant();
    }
    const int position = AccountingSystemPosition(args[2].toString());
    const bool chartFolder = args[1].toString() == QStringLiteral("Data\\行业科目")
                             && args[3].toString().compare(QLatin1String("SQL"), Qt::CaseInsensitive) == 0;
    if (!chartFolder || position < 0) {
        args[4] = kScriptMissing;
        return QVariant();
    }
    sqlite3* db = session.Ledger().Database();
    if (IndustryChartLoaded(db, position)) {
        args[4] = 0;
        return QVariant();
    }
    QString why;
    const int status = LoadIndustryChart(db, DefaultResourceDir(), position, &why);
    args[4] = status == IndustryChartStatus::Loaded ? 0 : kScriptFailed;
    args[5] = why;
    return QVariant();
}

}  // namespace

void RegisterOpeningMethods(TMethodTable& table)
{
    table.Add(OpeningCalls::OpenBooks, OpenOrReverseBooks);
    table.Add(OpeningCalls::RunServerScript, RunServerScript, TCallAccess::LoginPath);
}
