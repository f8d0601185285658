/*
 * Reads a voucher's lines from the database and answers the first broken rule as a code with a
 * Chinese message; nothing is written. FirstLineProblem walks the lines in BillSerial order,
 * checks the account and the sides of each and adds up the totals, then judges the voucher as a
 * whole. Only when all that holds does it call FirstMissingItem, which walks the lines again for
 * auxiliary items and quantities. MovesCash is a separate yes-or-no question on the same lines.
 */
#include "server/ledger/VoucherChecks.h"

#include "server/storage/Statement.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/Money.h"
#include "server/ledger/VoucherRows.h"
#include "server/accountset/AccountSet.h"

#include <QSet>

namespace {

using namespace LedgerCode;

constexpr int kAccountUnusable = -134;  // the client's "科目已经删除或分类"
// Shared by three problems: amounts on both sides of one line, no amount at all, and a voucher
// with nothing on one side.
constexpr int kBothSides = -161;
constexpr int kBothSidesSwitch = 31;

// In the order of the account's flags CheckDep, CheckClient, CheckBType, CheckEType, CheckMType,
// CheckJType and of the line's columns ProjectID, ClientID, ClientID, PersonID, ItemsID, SettleID.
struct TRequiredItem {
    int Code;
    const char* Caption;
};

// The position of an entry picks its columns in FirstMissingItem: entry i reads the flag in column
// 2 + i and the value in column 9 + i. Entry 3, for example, pairs CheckEType (5) with PersonID
// (12), so the entries and the query must be reordered together.
const TRequiredItem kRequiredItems[] = {
    {DepartmentMissing, "部门"}, {CustomerMissing, "客户"}, {SupplierMissing, "供应商"},
    {EmployeeMissing, "职员"},   {Failed, "项目"},          {SettlementMissing, "结算方式"},
};

constexpr int kStockAndSalesAccountsSwitch = 42;

// The stock-goods, sales-income and sales-cost accounts, unless the switch lets vouchers use them
// or the books work with the inventory product, which writes those accounts itself.
QSet<QString> AccountsKeptFromVouchers(sqlite3* db)
{
    QSet<QString> accounts;
    if (IsSwitchOn(db, kStockAndSalesAccountsSwitch) || ReadSystemValue(db, "JXCAndCW").trimmed() == "1")
        return accounts;
    // The ids are trimmed because FirstLineProblem looks up a trimmed account id. A role with an
    // empty account matches no line, since lines without an account are refused before the lookup.
    TStatement roles(db, "SELECT trim(AccountID) FROM AAAAAGF WHERE ProjectID = '00000' AND ProjectNameEn IN"
                         " ('ACCOUNT_STOCK_GOODS_ID', 'ACCOUNT_SELL_INCOME_ID', 'ACCOUNT_SELL_COST_ID')");
    while (roles.Step())
        accounts.insert(roles.Text(0));
    return accounts;
}

QString LineText(int line, const QString& reason)
{
    // The reason goes in last, so a percent sign inside an account code is not taken for a place
    // marker.
    return QStringLiteral("第 %1 行：%2").arg(line).arg(reason);
}

} // namespace

std::optional<TLineProblem> FirstMissingItem(sqlite3* db, qint64 billId)
{
    // ClientID is read twice because the customer flag and the supplier flag are both met by that
    // one column. The row number follows the same BillSerial order as the count in
    // FirstLineProblem.
    TStatement lines(db, "SELECT row_number() OVER (ORDER BY o.BillSerial), a.CodeName, a.CheckDep,"
                           " a.CheckClient, a.CheckBType, a.CheckEType, a.CheckMType, a.CheckJType,"
                           " a.CheckQty, trim(o.ProjectID), trim(o.ClientID), trim(o.ClientID),"
                           " trim(o.PersonID), trim(o.ItemsID), trim(o.SettleID), o.Quantity"
                           " FROM AAAAAHO o LEFT JOIN AAAAAGE a ON a.SelfID = o.AccountID"
                           " WHERE o.BillID = ? ORDER BY o.BillSerial");
    lines.Bind(billId);
    while (lines.Step()) {
        const int line = int(lines.Integer(0));
        const QString account = lines.Text(1);
        for (int i = 0; i < int(std::size(kRequiredItems)); ++i) {
            if (lines.Integer(2 + i) != 0 && lines.Text(9 + i).isEmpty())
                return TLineProblem{kRequiredItems[i].Code,
                                    LineText(line, QStringLiteral("科目 %1 要求录入%2")
                                                       .arg(account, QString::fromUtf8(kRequiredItems[i].Caption)))};
        }
        // Reached only when the line has all its required items, so a line lacking both reports
        // the item first.
        if (lines.Integer(8) != 0 && lines.Real(15) == 0)
            return TLineProblem{QuantityMissing,
                                LineText(line, QStringLiteral("科目 %1 要求录入数量").arg(account))};
    }
    return std::nullopt;
}

