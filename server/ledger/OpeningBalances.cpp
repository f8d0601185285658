/*
 * Stores opening figures on leaf accounts, carries them up through the class accounts and decides
 * whether the books may be opened. A write first passes RequireOpeningLeaf, which also yields the
 * account's direction and item flags, then updates the leaf and calls RefreshOpeningTotals, which
 * reads back what was just stored. Opening runs the tests of OpeningRefusal before it rebuilds the
 * kept balances and sets the system value INIOVER; reversing clears that value. The account id
 * carries the tree: a level adds five characters, so a parent's id is a prefix of its child's.
 */
#include "server/ledger/OpeningBalances.h"

#include "server/accountset/AccountSet.h"
#include "server/ledger/KeptBalances.h"
#include "server/ledger/LedgerError.h"
#include "server/schema/WriteGuards.h"
#include "server/ledger/Money.h"
#include "server/ledger/OpeningCheck.h"
#include "server/setupdata/AccountPeriods.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QStringList>

namespace {

// ChildSums builds its assignments from this list, so a column left out here would go stale on the
// class accounts when a leaf changes.
const char* kOpeningColumns[] = {"DebitTTL00", "LendTTL00", "Debit00", "Lend00", "DebitLend",
                                 "wDebitTTL00", "wLendTTL00", "wDebit00", "wLend00", "wDebitLend"};

// Passing through whole fen fixes the stored value at two decimals: 12.344 becomes 1234 fen and is
// kept as 12.34.
double Amount(double figure) { return FenToAmount(RoundedFen(figure)); }

// An opening balance in the account's direction kept as its debit or its credit side.
QVariantList OpeningSides(double opening, bool debit)
{
    // A negative opening stays on the account's own side: -500 on a debit account is kept as -500
    // debit and 0 credit, not as 500 credit.
    return debit ? QVariantList{Amount(opening), 0.0} : QVariantList{0.0, Amount(opening)};
}

void StoreLeafFigures(sqlite3* db, const QString& accountId, bool debit, const TOpeningEntry& f)
{
    TStatement update(db, "UPDATE AAAAAGE SET DebitTTL00 = ?, LendTTL00 = ?, Debit00 = ?, Lend00 = ?,"
                          " DebitLend = ?, wDebitTTL00 = ?, wLendTTL00 = ?, wDebit00 = ?, wLend00 = ?,"
                          " wDebitLend = ? WHERE SelfID = ?");
    // The values are bound by position: two opening sides, two movements, profit and loss, the
    // same five in foreign currency, then the id. A bind out of order would put a figure into
    // another column without an error.
    update.BindAll(OpeningSides(f.Opening, debit))
        .Bind(Amount(f.YearDebit)).Bind(Amount(f.YearCredit)).Bind(Amount(f.ProfitAndLoss))
        .BindAll(OpeningSides(f.ForeignOpening, debit))
        .Bind(Amount(f.ForeignYearDebit)).Bind(Amount(f.ForeignYearCredit))
        .Bind(Amount(f.ForeignProfitAndLoss)).Bind(accountId);
    update.Run();
}

// The assignments that make an account's opening figures the sums of its children's.
QString ChildSums()
{
    QString sums;
    // Inside the subquery c is the child and AAAAAGE the row being updated. Without live children
    // the sum is NULL and coalesce makes it 0; round removes the residue of adding doubles.
    for (const char* column : kOpeningColumns)
        sums += QString("%1%2 = (SELECT round(coalesce(sum(c.%2), 0), 2) FROM AAAAAGE c"
                        " WHERE c.ParentID = AAAAAGE.SelfID AND c.deleted = 0)")
                    .arg(sums.isEmpty() ? "" : ", ", column);
    return sums;
}

// Each class account on the path of the account, deepest first, becomes the sum of its children.
void RollUpPath(sqlite3* db, const QString& accountId)
{
    TStatement rollUp(db, "UPDATE AAAAAGE SET " + ChildSums() + " WHERE SelfID = ?");
    // For an id of 15 characters the lengths are 10 and then 5, so the parent is already summed
    // when the grandparent reads it. An id of five characters has no class to update and the loop
    // does not run.
    for (qsizetype length = accountId.size() - 5; length >= 5; length -= 5) {
        rollUp.Bind(accountId.left(length));
        rollUp.Run();
        rollUp.Reset();
    }
}

bool OpeningsBalance(sqlite3* db)
{
    TStatement leaves(db, "SELECT DebitTTL00, LendTTL00 FROM AAAAAGE WHERE NodeSum = 0 AND deleted = 0");
    TFen difference = 0;
    // Summing whole fen makes the exact comparison with 0 valid; in doubles 0.1 + 0.2 - 0.3 is not
    // 0. Class accounts are left out because they would count their leaves again.
    while (leaves.Step())
        difference += RoundedFen(leaves.Real(0)) - RoundedFen(leaves.Real(1));
    return difference == 0;
}

bool ProfitAndLossHasBalance(sqlite3* db)
{
    TStatement balances(db, "SELECT count(*) FROM AAAAAGE WHERE NodeSum = 0 AND deleted = 0"
                            " AND substr(SelfID, 1, 5) IN (?, ?) AND round(DebitTTL00 - LendTTL00, 2) <> 0");
    // The ids are compared with a prefix of five characters, so both roles must name top-level
    // accounts. Leaves are tested one by one: balances that cancel each other out still refuse the
    // opening.
    balances.Bind(SystemAccount(db, "ACCOUNT_ROOT_INCOME_ID")).Bind(SystemAccount(db, "ACCOUNT_ROOT_OUTLAY_ID"));
    balances.Step();
    return balances.Integer(0) > 0;
}

// A foreign-currency account needs a rate of its currency for the period the books open in.
bool RatesMissing(sqlite3* db)
{
    TStatement missing(db, "SELECT count(*) FROM AAAAAGE a WHERE a.NodeSum = 0 AND a.deleted = 0"
                           " AND a.CheckWaiBi = 1 AND NOT EXISTS (SELECT 1 FROM AAAAAGW r"
                           " WHERE r.ForeignID = a.CheckWaiBiID AND r.Period = ? AND r.Rate > 0"
                           " AND r.Year = ?)");
    const int period = ReadSystemValue(db, "period").trimmed().toInt();
    TStatement start(db, "SELECT StartDate FROM AAAAAGH WHERE Period = ?");
    start.Bind(period);
    const int year = start.Step() ? start.Text(0).left(4).toInt() : 0;
    missing.Bind(period).Bind(year);
    missing.Step();
    return missing.Integer(0) > 0;
}

bool AnyVoucherPosted(sqlite3* db)
{
    TStatement posted(db, "SELECT 1 FROM AAAAAHR WHERE trim(AccountE) <> '' LIMIT 1");
    return posted.Step();
}

// Opened, the books record the period they were opened in, which is the ledger's from then on.
void MarkOpened(sqlite3* db, bool opened)
{
    // Reversing leaves OpenPeriod as it was, and the next opening overwrites it. ReverseCloseMonth
    // reads it to refuse reopening a period before the books began.
    WriteSystemValue(db, "INIOVER", opened ? "1" : "0");
    if (opened)
        WriteSystemValue(db, "OpenPeriod", ReadSystemValue(db, "period").trimmed());
}

} // namespace

