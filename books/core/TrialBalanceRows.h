#pragma once
// The trial balance's grid rows: one per account in the order the server gave them, then the
// total row of the top-level accounts (five-character ids). Amounts carry money rounding and a
// zero amount is an empty cell, in the total row too.
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

struct TTrialBalanceRecord {
    QString SelfID, CodeName, LongName;
    // Opening debit and credit, the range's debit and credit, closing debit and credit.
    std::array<double, 6> Amounts{};
};

// The nine cells of each row: row number, code, name and the six amounts; the last row is the
// total row ("合计" in column 1, no row number).
std::vector<QStringList> TrialBalanceGridRows(const std::vector<TTrialBalanceRecord>& records);

// "3月" for a single period, "从1月到3月" for a range.
QString TrialBalancePeriodText(int first, int last);
