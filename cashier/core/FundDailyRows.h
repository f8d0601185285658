#pragma once
// The rows of the daily fund report as its grid shows them: each account with the direction and
// amount of its opening and of its current balance, and the totals row, which adds the lowest
// accounts listed so that no figure counts twice. Amounts are whole fen.
#include <QStringList>
#include <QtGlobal>

#include <vector>

class TClientDataSet;

// One account of the server's report.
struct TFundDailyFigures {
    QString Code, Name;
    int NodeSum = 0;  // 0 for a leaf account
    qint64 BeforeDebit = 0, BeforeCredit = 0, Debit = 0, Credit = 0;
    qint64 DebitLines = 0, CreditLines = 0;
};

// The accounts of a report result (CodeName, LongName, NodeSum, BEFOREDEBIT, BEFORELEND,
// NOWDEBIT, NOWLEND, DEBITVCH, LENDVCH) in the order received. Raises std::runtime_error for a
// result that lacks one of these fields.
std::vector<TFundDailyFigures> ReadFundDailyFigures(TClientDataSet& rows);

// The direction of a debit-minus-credit difference ("借", "贷", or "平" for none) and its
// amount ("" for none).
QString FundDirection(qint64 difference);
QString FundAmount(qint64 difference);

// The eleven cells of an account's row: number, code, name, opening direction and amount, debit,
// credit, current direction and amount, debit and credit counts.
QStringList FundDailyRow(int number, const TFundDailyFigures& figures);
// The sums of the leaf accounts, and of the accounts with sub-accounts none of which is listed
// (a level range that stops above them): each figure once, none left out.
TFundDailyFigures FundDailyTotals(const std::vector<TFundDailyFigures>& accounts);
// The totals row: "合计" in column 1, columns 0 and 2 empty.
QStringList FundDailyTotalsRow(const TFundDailyFigures& totals);
