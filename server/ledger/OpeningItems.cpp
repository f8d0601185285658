/*
 * Maintains the opening rows of accounts analysed by item and derives the account's own figures
 * from them. WriteOpeningItem runs in one unit of work: it checks the account and the row, writes
 * the row, sums the rows into the account and then lets RefreshOpeningTotals update what lies
 * above. The parts are tied together by position: kKinds, the row's Items and the account's
 * AuxFlags share one order, as do kFigureColumns and the row's Figures.
 */
#include "server/ledger/OpeningItems.h"

#include "server/ledger/LedgerError.h"
#include "server/schema/WriteGuards.h"
#include "server/ledger/Money.h"
#include "server/ledger/OpeningBalances.h"
#include "server/schema/OpeningColumns.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

namespace {

struct TItemKind {
    const char* Column;  // the row's id column
    const char* Table;   // the basic records it names
    const char* Name;    // as the messages call it
};

// Swapping two entries would check an id against the wrong table and store it in the wrong column.
// Suppliers and customers share one table and differ only in the row's column.
const TItemKind kKinds[kOpeningItemKinds] = {
    {"BranchID", "AAAAABS", "部门"},
    {"ClientID", "AAAAABY", "供应商"},
    {"PersonID", "AAAAADG", "职员"},
    {"client2id", "AAAAABY", "客户"},
    {"ItemsID", "AAAAAIJ", "项目"},
};
constexpr int kProject = 4;
// This is a position in AuxFlags, one past the five item kinds; Items has no element there.
constexpr int kQuantityFlag = 5;

const char* kFigureColumns[] = {"DebitTTL00", "LendTTL00", "Debit00", "Lend00", "DebitLend",
                                "wDebitTTL00", "wLendTTL00", "wDebit00", "wLend00", "wDebitLend"};

QString Table() { return QString::fromLatin1(kOpeningItemTable); }

// The table name is spliced in because SQL cannot bind identifiers; it comes from kKinds, while
// the id is bound.
void RequireItem(sqlite3* db, const TItemKind& kind, const QString& id)
{
    TStatement record(db, QString("SELECT NodeSum FROM %1 WHERE SelfID = ? AND deleted = 0").arg(kind.Table));
    record.Bind(id);
    if (!record.Step())
        Refuse(OpeningCode::NoSuchAccount,
               QStringLiteral("所选的%1“%2”不存在或已经删除，请重新选择！").arg(kind.Name, id));
    if (record.Integer(0) > 0)
        Refuse(OpeningCode::ClassAccount,
               QStringLiteral("所选的%1“%2”是分类，请选择明细%1！").arg(kind.Name, id));
}

// Each item the account analyses is given and names a live record; no other item is given.
void CheckItems(sqlite3* db, const TOpeningAccount& account, const TOpeningItemRow& row)
{
    for (int k = 0; k < kOpeningItemKinds; ++k) {
        const TItemKind& kind = kKinds[k];
        // With the flags "100010" the row must give a department and a project and leave the other
        // three items empty.
        const bool analysed = account.AuxFlags[k] == QLatin1Char('1');
        const QString& id = row.Items[k];
        if (!analysed && !id.isEmpty())
            Refuse(OpeningCode::DatabaseError,
                   QStringLiteral("该科目没有%1的辅助核算，不能录入%1的期初数据！").arg(kind.Name));
        if (analysed && id.isEmpty())
            Refuse(OpeningCode::DatabaseError,
                   QStringLiteral("该科目有%1的辅助核算，%1不能为空值，请您重新输入！").arg(kind.Name));
        if (analysed)
            RequireItem(db, kind, id);
    }
    const QString& project = row.Items[kProject];
    // Membership is a prefix test: class "00001" admits project "0000100002". An account without a
    // project class admits projects of any class.
    if (!project.isEmpty() && !account.ProjectClass.isEmpty() && !project.startsWith(account.ProjectClass))
        Refuse(OpeningCode::DatabaseError, QStringLiteral("所选的项目不属于该科目核算的项目类别，请重新选择！"));
    // The rule runs one way: an account kept by quantity may still have a row with quantity 0.
    if (account.AuxFlags[kQuantityFlag] != QLatin1Char('1') && row.Quantity != 0)
        Refuse(OpeningCode::DatabaseError, QStringLiteral("该科目没有数量核算，不能录入期初数量！"));
}

// One row per combination of items.
void RefuseDuplicate(sqlite3* db, const TOpeningItemRow& row)
{
    // The row's own id is excluded, otherwise an update that keeps its items would be refused as
    // its own duplicate.
    QString sql = "SELECT 1 FROM " + Table() + " WHERE AccountID = ? AND hstypeid <> ?";
    for (const TItemKind& kind : kKinds)
        sql += QString(" AND %1 = ?").arg(kind.Column);
    TStatement same(db, sql);
    same.Bind(row.AccountID).Bind(row.Id);
    for (const QString& id : row.Items)
        same.Bind(id);
    if (same.Step())
        Refuse(OpeningCode::DatabaseError,
               QStringLiteral("该辅助核算项目的期初数据已经存在，请修改原有的数据！"));
}

void RequireRow(sqlite3* db, const TOpeningItemRow& row)
{
    // The account must match as well as the id, because UpdateRow and DeleteRow go by hstypeid
    // alone and could otherwise reach a row of another account.
    TStatement existing(db, "SELECT 1 FROM " + Table() + " WHERE hstypeid = ? AND AccountID = ?");
    existing.Bind(row.Id).Bind(row.AccountID);
    if (!existing.Step())
        Refuse(OpeningCode::NoSuchAccount, QStringLiteral("该行期初数据不存在，可能已被删除，请重新查询！"));
}

// BindRow supplies the values in exactly this order, for inserts and updates alike, so the two
// must change together.
QString AssignedColumns()
{
    QString columns = "AccountID";
    for (const TItemKind& kind : kKinds)
        columns += QString(", %1").arg(kind.Column);
    columns += ", Quantity";
    for (const char* figure : kFigureColumns)
        columns += QString(", %1").arg(figure);
    return columns;
}

void BindRow(TStatement& statement, const TOpeningItemRow& row)
{
    statement.Bind(row.AccountID);
    for (const QString& id : row.Items)
        statement.Bind(id);
    statement.Bind(row.Quantity);
    // Figures are rounded to whole fen; the quantity above is stored as given.
    for (double figure : row.Figures)
        statement.Bind(FenToAmount(RoundedFen(figure)));
}

qint64 InsertRow(sqlite3* db, const TOpeningItemRow& row)
{
    // The first placeholder is the account; the repeated ones cover five items, the quantity and
    // ten figures, 17 in all.
    TStatement insert(db, "INSERT INTO " + Table() + " (" + AssignedColumns() + ") VALUES (?"
                              + QString(", ?").repeated(kOpeningItemKinds + 1 + 10) + ")");
    BindRow(insert, row);
    insert.Run();
    // Read at once, since SumRowsIntoAccount later inserts into another table on the same
    // connection and would change the value.
    return sqlite3_last_insert_rowid(db);
}

void UpdateRow(sqlite3* db, const TOpeningItemRow& row)
{
    QString assignments;
    // The split relies on AssignedColumns joining its names with a comma and one space.
    for (const QString& column : AssignedColumns().split(", "))
        assignments += (assignments.isEmpty() ? "" : ", ") + column + " = ?";
    TStatement update(db, "UPDATE " + Table() + " SET " + assignments + " WHERE hstypeid = ?");
    BindRow(update, row);
    update.Bind(row.Id);
    update.Run();
}

void DeleteRow(sqlite3* db, const TOpeningItemRow& row)
{
    TStatement remove(db, "DELETE FROM " + Table() + " WHERE hstypeid = ?");
    remove.Bind(row.Id);
    remove.Run();
}

// The account's figures and opening quantity become the sums of its rows.
void SumRowsIntoAccount(sqlite3* db, const QString& accountId)
{
    QString sums;
    for (const char* column : kFigureColumns)
        sums += QString("%1%2 = (SELECT round(coalesce(sum(r.%2), 0), 2) FROM %3 r WHERE r.AccountID = ?)")
                    .arg(sums.isEmpty() ? "" : ", ", column, Table());
    TStatement account(db, "UPDATE AAAAAGE SET " + sums + " WHERE SelfID = ?");
    // Each of the ten subqueries has its own placeholder for the account, and the WHERE clause
    // takes the eleventh. After the last row is deleted the sums are 0, not NULL.
    for (int i = 0; i < 10; ++i)
        account.Bind(accountId);
    account.Bind(accountId);
    account.Run();

    // Deleting first means a total of 0 leaves no quantity row behind. With no rows the sum is
    // NULL, the HAVING test fails and nothing is inserted.
    TStatement clear(db, "DELETE FROM AAAAAGP WHERE AccountID = ?");
    clear.Bind(accountId);
    clear.Run();
    TStatement quantity(db, "INSERT INTO AAAAAGP (AccountID, Quantity) SELECT ?, sum(Quantity) FROM "
                                + Table() + " WHERE AccountID = ? HAVING sum(Quantity) <> 0");
    quantity.Bind(accountId).Bind(accountId);
    quantity.Run();
}

}  // namespace

