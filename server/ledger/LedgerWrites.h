#pragma once
// Which writes only the ledger may make. The kept balances and the posting marks follow from the
// voucher lines; the database refuses them to every other writer (client SQL text above all), and
// refuses any change of a posted voucher or of a finished voucher dated in a closed period to
// everyone. The triggers ask QUILL_LEDGER_WRITING(), true only while a TLedgerWriting of the
// connection is alive.

#include <sqlite3.h>

#include <string>

// Registers QUILL_LEDGER_WRITING() on the connection. Every connection to an account set needs it
// (PrepareAccountSetConnection registers it), or the guarded tables refuse every write.
void RegisterLedgerFunctions(sqlite3* db);

// While alive, the connection writes for the ledger. Nests.
class TLedgerWriting {
public:
    explicit TLedgerWriting(sqlite3* db);
    ~TLedgerWriting();
    TLedgerWriting(const TLedgerWriting&) = delete;
    TLedgerWriting& operator=(const TLedgerWriting&) = delete;

private:
    sqlite3* Db;
};

// The account-set migration with the version column of the voucher header and the triggers.
std::string LedgerGuardsMigration();

// Recreates the closed-period guards so that a closed period 12 is locked while it stays current.
std::string ClosedYearEndGuardsMigration();

// Recreates the posted-voucher guard so that the ledger may give a posted voucher a new number.
std::string RenumberPostedGuardMigration();

// Recreates the line guard so that a line of a posted voucher or of a closed period may still take
// a reconciliation group (DetailGroup); every other change of such a line stays refused.
std::string ReconcileGroupGuardMigration();
