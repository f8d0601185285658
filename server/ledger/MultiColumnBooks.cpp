/*
 * Keeps each operator's book definitions in two tables and sums voucher lines into a book's rows.
 * Column records carry only a book number, so the calls that write them first look up the book's
 * account under the operator, and an empty answer means the book is not theirs. Account ids form a
 * tree by prefix, and the range from an id to the id followed by ':' stands for a subtree
 * throughout. Reading rows goes from the stored columns to one batch of them, then through a
 * single ordered query whose lines are grouped by voucher and added up in fen.
 */
#include "server/ledger/MultiColumnBooks.h"

#include "platform/Gbk.h"
#include "platform/calls/MultiColumnBookCalls.h"
#include "server/ledger/Money.h"
#include "server/ledger/VoucherRows.h"
#include "server/schema/MultiColumnBookTables.h"
#include "server/schema/Schema.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QHash>

#include <algorithm>

using namespace MultiColumnBookCalls;

namespace {

enum class TAccountState { Missing, Deleted, Leaf, Parent };

// An id strictly below another: ids are digits and ':' sorts right after '9'.
const char* kStrictlyBelow = "SelfID > ?1 AND SelfID < ?1 || ':'";

// Sorts an account by its own deleted mark first, then by whether a live account lies at any depth
// below it. A deleted account therefore answers Deleted even when live accounts remain under it.
TAccountState AccountState(sqlite3* db, const QString& accountId)
{
    // The bare column names inside EXISTS belong to the inner AAAAAGE, while the last condition
    // picks the account itself. For 00001 the inner range takes in 0000100002 and 000010000200003,
    // but neither 00001 nor 00002.
    TStatement account(db, QStringLiteral("SELECT deleted, EXISTS (SELECT 1 FROM AAAAAGE WHERE %1"
                                          " AND deleted = 0) FROM AAAAAGE WHERE SelfID = ?1")
                               .arg(QLatin1String(kStrictlyBelow)));
    account.Bind(accountId);
    if (accountId.isEmpty() || !account.Step())
        return TAccountState::Missing;
    if (account.Integer(0) != 0)
        return TAccountState::Deleted;
    return account.Integer(1) != 0 ? TAccountState::Parent : TAccountState::Leaf;
}

// The code a book account must answer: 0 when it may carry a book.
int BookAccountRefusal(sqlite3* db, const QString& accountId)
{
    switch (AccountState(db, accountId)) {
    case TAccountState::Missing:
    case TAccountState::Deleted:
        return kAccountDeleted;
    case TAccountState::Leaf:
        return kAccountNeedsSubAccounts;
    case TAccountState::Parent:
        return 0;
    }
    // Reached only by a value outside the enumeration; the four cases above all return.
    return kRefused;
}

// The limit counts GBK bytes, so a Chinese character uses two of them. Trimming serves only the
// blank test: outer spaces are counted, and the callers store them with the name.
bool IsNameStorable(const QString& name, int bytes)
{
    return !name.trimmed().isEmpty() && GbkByteLength(name) <= bytes;
}

// Does not look at the deleted mark. WriteBook calls it only after BookAccountRefusal has accepted
// the account, so the empty answer for a missing account does not arise there.
QString AccountName(sqlite3* db, const QString& accountId)
{
    TStatement name(db, "SELECT LongName FROM AAAAAGE WHERE SelfID = ?");
    name.Bind(accountId);
    return name.Step() ? name.Text(0) : QString();
}

// The operator's book's account; empty when the operator has no book of that number.
QString BookAccount(sqlite3* db, const QString& operatorId, int book)
{
    TStatement account(db, QStringLiteral("SELECT AccountID FROM [%1] WHERE OrderID = ? AND OperatorID = ?")
                               .arg(QLatin1String(kMultiColumnBookTable)));
    account.Bind(book).Bind(operatorId);
    return account.Step() ? account.Text(0) : QString();
}

// The book itself is left out, so a change that keeps its account is not taken for a duplicate. A
// new book passes 0 and is compared with the operator's existing books.
bool AccountHasOtherBook(sqlite3* db, const QString& operatorId, const QString& accountId, int book)
{
    TStatement other(db, QStringLiteral("SELECT 1 FROM [%1] WHERE OperatorID = ? AND AccountID = ? AND OrderID <> ?")
                             .arg(QLatin1String(kMultiColumnBookTable)));
    other.Bind(operatorId).Bind(accountId).Bind(book);
    return other.Step();
}

// Looks at the book number alone; the callers have already established that the book belongs to
// the operator.
bool ColumnExists(sqlite3* db, int book, int order)
{
    TStatement column(db, QStringLiteral("SELECT 1 FROM [%1] WHERE BookID = ? AND OrderID = ?")
                              .arg(QLatin1String(kMultiColumnBookColumnTable)));
    column.Bind(book).Bind(order);
    return column.Step();
}

// Leaves out the column's own order number so that a change may keep its account. When a column is
// added under a number already in use, this test can miss that row, and ColumnExists catches it
// afterwards.
bool AccountIsColumnElsewhere(sqlite3* db, const TMultiColumnBookColumn& column)
{
    TStatement other(db, QStringLiteral("SELECT 1 FROM [%1] WHERE BookID = ? AND AccountID = ? AND OrderID <> ?")
                             .arg(QLatin1String(kMultiColumnBookColumnTable)));
    other.Bind(column.Book).Bind(column.AccountID).Bind(column.Order);
    return other.Step();
}

// The checks a column must pass before it is written: its book is the operator's, its account
// lies below the book account and is not deleted, its name fits.
int ColumnRefusal(sqlite3* db, const QString& operatorId, const TMultiColumnBookColumn& column)
{
    const QString bookAccount = BookAccount(db, operatorId, column.Book);
    if (bookAccount.isEmpty())
        return kNotThere;
    const TAccountState state = AccountState(db, column.AccountID);
    if (state == TAccountState::Missing || state == TAccountState::Deleted)
        return kAccountDeleted;
    // Strictly below means the same prefix and a longer id: under book account 00001, column
    // 0000100002 passes, while 00001 itself and 0000200001 are refused.
    if (!column.AccountID.startsWith(bookAccount) || column.AccountID.size() <= bookAccount.size())
        return kRefused;
    if (column.Order < 1 || !IsNameStorable(column.Name, kMultiColumnColumnNameBytes))
        return kRefused;
    if (AccountIsColumnElsewhere(db, column))
        return kAlreadyThere;
    return 0;
}

// Shared by the stored and the proposed columns, so both packets have one layout. Rows are
// appended by position and must keep this order.
const QList<TFieldDef> kColumnFields = {{"ORDERID", TFieldType::ftInteger, 0},
                                        {"SelfID", TFieldType::ftString, 50},
                                        {"CodeName", TFieldType::ftString, 50},
                                        {"LongName", TFieldType::ftString, kMultiColumnColumnNameBytes},
                                        {"direction", TFieldType::ftString, 1}};

struct TColumnAccount {
    QString AccountID, CodeName;
    bool Deleted = false;
};

// The book's column accounts by order number, with whether each was deleted since.
QList<TColumnAccount> ColumnAccounts(sqlite3* db, int book)
{
    // An account whose row is gone altogether comes out of the outer join without a deleted mark
    // and is counted as deleted, so MultiColumnBookRows refuses it instead of showing a column of
    // zeros.
    TStatement columns(db, QStringLiteral("SELECT c.AccountID, coalesce(a.CodeName, ''), coalesce(a.deleted, 1)"
                                          " FROM [%1] c LEFT JOIN AAAAAGE a ON a.SelfID = c.AccountID"
                                          " WHERE c.BookID = ? ORDER BY c.OrderID")
                               .arg(QLatin1String(kMultiColumnBookColumnTable)));
    columns.Bind(book);
    QList<TColumnAccount> accounts;
    while (columns.Step())
        accounts.append({columns.Text(0), columns.Text(1), columns.Integer(2) != 0});
    return accounts;
}

// The lines of the book account in the periods, voucher by voucher in the book's order; each
// voucher's lines come with the smallest comment first (a blank comment before none). ?1 book
// account, ?2 ?3 periods, ?4 with unposted, ?5 … ?8 the items (empty for any). The lines lead the
// join: left to itself the planner walks every finished voucher of the set.
QString BookLinesSql()
{
    // For o.ClientID and 6 this yields AND (?6 = '' OR (o.ClientID >= ?6 AND o.ClientID < ?6 ||
    // ':')). An empty parameter switches the filter off, also for lines without an item; a given
    // one takes in the items below it and drops lines where the column is NULL.
    const auto item = [](const char* column, int parameter) {
        return QStringLiteral(" AND (?%2 = '' OR (%1 >= ?%2 AND %1 < ?%2 || ':'))").arg(QLatin1String(column)).arg(parameter);
    };
    // The lower bound includes the book account itself, unlike kStrictlyBelow. Voucher 12 of a
    // type with short name X reads X-0012, and a missing type leaves the part before the dash
    // empty. BillID in the ordering keeps a voucher's lines together even when two vouchers share
    // period, date, type and number, which the grouping in MultiColumnBookRows depends on.
    return QStringLiteral(
               "SELECT h.BillID, h.Date, coalesce(t.vtShortName, '') || '-' || printf('%04d', h.VoucherNo),"
               " h.Summary, o.Comment, o.AccountID, o.DebitTotal, o.LendTotal"
               " FROM AAAAAHO o CROSS JOIN AAAAAHR h ON h.BillID = o.BillID"
               " LEFT JOIN AAAAAHS t ON t.vtid = h.CountType"
               " WHERE o.AccountID >= ?1 AND o.AccountID < ?1 || ':' AND h.Period BETWEEN ?2 AND ?3")
           + QStringLiteral(" AND h.Draft = %1 AND (?4 = 1 OR trim(h.AccountE) <> '')").arg(kDraftFinished)
           + item("o.ProjectID", 5) + item("o.ClientID", 6) + item("o.PersonID", 7) + item("o.ItemsID", 8)
           + QStringLiteral(" ORDER BY h.Period, h.Date, h.CountType, h.VoucherNo, h.BillID,"
                            " o.Comment IS NULL, o.Comment");
}

// Which columns of the batch a line account falls in: the column account itself or one below it,
// compared as the tables compare ids. Worked out once per account.
class TColumnMatcher {
public:
    // Copies the bounds as UTF-8, so the batch need not outlive the matcher. Positions in Bounds
    // are the batch's positions and so also the indexes of TVoucherSums' Debit and Credit.
    explicit TColumnMatcher(const QList<TColumnAccount>& batch)
    {
        for (const TColumnAccount& column : batch)
            Bounds.append({column.AccountID.toUtf8(), column.AccountID.toUtf8() + ':'});
    }

