#pragma once
// The trial balance of a range of periods, read from the kept balances (AAAAAIM) and, when the
// condition counts them, the lines of the finished unposted vouchers. Every account has its
// opening and closing balance on one side, by its sign (debit minus credit); a parent account's
// movement is the sum of its children's and its balances their net, so the first-level rows of
// a balanced book balance on both sides. Amounts in whole fen.

#include "platform/DataPacket.h"

#include <QString>
#include <vector>

struct sqlite3;

struct TTrialBalanceCondition {
    int FirstPeriod = 1;
    int LastPeriod = 1;
    // The deepest account shown, in five-digit id segments: 1 the class roots alone, 2 down to
    // the first-level accounts (1001 ...) and so on; kAllDepths shows every account.
    int Depth = 2;
    bool WithUnposted = false;  // finished vouchers not yet posted count as well
    bool ShowIdle = true;       // accounts whose six figures are all zero are listed too

    static constexpr int kAllDepths = 6;
};

struct TTrialBalanceRow {
    QString SelfID, CodeName, LongName;
    qint64 DebitBegin = 0, CreditBegin = 0;
    qint64 DebitNow = 0, CreditNow = 0;
    qint64 DebitEnd = 0, CreditEnd = 0;
};

// Why the condition cannot be answered, in the words the operator reads; empty when it can.
QString TrialBalanceConditionError(const TTrialBalanceCondition& condition);

// The rows in tree order (by SelfID).
std::vector<TTrialBalanceRow> TrialBalance(sqlite3* db, const TTrialBalanceCondition& condition);

// The rows as the client reads them: SelfID, CodeName, LongName, DEBITBEGIN, LENDBEGIN, DEBITNOW,
// LENDNOW, DEBITEND, LENDEND (amounts in yuan).
TDataPacket TrialBalancePacket(const std::vector<TTrialBalanceRow>& rows);
