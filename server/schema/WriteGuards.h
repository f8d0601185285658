#pragma once
// The account set's triggers that keep the books' rules on every road, and who is writing as they
// see it. The kept balances and the posting marks follow from the voucher lines; the database
// refuses them to every other writer (client SQL text above all), and refuses any change of a
// posted voucher or of a finished voucher dated in a closed period to everyone. The triggers ask
// QUILL_LEDGER_WRITING(), true only while a TLedgerWriting of the connection is alive, and
// QUILL_CLIENT_TEXT(), true while the statement running is a client's SQL text.

#include <sqlite3.h>

#include <string>

// Registers QUILL_LEDGER_WRITING() and QUILL_CLIENT_TEXT() on the connection. Every connection to
// an account set needs them (PrepareAccountSetConnection registers them), or the guarded tables
// refuse every write.
void RegisterWriteGuardFunctions(sqlite3* db);

// While alive, what this thread runs on db is a client's SQL text (clientText true: the client
// SQL authorizer's guard) or the server's own statements again (false: its pause). Scopes nest;
// the innermost one for a connection decides.
class TClientTextScope {
public:
    TClientTextScope(const sqlite3* db, bool clientText);
    ~TClientTextScope();
    TClientTextScope(const TClientTextScope&) = delete;
    TClientTextScope& operator=(const TClientTextScope&) = delete;

private:
    const sqlite3* Db;
};

// Whether what this thread runs on db now is a client's SQL text.
bool ClientTextRunning(const sqlite3* db);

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

// BEFORE INSERT, UPDATE and DELETE triggers that refuse every write to the table unless an
// engine writes it (a TLedgerWriting of the connection alive).
std::string EngineOnlyTableTriggers(const char* table, const std::string& message);
// The same table's insert and update guards made again as AFTER triggers: the refused statement
// is undone whole all the same, while an engine's update of a wide row need not read the row a
// second time, as SQLite does after a BEFORE trigger. Runs again over its own work.
std::string EngineOnlyTableAfterTriggers(const char* table, const std::string& message);

// The account-set migration with the version column of the voucher header and the triggers.
std::string LedgerGuardsMigration();

// Recreates the closed-period guards so that a closed period 12 is locked while it stays current.
std::string ClosedYearEndGuardsMigration();

// Recreates the posted-voucher guard so that the ledger may give a posted voucher a new number.
std::string RenumberPostedGuardMigration();

// Recreates the line guard so that a line of a posted voucher or of a closed period may still take
// a reconciliation group (DetailGroup); every other change of such a line stays refused.
std::string ReconcileGroupGuardMigration();

// Recreates the closed-period guards so that a finished voucher or line dated in a closed period is
// locked whatever its period column says, and adds the guards that keep a finished voucher's
// lines on its date and period.
std::string ClosedByDateGuardsMigration();

// Client SQL text changes no switch but the one the set-up wizard's own text writes (73); the
// others are written through the configuration window's call, which checks the right.
std::string ClientSwitchRowsMigration();