    // An account may fall in several columns: with columns 0000100002 and 000010000200003, a line
    // on the latter answers both. An account in none answers an empty list, which is remembered
    // too. The reference points into the cache, so it must be used before the next call, which may
    // insert.
    const QList<int>& ColumnsOf(const QString& accountId)
    {
        auto found = Known.constFind(accountId);
        if (found != Known.cend())
            return *found;
        const QByteArray id = accountId.toUtf8();
        QList<int> columns;
        for (int k = 0; k < Bounds.size(); ++k)
            if (CompareStoredText(id, Bounds[k].first) >= 0 && CompareStoredText(id, Bounds[k].second) < 0)
                columns.append(k);
        return *Known.insert(accountId, columns);
    }

private:
    // Each pair is a half-open range: the column's id belongs to it, the id followed by ':' does
    // not.
    QList<QPair<QByteArray, QByteArray>> Bounds;
    QHash<QString, QList<int>> Known;
};

// One voucher's row being summed: its header fields and, per column, the debit and credit in fen.
struct TVoucherSums {
    qint64 BillID = 0;
    // Empty until the first line has been read; the reading loop uses that to tell "no voucher
    // yet" from a voucher under way.
    QVector<QVariant> Fixed;
    // Both have one entry per column of the batch and are set back to zero at each new voucher.
    std::vector<TFen> Debit, Credit;
};

// Writes debit then credit for each column, the order in which MultiColumnBookRows declares the
// fields. With an empty batch the row holds only the four fixed values.
void AppendVoucherRow(TDataPacket& rows, const TVoucherSums& voucher)
{
    QVector<QVariant> row = voucher.Fixed;
    row.reserve(row.size() + 2 * int(voucher.Debit.size()));
    for (size_t k = 0; k < voucher.Debit.size(); ++k) {
        row.append(FenToAmount(voucher.Debit[k]));
        row.append(FenToAmount(voucher.Credit[k]));
    }
    rows.Rows.append(std::move(row));
}

// Turns the root id "00000" and blanks into the empty string that BookLinesSql reads as no filter.
// Passed on as it is, "00000" would be taken as a prefix and match only ids beginning with it.
QString ItemFilter(const QString& id)
{
    const QString trimmed = id.trimmed();
    return trimmed == QLatin1String("00000") ? QString() : trimmed;
}

}  // namespace