QString SystemAccount(sqlite3* db, const char* role)
{
    TStatement root(db, "SELECT AccountID FROM AAAAAGF WHERE ProjectID = '00000' AND ProjectNameEn = ?");
    root.Bind(QString::fromLatin1(role));
    return root.Step() ? root.Text(0).trimmed() : QString();
}

TDataPacket OpeningChart(sqlite3* db)
{
    // The currency test belongs in the ON clause; in WHERE it would drop the accounts without a
    // foreign currency. Id order puts a class account before its children.
    TStatement chart(
        db, "SELECT a.SelfID, a.CodeName, a.LongName, a.Direction AS DIRECTION, a.NodeSum, a.NodeIndex,"
            " a.DebitTTL00 AS DEBITTTL00, a.LendTTL00 AS LENDTTL00, a.Debit00 AS DEBIT00,"
            " a.Lend00 AS LEND00, a.DebitLend AS DEBITLEND, a.wDebitTTL00 AS wDEBITTTL00,"
            " a.wLendTTL00 AS wLENDTTL00, a.wDebit00 AS wDEBIT00, a.wLend00 AS wLEND00,"
            " a.wDebitLend AS wDEBITLEND, a.CheckDep AS CHECKDEP, a.CheckBType AS CHECKBTYPE,"
            " a.CheckEType AS CHECKETYPE, a.CheckClient AS CHECKCLIENT, a.CheckMType AS CheckMtype,"
            " a.CheckQty AS CHECKQTY, a.CheckMtypeID, a.CheckWaiBi,"
            " coalesce(f.ShortName, '') AS Waibiname, coalesce(f.Flat, '') AS WaibiFlat"
            " FROM AAAAAGE a LEFT JOIN AAAAAGV f ON f.ForeignId = a.CheckWaiBiID AND a.CheckWaiBi = 1"
            " WHERE a.deleted = 0 AND a.SelfID <> '00000' ORDER BY a.SelfID");
    return chart.Packet();
}

