#pragma once
// A new account set file of 2026 on the small-enterprise chart, with the server's own connection
// settings, for the benchmarks that write through the ledger.
#include "server/accountset/AccountSet.h"
#include "server/accountset/ChartOfAccounts.h"
#include "server/schema/Schema.h"
#include "server/storage/Database.h"
#include "server/storage/UnitOfWork.h"

#include <QString>
#include <memory>

inline std::unique_ptr<TDatabase> NewLedgerBenchBook(const QString& path)
{
    std::unique_ptr<TDatabase> db = TDatabase::Open(path, true);
    PrepareAccountSetConnection(db->Handle());
    NewAccountSetOptions options;
    options.year = 2026;
    TUnitOfWork unit(db->Handle(), "create the bench book");
    InitializeAccountSet(db->Handle(), options, LoadChart(DefaultResourceDir(), "小企业会计准则"));
    unit.Commit();
    return db;
}