TDataPacket MultiColumnBookHeaders(sqlite3* db, const QString& operatorId)
{
    // The outer join keeps a book in the list when its account row is missing, with empty code and
    // direction. The name comes from the book, not from the account.
    TStatement headers(db, QStringLiteral("SELECT b.OrderID, b.AccountID, coalesce(a.CodeName, ''), b.LongName,"
                                          " coalesce(a.Direction, '') FROM [%1] b"
                                          " LEFT JOIN AAAAAGE a ON a.SelfID = b.AccountID"
                                          " WHERE b.OperatorID = ? ORDER BY b.OrderID")
                               .arg(QLatin1String(kMultiColumnBookTable)));
    headers.Bind(operatorId);
    TDataPacket packet;
    packet.Fields = {{"ORDERID", TFieldType::ftInteger, 0}, {"SelfID", TFieldType::ftString, 50},
                     {"CodeName", TFieldType::ftString, 50},
                     {"LongName", TFieldType::ftString, kMultiColumnBookNameBytes},
                     {"DIRECTION", TFieldType::ftString, 1}};
    while (headers.Step())
        packet.Rows.append({int(headers.Integer(0)), headers.Text(1), headers.Text(2), headers.Text(3),
                            headers.Text(4)});
    return packet;
}

namespace {

// Book 0 adds a book.
int WriteBook(sqlite3* db, const QString& operatorId, int book, const QString& accountId, const QString& name)
{
    if (const int refusal = BookAccountRefusal(db, accountId))
        return refusal;
    // The length test below applies to the account's name as well, so a blank name is refused when
    // the account's own name is too long for a book.
    const QString stored = name.trimmed().isEmpty() ? AccountName(db, accountId) : name;
    if (GbkByteLength(stored) > kMultiColumnBookNameBytes)
        return kRefused;
    // Ownership and duplicates are checked inside the unit and before the first write, so those
    // refusals return without Commit and with no row changed.
    TUnitOfWork unit(db, book == 0 ? "add a multi-column book" : "change a multi-column book");
    if (book != 0 && BookAccount(db, operatorId, book).isEmpty())
        return kNotThere;
    if (AccountHasOtherBook(db, operatorId, accountId, book))
        return kAccountHasBook;
    if (book == 0) {
        TStatement insert(db, QStringLiteral("INSERT INTO [%1] (OperatorID, AccountID, LongName) VALUES (?, ?, ?)")
                                  .arg(QLatin1String(kMultiColumnBookTable)));
        insert.BindAll({operatorId, accountId, stored}).Run();
        // The insert gives no OrderID; the row id SQLite assigned is the book's number and the
        // answer to the caller. It must be read before anything else is inserted on this
        // connection.
        book = int(sqlite3_last_insert_rowid(db));
    } else {
        // Selecting by OrderID alone is enough here because BookAccount has already tied the
        // number to the operator.
        TStatement update(db, QStringLiteral("UPDATE [%1] SET AccountID = ?, LongName = ? WHERE OrderID = ?")
                                  .arg(QLatin1String(kMultiColumnBookTable)));
        update.BindAll({accountId, stored, book}).Run();
        // Columns that no longer lie below the book's account go with the change.
        TStatement outside(db, QStringLiteral("DELETE FROM [%1] WHERE BookID = ?1 AND NOT"
                                              " (AccountID > ?2 AND AccountID < ?2 || ':')")
                                   .arg(QLatin1String(kMultiColumnBookColumnTable)));
        // Moving a book from 00001 to 0000100002 keeps column 000010000200003, but drops
        // 0000100003 and also 0000100002, which would now be the book account itself. The
        // remaining columns keep their order numbers.
        outside.Bind(book).Bind(accountId).Run();
    }
    unit.Commit();
    return book;
}

}  // namespace

