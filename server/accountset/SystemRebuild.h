#pragma once
// The system rebuild: empties an account set so that its books can be started again. Every
// finished voucher goes with its lines and what hangs on them, the kept balances are rebuilt from
// the openings (or the openings are cleared too), the books are no longer started and the
// periods begin again at 1; drafts, fixed assets, payroll and the cashier's books go or stay as
// chosen, and the basic records deleted earlier go for good when nothing names them any more. One unit of work: a failure or a kill leaves the set as it was.

class TDatabase;

struct TRebuildOptions {
    bool ClearOpenings = true;      // the accounts' opening balances
    bool ClearDrafts = true;        // the voucher drafts
    bool ClearFixedAssets = true;   // the asset cards and their operations
    bool ClearPayroll = true;       // the wage and piece-rate records
    // The cashier's books: 0 kept, -1 the current lines cleared, 1 the openings cleared too.
    int Cashier = -1;
    bool PurgeDeletedRecords = true;  // the basic records marked deleted
};

void RebuildAccountSet(TDatabase& set, const TRebuildOptions& options);
