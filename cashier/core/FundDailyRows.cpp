/*
 * Reads the accounts of the daily fund report into whole-fen figures and formats them as grid
 * cells. ReadFundDailyFigures gives the list, FundDailyRow formats one account, and
 * FundDailyTotals adds the list up for FundDailyTotalsRow. Account and totals rows share one
 * formatter, so their balances and directions are worked out alike. The functions keep no state
 * between calls.
 */
#include "cashier/core/FundDailyRows.h"

#include "platform/ClientDataSet.h"
#include "shell/core/Conversions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// A missing field raises an error that names it, so a result of the wrong shape cannot pass as a
// column of zeros.
qint64 FenOf(TClientDataSet& rows, const char* field)
{
    TField* found = rows.FindField(QString::fromLatin1(field));
    if (!found)
        throw std::runtime_error(std::string("the report has no field ") + field);
    return std::llround(found->AsFloat() * 100);
}

qint64 CountOf(TClientDataSet& rows, const char* field)
{
    TField* found = rows.FindField(QString::fromLatin1(field));
    if (!found)
        throw std::runtime_error(std::string("the report has no field ") + field);
    return found->AsInteger();
}

QString AmountText(qint64 fen)
{
    return RoundByKind(3, double(fen) / 100.0);
}

}  // namespace

std::vector<TFundDailyFigures> ReadFundDailyFigures(TClientDataSet& rows)
{
    std::vector<TFundDailyFigures> accounts;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TFundDailyFigures f;
        f.Code = FieldString(rows, "CodeName").trimmed();
        f.Name = FieldString(rows, "LongName").trimmed();
        f.NodeSum = int(CountOf(rows, "NodeSum"));
        f.BeforeDebit = FenOf(rows, "BEFOREDEBIT");
        f.BeforeCredit = FenOf(rows, "BEFORELEND");
        f.Debit = FenOf(rows, "NOWDEBIT");
        f.Credit = FenOf(rows, "NOWLEND");
        f.DebitLines = CountOf(rows, "DEBITVCH");
        f.CreditLines = CountOf(rows, "LENDVCH");
        accounts.push_back(f);
    }
    return accounts;
}

QString FundDirection(qint64 difference)
{
    return difference > 0 ? QStringLiteral("借") : difference < 0 ? QStringLiteral("贷") : QStringLiteral("平");
}

QString FundAmount(qint64 difference)
{
    // The sign is dropped because the direction cell beside the amount already tells it.
    return difference == 0 ? QString() : AmountText(std::llabs(difference));
}

namespace {

QStringList FiguresCells(const TFundDailyFigures& f)
{
    const qint64 opening = f.BeforeDebit - f.BeforeCredit;
    // An opening debit of 1000 with 200 debit and 1500 credit today gives 1000 + 200 - 1500 =
    // -300, shown as "贷" and the amount of 300 fen.
    const qint64 current = f.BeforeDebit + f.Debit - (f.BeforeCredit + f.Credit);
    return {FundDirection(opening), FundAmount(opening), AmountText(f.Debit), AmountText(f.Credit),
            FundDirection(current), FundAmount(current), QString::number(f.DebitLines),
            QString::number(f.CreditLines)};
}

}  // namespace

QStringList FundDailyRow(int number, const TFundDailyFigures& figures)
{
    return QStringList{QString::number(number), figures.Code, figures.Name} + FiguresCells(figures);
}

namespace {

// Whether another account of the report lies below this one (its code extends this code).
bool HasListedSubAccount(const TFundDailyFigures& account, const std::vector<TFundDailyFigures>& accounts)
{
    // The length test keeps an account from counting as its own sub-account. Codes are compared as
    // plain prefixes, so "10102" lies below "101".
    return std::any_of(accounts.begin(), accounts.end(), [&](const TFundDailyFigures& other) {
        return other.Code.size() > account.Code.size() && other.Code.startsWith(account.Code);
    });
}

}  // namespace

TFundDailyFigures FundDailyTotals(const std::vector<TFundDailyFigures>& accounts)
{
    TFundDailyFigures sums;
    for (const TFundDailyFigures& f : accounts) {
        // With 101, 10101 and 10102 listed, 101 is skipped and its two leaves are added; with 101
        // alone in the list it is added itself. NodeSum is tested first, so leaf accounts cost no
        // search through the list.
        if (f.NodeSum != 0 && HasListedSubAccount(f, accounts))
            continue;
        sums.BeforeDebit += f.BeforeDebit;
        sums.BeforeCredit += f.BeforeCredit;
        sums.Debit += f.Debit;
        sums.Credit += f.Credit;
        sums.DebitLines += f.DebitLines;
        sums.CreditLines += f.CreditLines;
    }
    return sums;
}

QStringList FundDailyTotalsRow(const TFundDailyFigures& totals)
{
    // Three cells in front of the eight from FiguresCells keep the totals under the same eleven
    // columns as an account row.
    return QStringList{QString(), QStringLiteral("合计"), QString()} + FiguresCells(totals);
}
