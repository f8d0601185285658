#pragma once
// Preparation of the server's SQLite connections: the text collation and rounding functions that
// the tables rely on, and the versioned migrations of the master database and of an account set.
//
// Text columns are declared COLLATE SQLSRV: equal without regard to ASCII case and to trailing
// blanks, as the client's SQL expects. Amounts are rounded to 2 decimals when written, quantities
// and prices to the account set's Qty_CustomDecimal / Pri_CustomDecimal (triggers call
// QUILLROUND). Every connection that reads or writes an account set must be prepared (or at
// least have RegisterTextCollation and RegisterRoundingFunctions), or SQLite refuses the text
// comparisons and the writes of money columns. Every function throws std::runtime_error with a
// clear message on failure.
//
// Tables whose columns the client does not name: AAAAAHJ system values (SysName, SysValue,
// Comment); AAAAAHA.Password (kept empty: the hashes live in the server's password store);
// AAAAAIM posted totals per account and period
// (AccountID, Period 0 = opening, DebitTotal, LendTotal, DebitQty, LendQty, DebitForeign,
// LendForeign); AAAAAGF rows with ProjectID "00000" hold the system accounts by ProjectNameEn.

#include "server/storage/Statement.h"

#include <QByteArray>
#include <sqlite3.h>

#include <string>

// Name of the registered text collation.
inline constexpr const char* kTextCollation = "SQLSRV";

// The account-set schema version that PrepareAccountSetConnection migrates to.
int AccountSetSchemaVersion();
// The master-database schema version that PrepareMasterConnection migrates to.
int MasterSchemaVersion();

// Registers the collation, then creates or migrates the master database (table QuillDataBaseCW).
void PrepareMasterConnection(sqlite3* db);

// Registers the collation and the rounding functions, then creates or migrates the account-set
// schema. Call it on every new connection to an account-set file.
void PrepareAccountSetConnection(sqlite3* db);

// The same without migrating: a stored set keeps its schema version until it is upgraded on
// purpose. A set newer than this server is refused.
void PrepareStoredAccountSetConnection(sqlite3* db);
// The schema version stored in the file (0 for a file without the account-set schema).
int StoredSchemaVersion(sqlite3* db);
// Runs every migration above the stored version in one unit of work: a failure or a kill leaves
// the set whole at its old version.
void UpgradeAccountSetSchema(sqlite3* db);

// Compares two texts as the registered collation does: ASCII case and trailing blanks ignored.
int CompareStoredText(const QByteArray& a, const QByteArray& b);

// The functions alone, for connections that only read (and for tests).
void RegisterTextCollation(sqlite3* db);
void RegisterRoundingFunctions(sqlite3* db);

// Rounds half away from zero on the value's shortest decimal form, so 2.675 gives 2.68.
double RoundToDecimals(double value, int decimals);