int AddMultiColumnBook(sqlite3* db, const QString& operatorId, const QString& accountId, const QString& name)
{
    return WriteBook(db, operatorId, 0, accountId, name);
}

int ChangeMultiColumnBook(sqlite3* db, const QString& operatorId, int book, const QString& accountId,
                          const QString& name)
{
    // The test for a positive number matters because WriteBook takes 0 as a request to add a book.
    return book > 0 ? WriteBook(db, operatorId, book, accountId, name) : kNotThere;
}

int DeleteMultiColumnBook(sqlite3* db, const QString& operatorId, int book)
{
    TUnitOfWork unit(db, "delete a multi-column book");
    if (BookAccount(db, operatorId, book).isEmpty())
        return kNotThere;
    // The columns go first, while the header they refer to still exists, and both deletions share
    // one Commit.
    TStatement columns(db, QStringLiteral("DELETE FROM [%1] WHERE BookID = ?").arg(QLatin1String(kMultiColumnBookColumnTable)));
    columns.Bind(book).Run();
    TStatement header(db, QStringLiteral("DELETE FROM [%1] WHERE OrderID = ?").arg(QLatin1String(kMultiColumnBookTable)));
    header.Bind(book).Run();
    unit.Commit();
    return 0;
}

TDataPacket MultiColumnBookColumns(sqlite3* db, const QString& operatorId, int book)
{
    TStatement columns(db, QStringLiteral("SELECT c.OrderID, c.AccountID, coalesce(a.CodeName, ''), c.LongName,"
                                          " coalesce(a.Direction, '') FROM [%1] c"
                                          " JOIN [%2] b ON b.OrderID = c.BookID AND b.OperatorID = ?"
                                          " LEFT JOIN AAAAAGE a ON a.SelfID = c.AccountID"
                                          " WHERE c.BookID = ? ORDER BY c.OrderID")
                               .arg(QLatin1String(kMultiColumnBookColumnTable), QLatin1String(kMultiColumnBookTable)));
    // The operator is bound first because the join condition stands before WHERE in the text. That
    // join is also the ownership check: another operator's book gives the fields and no rows, not
    // a refusal.
    columns.Bind(operatorId).Bind(book);
    TDataPacket packet;
    packet.Fields = kColumnFields;
    while (columns.Step())
        packet.Rows.append({int(columns.Integer(0)), columns.Text(1), columns.Text(2), columns.Text(3),
                            columns.Text(4)});
    return packet;
}

