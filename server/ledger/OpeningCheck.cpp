/*
 * Compares the fixed-asset cards with the ledger's opening balances and can copy the card totals
 * into the ledger. The totals come from FixedAssetOpening in whole fen, and SystemAccount finds
 * the two accounts by role. Ledger balances are taken as debit minus credit, so accumulated
 * depreciation is negative there and its sign is turned before comparing or storing.
 * FixedAssetOpeningRefusal is the last test of OpeningRefusal, while TakeBusinessOpening stores
 * through WriteAccountOpening.
 */
#include "server/ledger/OpeningCheck.h"

#include "server/ledger/LedgerError.h"
#include "server/ledger/Money.h"
#include "server/ledger/OpeningBalances.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

namespace {

// The business figures of the opening cards: live cards entered as opening assets.
struct TFixedAssetOpening {
    bool AnyCard = false;
    TFen Cost = 0, Depreciation = 0;
};

TFixedAssetOpening FixedAssetOpening(sqlite3* db)
{
    // The count is kept apart from the sums because cards worth 0 still have to be compared.
    // Without cards the query still returns one row, with zeros.
    TStatement cards(db, "SELECT count(*), coalesce(sum(OriTotal), 0), coalesce(sum(Hisdep), 0) FROM AAAAAID"
                         " WHERE isStart = 0 AND Deleted = 0");
    cards.Step();
    return {cards.Integer(0) > 0, RoundedFen(cards.Real(1)), RoundedFen(cards.Real(2))};
}

// The ledger's opening of an account as debit side minus credit side.
TFen LedgerDebitBalance(sqlite3* db, const QString& accountId)
{
    TStatement account(db, "SELECT DebitTTL00, LendTTL00 FROM AAAAAGE WHERE SelfID = ?");
    account.Bind(accountId);
    // An account that is not found counts as 0, so cards with a value then disagree with it.
    if (!account.Step())
        return 0;
    return RoundedFen(account.Real(0)) - RoundedFen(account.Real(1));
}

TFen LedgerYear(sqlite3* db, const QString& accountId, const char* column)
{
    TStatement account(db, QString("SELECT %1 FROM AAAAAGE WHERE SelfID = ?").arg(column));
    account.Bind(accountId);
    return account.Step() ? RoundedFen(account.Real(0)) : 0;
}

}  // namespace

TDataPacket OpeningBusinessComparison(sqlite3* db)
{
    const TFixedAssetOpening business = FixedAssetOpening(db);
    TStatement rows(db, "SELECT SelfID, LongName, Direction AS DIRECTION, DebitTTL00 AS DEBITTTL00,"
                        " LendTTL00 AS LENDTTL00,"
                        " CASE WHEN SelfID = ? THEN ? ELSE 0 END AS SWDEBITTTL,"
                        " CASE WHEN SelfID = ? THEN ? ELSE 0 END AS SWLENDTTL"
                        " FROM AAAAAGE WHERE deleted = 0 AND SelfID <> '00000' ORDER BY SelfID");
    // The parameters go in pairs, account id and then amount: cost fills the debit column,
    // depreciation the credit column.
    rows.Bind(SystemAccount(db, "ACCOUNT_FIX_VALUE_ID")).Bind(FenToAmount(business.Cost));
    rows.Bind(SystemAccount(db, "FixDep")).Bind(FenToAmount(business.Depreciation));
    return rows.Packet();
}

void TakeBusinessOpening(sqlite3* db, const QString& accountId)
{
    TUnitOfWork unit(db, "Taking the business opening figures");
    const bool cost = accountId == SystemAccount(db, "ACCOUNT_FIX_VALUE_ID");
    if (!cost && accountId != SystemAccount(db, "FixDep"))
        throw ELedgerError(OpeningCode::NoSuchAccount,
                           QStringLiteral("只能提取固定资产和累计折旧科目的期初业务数据！"));
    const TOpeningAccount account = RequireOpeningLeaf(db, accountId);
    if (account.ByItem())
        throw ELedgerError(OpeningCode::ClassNotPulled,
                           QStringLiteral("科目进行了辅助核算，不能直接提取业务数据！"));
    const TFixedAssetOpening business = FixedAssetOpening(db);
    // The business figure is a debit balance for the cost and a credit one for depreciation.
    const TFen debitBalance = cost ? business.Cost : -business.Depreciation;
    TOpeningEntry figures;
    // Depreciation of 300 is a debit balance of -300; on a credit account the sign turns again and
    // the opening is 300.
    figures.Opening = FenToAmount(account.Debit ? debitBalance : -debitBalance);
    // The store overwrites the movements too, so they are read back first; left at their default
    // they would become 0.
    figures.YearDebit = FenToAmount(LedgerYear(db, accountId, "Debit00"));
    figures.YearCredit = FenToAmount(LedgerYear(db, accountId, "Lend00"));
    WriteAccountOpening(db, accountId, figures);
    unit.Commit();
}

int FixedAssetOpeningRefusal(sqlite3* db)
{
    const TFixedAssetOpening business = FixedAssetOpening(db);
    if (!business.AnyCard)
        return 0;
    // Cost is tested first, so its code is returned when both accounts differ.
    if (LedgerDebitBalance(db, SystemAccount(db, "ACCOUNT_FIX_VALUE_ID")) != business.Cost)
        return OpeningStatus::FixedAssetCostDiffers;
    if (-LedgerDebitBalance(db, SystemAccount(db, "FixDep")) != business.Depreciation)
        return OpeningStatus::DepreciationDiffers;
    return 0;
}