TDataPacket OpeningItemRows(sqlite3* db, const QString& accountId)
{
    // The left joins keep a row whose item is empty or whose record is gone, with an empty name.
    // AAAAABY is joined twice, once for the supplier and once for the customer.
    TStatement rows(
        db, "SELECT r.hstypeid, r.AccountID, r.BranchID, r.ClientID, r.PersonID, r.client2id, r.ItemsID,"
            " coalesce(d.LongName, '') AS dtypename, coalesce(b.LongName, '') AS btypename,"
            " coalesce(e.LongName, '') AS etypename, coalesce(c.LongName, '') AS clientname,"
            " coalesce(m.LongName, '') AS mtypename, a.Direction AS direction, r.Quantity,"
            " r.DebitTTL00 AS DEBITTTL00, r.LendTTL00 AS LENDTTL00, r.Debit00 AS DEBIT00,"
            " r.Lend00 AS LEND00, r.DebitLend AS DEBITLEND, r.wDebitTTL00 AS wDEBITTTL00,"
            " r.wLendTTL00 AS wLENDTTL00, r.wDebit00 AS wDEBIT00, r.wLend00 AS wLEND00,"
            " r.wDebitLend AS wDEBITLEND"
            " FROM " + Table() + " r JOIN AAAAAGE a ON a.SelfID = r.AccountID"
            " LEFT JOIN AAAAABS d ON d.SelfID = r.BranchID AND r.BranchID <> ''"
            " LEFT JOIN AAAAABY b ON b.SelfID = r.ClientID AND r.ClientID <> ''"
            " LEFT JOIN AAAAADG e ON e.SelfID = r.PersonID AND r.PersonID <> ''"
            " LEFT JOIN AAAAABY c ON c.SelfID = r.client2id AND r.client2id <> ''"
            " LEFT JOIN AAAAAIJ m ON m.SelfID = r.ItemsID AND r.ItemsID <> ''"
            " WHERE r.AccountID = ? ORDER BY r.hstypeid");
    rows.Bind(accountId);
    return rows.Packet();
}

