// 5056 OpenBooks: opening the books and reversing the opening. The checks live in
// server/ledger/OpeningBalances; this handler decodes the mode and sets the status.
#include "server/methods/Methods.h"

#include "platform/calls/OpeningCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/OpeningBalances.h"
#include "server/methods/MethodTable.h"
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

}  // namespace

void RegisterOpeningMethods(TMethodTable& table)
{
    table.Add(OpeningCalls::OpenBooks, OpenOrReverseBooks);
}