TOpeningAccount RequireOpeningLeaf(sqlite3* db, const QString& accountId)
{
    if (BooksOpened(db))
        throw ELedgerError(OpeningCode::BooksOpened, QStringLiteral("已经开账，不能修改期初数据！"));
    TStatement account(db, "SELECT NodeSum, Direction, CheckDep, CheckBType, CheckEType, CheckClient,"
                           " CheckMType, CheckQty, CheckMtypeID FROM AAAAAGE WHERE SelfID = ? AND deleted = 0");
    account.Bind(accountId);
    if (accountId.isEmpty() || !account.Step())
        throw ELedgerError(OpeningCode::NoSuchAccount,
                           QStringLiteral("科目“%1”不存在，不能录入期初数据！").arg(accountId));
    if (account.Integer(0) > 0)
        throw ELedgerError(OpeningCode::ClassAccount, QStringLiteral("分类科目不能修改期初值，请重新选择科目！"));
    TOpeningAccount kind;
    kind.Debit = account.Text(1).trimmed().toLower() == QLatin1String("d");
    // The flags keep the column order of the query, and CheckItems reads them by position. An
    // account analysed by department and quantity gives "100001".
    for (int column = 2; column <= 7; ++column)
        kind.AuxFlags += account.Integer(column) != 0 ? QLatin1Char('1') : QLatin1Char('0');
    kind.ProjectClass = account.Text(8).trimmed();
    return kind;
}

void RefreshOpeningTotals(sqlite3* db, const QString& accountId)
{
    RollUpPath(db, accountId);
    RebuildOpeningBalances(db);
}

void WriteAccountOpening(sqlite3* db, const QString& accountId, const TOpeningEntry& figures)
{
    TUnitOfWork unit(db, "Writing an opening balance");
    const TOpeningAccount kind = RequireOpeningLeaf(db, accountId);
    // The figures of an account kept by item are the sums of its rows.
    if (kind.ByItem())
        throw ELedgerError(OpeningCode::DatabaseError,
                           QStringLiteral("该科目按辅助核算项目录入期初数据，不能直接修改！"));
    // Taken after the checks and held until the function returns, so it spans the leaf, its class
    // accounts and the kept balances.
    const TLedgerWriting writing(db);
    StoreLeafFigures(db, accountId, kind.Debit, figures);
    RefreshOpeningTotals(db, accountId);
    unit.Commit();
}

int OpeningRefusal(sqlite3* db)
{
    // The first failing test decides the answer, so later problems show up only after the earlier
    // ones are solved.
    if (BooksOpened(db))
        return OpeningStatus::AlreadyOpened;
    if (!OpeningsBalance(db))
        return OpeningStatus::NotBalanced;
    if (ProfitAndLossHasBalance(db))
        return OpeningStatus::IncomeOrExpense;
    if (RatesMissing(db))
        return OpeningStatus::RatesMissing;
    return FixedAssetOpeningRefusal(db);
}

void RollUpOpeningFigures(sqlite3* db)
{
    TStatement depths(db, "SELECT DISTINCT length(SelfID) FROM AAAAAGE WHERE NodeSum > 0 ORDER BY 1 DESC");
    // The lengths are read to the end before the updates begin, so no cursor is open on the table
    // being changed. Accounts of one length never feed each other, which lets one statement update
    // a whole level.
    QList<qint64> lengths;
    while (depths.Step())
        lengths << depths.Integer(0);
    TStatement rollUp(db, "UPDATE AAAAAGE SET " + ChildSums() + " WHERE NodeSum > 0 AND length(SelfID) = ?");
    for (const qint64 length : lengths) {
        rollUp.Bind(length);
        rollUp.Run();
        rollUp.Reset();
    }
}

int OpenBooks(sqlite3* db)
{
    TUnitOfWork unit(db, "Opening the books");
    const int refusal = OpeningRefusal(db);
    // A refusal leaves before the first write and without a commit.
    if (refusal != OpeningStatus::Done)
        return refusal;
    const TLedgerWriting writing(db);
    RebuildOpeningBalances(db);
    MarkOpened(db, true);
    unit.Commit();
    return OpeningStatus::Done;
}

int ReverseOpening(sqlite3* db)
{
    TUnitOfWork unit(db, "Reversing the opening of the books");
    if (AnyVoucherPosted(db))
        return OpeningStatus::PostedVouchers;
    MarkOpened(db, false);
    unit.Commit();
    return OpeningStatus::Done;
}