int ProposeMultiColumnBookColumns(sqlite3* db, const QString& accountId, TDataPacket& columns)
{
    if (const int refusal = BookAccountRefusal(db, accountId))
        return refusal;
    // Each level adds five characters to an id, so the length test keeps only direct children: for
    // 00001 it takes 0000100002 and leaves out 000010000200001.
    TStatement children(db, QStringLiteral("SELECT SelfID, CodeName, LongName, Direction FROM AAAAAGE"
                                           " WHERE %1 AND length(SelfID) = length(?1) + 5 AND deleted = 0"
                                           " ORDER BY SelfID")
                                .arg(QLatin1String(kStrictlyBelow)));
    children.Bind(accountId);
    // Replaced only once the account is accepted, so a refusal leaves the caller's packet as it
    // was. Nothing is stored; the proposal becomes columns only through AddMultiColumnBookColumn.
    columns = TDataPacket();
    columns.Fields = kColumnFields;
    int order = 0;
    while (children.Step())
        columns.Rows.append({++order, children.Text(0), children.Text(1), children.Text(2), children.Text(3)});
    return 0;
}

int AddMultiColumnBookColumn(sqlite3* db, const QString& operatorId, const TMultiColumnBookColumn& column)
{
    TUnitOfWork unit(db, "add a multi-column book column");
    if (const int refusal = ColumnRefusal(db, operatorId, column))
        return refusal;
    // An order number in use and an account already shown in another column of the book both
    // answer kAlreadyThere.
    if (ColumnExists(db, column.Book, column.Order))
        return kAlreadyThere;
    TStatement insert(db, QStringLiteral("INSERT INTO [%1] (BookID, OrderID, AccountID, LongName) VALUES (?, ?, ?, ?)")
                              .arg(QLatin1String(kMultiColumnBookColumnTable)));
    insert.BindAll({column.Book, column.Order, column.AccountID, column.Name}).Run();
    unit.Commit();
    return 0;
}

