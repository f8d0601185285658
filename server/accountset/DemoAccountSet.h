#pragma once
// The demo account set "DEMO": a small trading company on the small-enterprise chart, with its
// records, opening balances and two months of vouchers (the first month posted, the second
// partly posted, partly audited, partly only entered). Built from the text files
// <resourceDir>/demo/DEMO.json and vouchers.json.

#include "server/accountset/AccountSet.h"

#include <sqlite3.h>

#include <QString>

// The first passwords of the demo's operators: the administrator's, and the one the other
// operators share (each with a hash of its own).
struct TDemoPasswords {
    QString Admin;
    QString Operators;
};

// Creates "DEMO" in the master list and the data folder (refused when it exists).
CreatedAccountSet CreateDemoAccountSet(sqlite3* master, const QString& dataDir,
                                       const TDemoPasswords& passwords,
                                       const QString& resourceDir = {});

// Adds the demo's records, accounts, openings and vouchers to an account set just initialised
// with the demo's chart; the caller holds the transaction. Throws std::runtime_error naming the
// record, account or voucher when the demo files are inconsistent.
void FillDemoAccountSet(sqlite3* db, const QString& resourceDir);

// On the server's first start: creates the demo set when the master list holds no account set.
// Returns true when it created it.
bool CreateDemoOnFirstStart(sqlite3* master, const QString& dataDir, const TDemoPasswords& passwords,
                            const QString& resourceDir = {});