qint64 WriteOpeningItem(sqlite3* db, TOpeningItemWrite write, const TOpeningItemRow& row)
{
    TUnitOfWork unit(db, "Writing an opening row by item");
    const TOpeningAccount account = RequireOpeningLeaf(db, row.AccountID);
    if (!account.ByItem())
        Refuse(OpeningCode::DatabaseError,
               QStringLiteral("该科目没有辅助核算，请直接录入科目的期初数据！"));
    if (write != TOpeningItemWrite::Insert)
        RequireRow(db, row);
    // A delete skips these checks, so a row can still be removed after one of its items has been
    // deleted from the basic records.
    if (write != TOpeningItemWrite::Delete) {
        CheckItems(db, account, row);
        RefuseDuplicate(db, row);
    }
    const TLedgerWriting writing(db);
    qint64 id = row.Id;
    if (write == TOpeningItemWrite::Insert)
        id = InsertRow(db, row);
    else if (write == TOpeningItemWrite::Update)
        UpdateRow(db, row);
    else
        DeleteRow(db, row);
    // The account must be summed before the refresh, because the class accounts add up the figures
    // stored on their children.
    SumRowsIntoAccount(db, row.AccountID);
    RefreshOpeningTotals(db, row.AccountID);
    unit.Commit();
    return id;
}
