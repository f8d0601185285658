// AAAABIO: the account mapping of the voucher exchange files, kept per format, and the voucher
// lines an export writes with their accounts mapped.
#include "server/procedures/Procedures.h"

#include "platform/calls/VoucherCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/VoucherExchange.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"

#include <QLoggingCategory>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcVoucherExchange, "quill.server.exchange")

namespace {

constexpr int kOk = 0;
// Only a mapping read that finds no rows answers this. kRefused covers two cases: an argument the
// exchange functions reject, and a mode no branch knows.
constexpr int kNone = -1;
constexpr int kRefused = -2;
constexpr int kNoRight = -300;
constexpr int kImportRight = 258;
constexpr int kExportRight = 259;

// The mapping belongs to both directions of the wizard; the export lines to the export alone.
bool MayRun(const TLedgerOperator& op, const QString& mode)
{
    if (mode == QLatin1String("A"))
        return op.HasRight(kExportRight);
    if (mode == QLatin1String("D") || mode == QLatin1String("I"))
        return op.HasRight(kImportRight) || op.HasRight(kExportRight);
    // S needs no right. An unknown mode passes here too, matches no branch of the procedure and
    // ends as kRefused.
    return true;
}

int ExchangeMappingProcedure(TProcedureCall& call)
{
    TLedger& ledger = call.Session.Ledger();
    sqlite3* db = ledger.Database();
    // Normalized before both the right check and the branches, so " a" is checked as A and also
    // runs as A.
    const QString mode = call.Text("@Mode").trimmed().toUpper();
    const QString type = call.Text("@Type").trimmed();
    // Checked before the try block, so a mode the operator may not use never reaches the database.
    if (!MayRun(ledger.Operator(), mode))
        return kNoRight;
    try {
        if (mode == QLatin1String("S")) {
            call.Rows = AccountMappings(db, type);
            return call.Rows.Rows.isEmpty() ? kNone : kOk;
        }
        if (mode == QLatin1String("D")) {
            DeleteAccountMappings(db, type);
            return kOk;
        }
        if (mode == QLatin1String("I")) {
            AddAccountMapping(db, call.Text("@AtypeID1"), call.Text("@AtypeID2"), type);
            return kOk;
        }
        if (mode == QLatin1String("A")) {
            // An export without lines still answers kOk; only S tells an empty result apart. Of
            // the exceptions, only std::invalid_argument becomes a return value, and others pass
            // to the caller.
            call.Rows = ExportVoucherLines(db, ledger.Viewer(), type, call.Text("@StartDate"),
                                           call.Text("@EndDate"));
            return kOk;
        }
    } catch (const std::invalid_argument& refusal) {
        qCDebug(lcVoucherExchange) << refusal.what();
        return kRefused;
    }
    return kRefused;
}

}  // namespace

void RegisterVoucherExchangeProcedures(TProcedureTable& table)
{
    table.Add(VoucherCalls::ExchangeMapping, ExchangeMappingProcedure);
}
