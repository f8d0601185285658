#pragma once
// The automatic run of the bank reconciliation: each free journal row, from the top, takes the
// first free statement row in display order that every chosen rule accepts; a line is taken at
// most once, with no search for a better pair and no undoing of an earlier one. The journal's
// debit is compared with the statement's credit and its credit with the statement's debit.
#include <QString>

#include <vector>

// One row of a reconciliation grid as displayed.
struct TBankCheckRow {
    double Debit = 0, Credit = 0;
    QString SettlementDate, SettlementType, SettlementNo;
    bool Free = true;  // not marked: neither chosen, confirmed nor reconciled
};

// The rules of a run; equal amounts always count.
struct TAutoCheckRules {
    bool SameDate = false;
    bool SameType = false;
    bool SameNumber = false;
};

// For each journal row the statement row it is paired with, or -1. Found through an index of the
// statement rows by amount and texts instead of a test of every pair.
std::vector<int> MatchBankRows(const std::vector<TBankCheckRow>& journal, const std::vector<TBankCheckRow>& statement,
                               const TAutoCheckRules& rules, double tolerance);

// The sums of the marked lines agree: the journal's debit with the statement's credit and its
// credit with the statement's debit, each closer than the tolerance.
bool BankSumsAgree(double journalDebit, double journalCredit, double statementDebit, double statementCredit,
                   double tolerance);
