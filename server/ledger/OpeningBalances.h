#pragma once
// The opening balances of an account set and the opening of its books. Figures are kept on the
// leaf accounts of the chart; every class account holds the sums of its children, and the kept
// balances of period 0 follow the leaves. Until the books are opened the figures may change;
// opening checks them (debits equal credits, no income or expense balance, a rate for every
// foreign account) and reversing the opening is refused once a voucher is posted.
//
// Writes refuse with an ELedgerError; the opening answers the status codes the client knows.

#include "platform/DataPacket.h"

#include <sqlite3.h>

#include <QString>

// The figures of one account as the opening dialog sends them: the year's movements before the
// books start, the opening balance in the account's own direction and the year's profit-and-loss
// movement, local and foreign.
struct TOpeningFigures {
    double YearDebit = 0, YearCredit = 0, Opening = 0, ProfitAndLoss = 0;
    double ForeignYearDebit = 0, ForeignYearCredit = 0, ForeignOpening = 0, ForeignProfitAndLoss = 0;
};

namespace OpeningStatus {
inline constexpr int Done = 0;
inline constexpr int DatabaseError = -1;
inline constexpr int AlreadyOpened = -2;
inline constexpr int PostedVouchers = -3;
inline constexpr int NotBalanced = -4;
inline constexpr int IncomeOrExpense = -5;
inline constexpr int RatesMissing = -6;
}  // namespace OpeningStatus

// Refusal codes of a write (the client's result-code texts).
namespace OpeningCode {
inline constexpr int NoSuchAccount = -102;
inline constexpr int BooksOpened = -105;
inline constexpr int ClassAccount = -134;
}  // namespace OpeningCode

// The chart with its opening figures, in id order, with the auxiliary flags and the currency.
TDataPacket OpeningChart(sqlite3* db);

// Stores the figures of a leaf account and brings its class accounts and the kept opening
// balances up to date, in one unit of work.
void WriteAccountOpening(sqlite3* db, const QString& accountId, const TOpeningFigures& figures);

// The refusal the opening would meet now, Done when the books may be opened.
int OpeningRefusal(sqlite3* db);
// Opens the books: sets the kept opening balances and marks the set as opened.
int OpenBooks(sqlite3* db);
// Takes the books back to the opening state while no voucher is posted.
int ReverseOpening(sqlite3* db);
