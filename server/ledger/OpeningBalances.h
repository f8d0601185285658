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
struct TOpeningEntry {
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
inline constexpr int FixedAssetCostDiffers = -103;
inline constexpr int DepreciationDiffers = -104;
}  // namespace OpeningStatus

// Refusal codes of a write (the client's result-code texts).
namespace OpeningCode {
inline constexpr int DatabaseError = -101;
inline constexpr int NoSuchAccount = -102;
inline constexpr int BooksOpened = -105;
inline constexpr int ClassAccount = -134;
inline constexpr int ClassNotPulled = -177;
}  // namespace OpeningCode

// A leaf account that may take opening figures now.
struct TOpeningAccount {
    bool Debit = true;
    // Department, supplier, employee, customer, project and quantity: "1" analysed, "0" not.
    QString AuxFlags;
    // The project class whose projects the account uses.
    QString ProjectClass;

    bool ByItem() const { return AuxFlags != QLatin1String("000000"); }
};

// The account's kind, refused with an ELedgerError (message in the text) while the books are
// opened, when there is no such account or when it is a class account.
TOpeningAccount RequireOpeningLeaf(sqlite3* db, const QString& accountId);

// After a leaf's figures changed: every class account on its path becomes the sum of its
// children and the kept opening balances follow. The caller holds the unit and the ledger write.
void RefreshOpeningTotals(sqlite3* db, const QString& accountId);

// The account of a system role (AAAAAGF), empty when none is assigned.
QString SystemAccount(sqlite3* db, const char* role);

// The chart with its opening figures, in id order, with the auxiliary flags and the currency.
TDataPacket OpeningChart(sqlite3* db);

// Stores the figures of a leaf account kept as a whole (not by auxiliary item) and brings its class accounts and the kept opening
// balances up to date, in one unit of work.
void WriteAccountOpening(sqlite3* db, const QString& accountId, const TOpeningEntry& figures);

// Makes every class account's opening figures the sums of its children's, deepest first.
void RollUpOpeningFigures(sqlite3* db);

// The refusal the opening would meet now, Done when the books may be opened.
int OpeningRefusal(sqlite3* db);
// Opens the books: sets the kept opening balances and marks the set as opened.
int OpenBooks(sqlite3* db);
// Takes the books back to the opening state while no voucher is posted.
int ReverseOpening(sqlite3* db);
