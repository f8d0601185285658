#pragma once
// The daily fund report of the cash and bank accounts: for a range of account codes and levels
// at a date, each account's debit and credit up to the day before (its opening included), the
// day's debit and credit with their numbers of lines, a parent carrying its sub-accounts' sums.
// The figures come from the finished vouchers, posted or not, so that the day's receipts show
// before the bookkeeper posts them: the kept balances of the periods before, the unposted lines
// of those periods, and the lines of the date's own period.

#include "platform/DataPacket.h"

#include <QString>

class TLedger;

// The cash and bank accounts of the chart at every level, the two accounts themselves included,
// by code: SelfID, CodeName, LongName.
TDataPacket FundDailyAccounts(TLedger& ledger);

struct TFundDailyCondition {
    QString StartCode, EndCode;  // text order; an account below the end code counts as within
    int StartLevel = 2, EndLevel = 2;  // a first-level account is level 2
    QString Date;  // "YYYY-MM-DD"
};

// The report's rows by code: CodeName, LongName, NodeSum, BEFOREDEBIT, BEFORELEND, NOWDEBIT,
// NOWLEND, DEBITVCH, LENDVCH. Raises ELedgerError for codes blank or longer than 10
// characters, a level range backwards or outside 1 to 10, or a date that is no date of the
// account set's year.
TDataPacket FundDailyReport(TLedger& ledger, const TFundDailyCondition& condition);