int ChangeMultiColumnBookColumn(sqlite3* db, const QString& operatorId, const TMultiColumnBookColumn& column)
{
    // The column is found by its book and order number, which cannot be changed here; only account
    // and name are replaced. An unsuitable account or name is reported before a missing column.
    TUnitOfWork unit(db, "change a multi-column book column");
    if (const int refusal = ColumnRefusal(db, operatorId, column))
        return refusal;
    if (!ColumnExists(db, column.Book, column.Order))
        return kNotThere;
    TStatement update(db, QStringLiteral("UPDATE [%1] SET AccountID = ?, LongName = ? WHERE BookID = ? AND OrderID = ?")
                              .arg(QLatin1String(kMultiColumnBookColumnTable)));
    update.BindAll({column.AccountID, column.Name, column.Book, column.Order}).Run();
    unit.Commit();
    return 0;
}

int RenameMultiColumnBookColumn(sqlite3* db, const QString& operatorId, int book, int order, const QString& name)
{
    if (!IsNameStorable(name, kMultiColumnColumnNameBytes))
        return kRefused;
    TUnitOfWork unit(db, "rename a multi-column book column");
    // The column's account is not examined, so a column can still be renamed after its account was
    // deleted.
    if (BookAccount(db, operatorId, book).isEmpty() || !ColumnExists(db, book, order))
        return kNotThere;
    TStatement update(db, QStringLiteral("UPDATE [%1] SET LongName = ? WHERE BookID = ? AND OrderID = ?")
                              .arg(QLatin1String(kMultiColumnBookColumnTable)));
    update.BindAll({name, book, order}).Run();
    unit.Commit();
    return 0;
}

int DeleteMultiColumnBookColumn(sqlite3* db, const QString& operatorId, int book, int order)
{
    TUnitOfWork unit(db, "delete a multi-column book column");
    if (BookAccount(db, operatorId, book).isEmpty() || !ColumnExists(db, book, order))
        return kNotThere;
    // The other columns are not renumbered, so gaps may remain. Batches are cut by position in the
    // ordered list and are not disturbed by them.
    TStatement remove(db, QStringLiteral("DELETE FROM [%1] WHERE BookID = ? AND OrderID = ?")
                              .arg(QLatin1String(kMultiColumnBookColumnTable)));
    remove.BindAll({book, order}).Run();
    unit.Commit();
    return 0;
}