std::optional<TLineProblem> FirstLineProblem(sqlite3* db, qint64 billId)
{
    // The outer join keeps a line whose account has no record; its SelfID then reads as NULL and
    // the line is refused. An inner join would drop the line and its amounts unnoticed.
    TStatement lines(db, "SELECT o.AccountID, a.SelfID, a.NodeSum, a.deleted, o.DebitTotal,"
                           " o.LendTotal, a.CodeName"
                           " FROM AAAAAHO o LEFT JOIN AAAAAGE a ON a.SelfID = o.AccountID"
                           " WHERE o.BillID = ? ORDER BY o.BillSerial");
    lines.Bind(billId);
    const QSet<QString> keptFromVouchers = AccountsKeptFromVouchers(db);
    int line = 0;
    TFen debit = 0;
    TFen credit = 0;
    bool anyAmount = false;
    while (lines.Step()) {
        ++line;
        const QString account = lines.Text(0).trimmed();
        if (account.isEmpty() || lines.IsNull(1) || lines.Integer(3) != 0)
            return TLineProblem{kAccountUnusable,
                                LineText(line, QStringLiteral("科目“%1”不存在或已删除").arg(account))};
        if (lines.Integer(2) != 0)
            return TLineProblem{kAccountUnusable,
                                LineText(line, QStringLiteral("科目 %1 是类科目，只能使用明细科目")
                                                   .arg(lines.Text(6)))};
        if (keptFromVouchers.contains(account))
            return TLineProblem{kAccountUnusable,
                                LineText(line, QStringLiteral("科目 %1 按系统配置不能在凭证中使用").arg(lines.Text(6)))};
        // Rounding comes before adding, so the totals are compared in fen: debits of 0.10 and 0.20
        // against a credit of 0.30 give 10 + 20 = 30. An amount that rounds to 0 counts as none.
        const TFen lineDebit = RoundedFen(lines.Real(4));
        const TFen lineCredit = RoundedFen(lines.Real(5));
        if (lineDebit != 0 && lineCredit != 0)
            return TLineProblem{kBothSides, LineText(line, QStringLiteral("借方和贷方不能同时有金额"))};
        debit += lineDebit;
        credit += lineCredit;
        // Kept apart from the totals because amounts can cancel out: debits of 100 and -100 add up
        // to 0, yet the voucher has amounts.
        anyAmount = anyAmount || lineDebit != 0 || lineCredit != 0;
    }
    if (line == 0)
        return TLineProblem{Failed, QStringLiteral("没有分录")};
    if (!anyAmount)
        return TLineProblem{kBothSides, QStringLiteral("没有金额")};
    if (debit != credit)
        return TLineProblem{NotBalanced, QStringLiteral("借方合计 %1 与贷方合计 %2 不等")
                                             .arg(FenText(debit), FenText(credit))};
    // Lines that cancel out on one side balance at zero; the switch asks for amounts on both.
    if ((debit == 0 || credit == 0) && IsSwitchOn(db, kBothSidesSwitch))
        return TLineProblem{kBothSides, QStringLiteral("借贷方必须都要有金额")};
    return FirstMissingItem(db, billId);
}

bool MovesCash(sqlite3* db, qint64 billId)
{
    // An account belongs to a role when its id begins with the role's id: role 00001 takes in
    // 00001 itself and 0000100002. The test for an empty role id is needed because a prefix of
    // length 0 would match every line.
    TStatement select(db, "SELECT 1 FROM AAAAAHO o JOIN AAAAAGF r ON r.ProjectID = '00000'"
                            " AND r.ProjectNameEn IN ('ACCOUNT_CASH_MONEY_ID', 'ACCOUNT_CASH_BANK_ID')"
                            " AND trim(r.AccountID) <> ''"
                            " AND substr(o.AccountID, 1, length(trim(r.AccountID))) = trim(r.AccountID)"
                            " WHERE o.BillID = ? LIMIT 1");
    select.Bind(billId);
    return select.Step();
}