int MultiColumnBookRows(sqlite3* db, const QString& operatorId, const TMultiColumnRowsRequest& request,
                        TDataPacket& rows)
{
    const QString bookAccount = BookAccount(db, operatorId, request.Book);
    if (bookAccount.isEmpty())
        return kNoRows;
    const QList<TColumnAccount> accounts = ColumnAccounts(db, request.Book);
    // Only a missing or deleted book account is refused. One that has since lost its sub-accounts
    // can still be read, although no new book could be opened on it.
    const TAccountState state = AccountState(db, bookAccount);
    if (state == TAccountState::Missing || state == TAccountState::Deleted)
        return kAccountDeleted;
    // Checks the columns of the whole book, not only the requested batch, so one deleted account
    // refuses every batch alike.
    for (const TColumnAccount& account : accounts)
        if (account.Deleted)
            return kAccountDeleted;
    if (request.Batch < 0 || request.StartPeriod > request.EndPeriod)
        return kRefused;
    // Batch 0 is the first kColumnsPerBatch accounts by order number, batch 1 the next ones. A
    // batch past the end is empty, and its rows then carry only the fixed fields.
    const QList<TColumnAccount> batch = accounts.mid(request.Batch * kColumnsPerBatch, kColumnsPerBatch);

    TStatement select(db, BookLinesSql());
    select.Bind(bookAccount).Bind(request.StartPeriod).Bind(request.EndPeriod).Bind(request.WithUnposted ? 1 : 0);
    // These fill ?5 to ?8, so the order must match BookLinesSql: DepartmentID is compared with
    // o.ProjectID, UnitID with o.ClientID, EmployeeID with o.PersonID and ProjectID with
    // o.ItemsID.
    for (const QString& item : {request.DepartmentID, request.UnitID, request.EmployeeID, request.ProjectID})
        select.Bind(ItemFilter(item));

    // The caller's packet is cleared only after the refusals above. The field pairs that follow
    // come in batch order, the same order as the sums.
    rows = TDataPacket();
    rows.Fields = {{"DATE", TFieldType::ftString, 10}, {"NUMBER", TFieldType::ftString, 20},
                   {"BillID", TFieldType::ftInteger, 0}, {"Comment", TFieldType::ftString, 100}};
    for (const TColumnAccount& account : batch) {
        rows.Fields.append({QStringLiteral("debit") + account.CodeName, TFieldType::ftFloat, 0});
        rows.Fields.append({QStringLiteral("lend") + account.CodeName, TFieldType::ftFloat, 0});
    }
    // One pass over the lines: a voucher's row is its header and the sums of its lines per column;
    // the summary is the header's, or else the voucher's smallest line comment.
    TColumnMatcher matcher(batch);
    TVoucherSums voucher;
    while (select.Step()) {
        const qint64 billId = select.Integer(0);
        // A change of BillID closes the previous row. The test on Fixed is needed for the first
        // line, when BillID is still the initial 0 and says nothing about a voucher.
        if (voucher.Fixed.isEmpty() || billId != voucher.BillID) {
            if (!voucher.Fixed.isEmpty())
                AppendVoucherRow(rows, voucher);
            const QString summary = select.Text(3);
            // Also true for an empty summary. Only ordinary spaces count as blank here, so a
            // summary holding a tab is kept.
            const bool blank = std::all_of(summary.cbegin(), summary.cend(), [](QChar c) { return c == u' '; });
            voucher.BillID = billId;
            // The line comment is taken from the voucher's first line only; the query's ordering
            // has already put the smallest one there.
            voucher.Fixed = {select.Text(1), select.Text(2), int(billId), blank ? select.Text(4) : summary};
            voucher.Debit.assign(batch.size(), 0);
            voucher.Credit.assign(batch.size(), 0);
        }
        // Each line is rounded to fen before it is added, so 0.10 and 0.20 become 10 and 20 and
        // sum to exactly 30, written back as 0.30. A line outside the batch's columns adds
        // nothing, but its voucher still gets a row.
        const TFen debit = RoundedFen(select.Real(6)), credit = RoundedFen(select.Real(7));
        for (int k : matcher.ColumnsOf(select.Text(5))) {
            voucher.Debit[k] += debit;
            voucher.Credit[k] += credit;
        }
    }
    // No further line closes the last voucher, so it is written here. Without any matching line
    // the packet keeps its fields, has no rows, and the answer is still 0.
    if (!voucher.Fixed.isEmpty())
        AppendVoucherRow(rows, voucher);
    return 0;
}
