/*
 * Builds and runs the queries behind the lists, searches and cards of the basic records, such as
 * accounts, business units and employees. KindSourceOf turns a kind letter or table name into a
 * table with an optional condition, and the listing functions put their SQL together around that
 * source. Table and column names go into the SQL text because they cannot be bound, while the
 * functions that run the queries bind ids and search texts. Lists leave out deleted rows, but
 * reading a single record by its id still finds a deleted one.
 */
#include "server/setupdata/BasicInfo.h"

#include "platform/RecordIds.h"
#include "server/storage/Statement.h"

#include <QHash>

namespace {


// isClient: 0 customer and supplier, 1 customer, 2 supplier, 3 other unit, 4 and 5 store units.
const QString kCustomers = QStringLiteral("isClient IN (0, 1, 4, 5)");
// Codes 0, 4 and 5 stand in both conditions, so such a unit is listed among the customers and
// among the suppliers.
const QString kSuppliers = QStringLiteral("isClient IN (0, 2, 4, 5)");
const QString kOtherUnits = QStringLiteral("isClient = 3");

// The true marks the source as units: ListColumns then reads the real prepPrice, and
// BasicInfoCardChildren uses the unit query.
TKindSource UnitSource(const QString& condition) { return {"AAAAABY", condition, true}; }

TDataPacket Select(sqlite3* db, const QString& sql, const QVariantList& binds = {})
{
    TStatement statement(db, sql);
    return statement.BindAll(binds).Packet();
}

QVariant ScalarOf(sqlite3* db, const QString& sql, const QVariantList& binds)
{
    TStatement statement(db, sql);
    return statement.BindAll(binds).Scalar();
}

// Records (no classes) of the source matching `test` (with its binds), under the parent.
TDataPacket MatchingRecords(sqlite3* db, const TKindSource& source, const QString& test,
                            QVariantList binds, const QString& parentId)
{
    // The placeholders of the test come first in the text, so its binds must already be in the
    // list before the parent's pattern is appended below. NodeSum = 0 is what keeps classes out.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE deleted = 0 AND SelfID <> '00000' AND "
                                 "NodeSum = 0 AND %3")
                      .arg(ListColumns(source), source.Table, test);
    if (!source.Condition.isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(source.Condition);
    const QString parent = parentId.trimmed();
    // An empty parent or the virtual root searches the whole table. Any other parent matches by id
    // prefix, so records at every depth below it are found, not just its children.
    if (!parent.isEmpty() && parent != kRootParentId) {
        sql += QStringLiteral(" AND SelfID LIKE ?");
        binds << parent + QLatin1Char('%');
    }
    return Select(db, sql + QStringLiteral(" ORDER BY SelfID"), binds);
}

// "(g.SelfID = ? OR …)" over the cash and bank accounts, with the ids to bind: the level the
// browser's cash-and-bank view starts from (their sub-accounts are listed below each).
QString CashAndBankTest(sqlite3* db, QVariantList& binds)
{
    TStatement accounts(db, "SELECT AccountID FROM AAAAAGF WHERE ProjectID = '00000' AND "
                            "ProjectNameEn IN ('ACCOUNT_CASH_MONEY_ID', 'ACCOUNT_CASH_BANK_ID') "
                            "ORDER BY ProjectNameEn DESC");
    QStringList tests;
    while (accounts.Step()) {
        const QString id = accounts.Text(0).trimmed();
        if (id.isEmpty())
            continue;
        tests << QStringLiteral("g.SelfID = ?");
        binds << id;
    }
    // With no cash or bank account configured, a test that is false for every row keeps the SQL
    // valid and yields an empty list.
    return tests.isEmpty() ? QStringLiteral("0 = 1") : "(" + tests.join(" OR ") + ")";
}

// The parent is either an id or one of the special views, and each branch must leave exactly as
// many binds as its condition has placeholders. That is why only the last branch binds the parent
// itself. An empty parent lists the accounts of all levels at once.
TDataPacket AccountCards(sqlite3* db, const QString& parent)
{
    QVariantList binds;
    QString where = QStringLiteral("g.ParentID = ?");
    if (parent.isEmpty())
        where = QStringLiteral("g.SelfID <> '00000'");
    else if (parent.compare("CASHANDBANK", Qt::CaseInsensitive) == 0)
        where = CashAndBankTest(db, binds);
    else if (parent == "9999399994")
        where = QStringLiteral("g.ParentID IN ('00003', '00004')");
    else
        binds << parent;
    // The left joins keep accounts that have no matching row in the joined tables; their names are
    // then null.
    return Select(db,
                  QStringLiteral("SELECT g.*, m.LongName AS MtypeName, v.ShortName AS WaibiName "
                                 "FROM AAAAAGE g LEFT JOIN AAAAAIJ m ON m.SelfID = g.CheckMtypeID "
                                 "LEFT JOIN AAAAAGV v ON v.ForeignId = g.CheckWaiBiID "
                                 "WHERE g.deleted = 0 AND %1 ORDER BY g.SelfID")
                      .arg(where),
                  binds);
}

// The text ends at WHERE, so each user has to append a condition on e; kUnitCards works the same
// way with u.
const QString kEmployeeCards = QStringLiteral(
    "SELECT e.*, b.LongName AS BranchName FROM AAAAADG e LEFT JOIN AAAAABS b ON b.SelfID = "
    "e.BranchID WHERE ");
const QString kUnitCards = QStringLiteral(
    "SELECT u.*, a.LongName AS AreaName FROM AAAAABY u LEFT JOIN AAAAAAJ a ON a.SelfID = u.AreaID "
    "WHERE ");
// A level of units as the browser lists it: the columns its grid and the unit card read, no more
// (a class may hold thousands of units).
const QString kUnitLevel = QStringLiteral(
    "SELECT u.SelfID, u.ParentID, u.NodeIndex, u.NodeSum, u.IndexID, u.CodeName, u.LongName, "
    "u.ShortName, u.Memo, u.Bopomofo, u.Address, u.Telephone, u.Faxes, u.Linkman, u.Postalcode, "
    "u.TaxNumber, u.BankAcount, a.LongName AS AreaName, u.AreaID, u.isClient, u.prepPrice FROM AAAAABY u "
    "LEFT JOIN AAAAAAJ a ON a.SelfID = u.AreaID WHERE u.deleted = 0 AND u.ParentID = ? ORDER BY u.SelfID");
const QString kAccountTreeColumns = QStringLiteral("SelfID, ParentID, CodeName, LongName, NodeSum");

}  // namespace

// Letters and table names are accepted in any case and with blanks around them. B leaves out the
// other units (isClient 3), whereas F takes the unit table without a condition.
TKindSource KindSourceOf(const QString& name)
{
    const QString upper = name.trimmed().toUpper();
    if (upper == "A" || upper == "AAAAAGE")
        return {"AAAAAGE", "", false};
    if (upper == "B")
        return UnitSource(QStringLiteral("isClient IN (0, 1, 2, 4, 5)"));
    if (upper == "C" || upper == "CLIENT")
        return UnitSource(kCustomers);
    if (upper == "S" || upper == "SUPPLY")
        return UnitSource(kSuppliers);
    if (upper == "F" || upper == "AAAAABY")
        return UnitSource("");
    if (upper == "O" || upper == "R" || upper == "X")
        return UnitSource(kOtherUnits);
    if (upper == "D" || upper == "AAAAABS")
        return {"AAAAABS", "", false};
    if (upper == "E" || upper == "AAAAADG")
        return {"AAAAADG", "", false};
    if (upper == "J" || upper == "AAAAAIK")
        return {"AAAAAIK", "", false};
    if (upper == "M" || upper == "AAAAAIJ")
        return {"AAAAAIJ", "", false};
    if (upper == "Z" || upper == "AAAAAAJ")
        return {"AAAAAAJ", "", false};
    // Unknown names end here too. The empty source has no table to select from, so a caller must
    // check for it before building a query.
    return {};  // warehouses ("K", "Stock") and collect-and-pay items ("T", "ZeroType")
}

// Tables other than the units get a constant 0 as prepPrice, which gives every kind the same
// columns.
QString ListColumns(const TKindSource& source)
{
    return QStringLiteral("SelfID, CodeName, LongName, IndexID, NodeSum, %1 AS prepPrice, ParentID, "
                          "NodeIndex, Bopomofo")
        .arg(source.Units ? QStringLiteral("prepPrice") : QStringLiteral("0"));
}

// Classes pass whatever their isClient is, since the matching units below them could not be
// reached otherwise. The result begins with AND so that it can follow another condition; for
// customers it is " AND (NodeSum > 0 OR isClient IN (0, 1, 4, 5))".
QString KindCondition(const TKindSource& source)
{
    return source.Condition.isEmpty()
               ? QString()
               : QStringLiteral(" AND (NodeSum > 0 OR %1)").arg(source.Condition);
}

// Any number outside 1 to 4 falls back to Memo, so the result is always a fixed column name that
// can be put into SQL text.
QString FilterColumn(int field)
{
    switch (field) {
    case 1: return QStringLiteral("CodeName");
    case 2: return QStringLiteral("LongName");
    case 3: return QStringLiteral("Bopomofo");
    case 4: return QStringLiteral("ShortName");
    default: return QStringLiteral("Memo");
    }
}

// Both parent and extra are pieces of SQL, not values: pass a placeholder or an expression as the
// parent, and an extra condition with its own leading AND. All five pieces are filled in by one
// arg call, so a % inside one of them is not taken for a marker.
QString ChildrenSelect(const TKindSource& source, const QString& parent, const QString& extra)
{
    return QStringLiteral("SELECT %1 FROM %2 WHERE deleted = 0 AND SelfID <> '00000' AND "
                          "ParentID = %3%4%5 ORDER BY SelfID")
        .arg(ListColumns(source), source.Table, parent, KindCondition(source), extra);
}

// The escape character is doubled first; done later, it would double the marks added for the
// others. The text 50%_a! becomes %50!%!_a!!%, which works only in a LIKE that says ESCAPE '!'.
QString ContainsPattern(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('!'), QLatin1String("!!"));
    escaped.replace(QLatin1Char('%'), QLatin1String("!%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("!_"));
    escaped.replace(QLatin1Char('['), QLatin1String("!["));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// These are the nine columns of ListColumns grouped by type, not in its order, so readers should
// find them by name.
TDataPacket EmptyBasicInfoList()
{
    TDataPacket packet;
    for (const char* name : {"SelfID", "CodeName", "LongName", "ParentID", "Bopomofo"})
        packet.Fields.append({QString::fromLatin1(name), TFieldType::ftString, 50});
    for (const char* name : {"IndexID", "NodeSum", "prepPrice", "NodeIndex"})
        packet.Fields.append({QString::fromLatin1(name), TFieldType::ftInteger, 0});
    return packet;
}

TDataPacket BasicInfoChildren(sqlite3* db, const TKindSource& source, const QString& parentId)
{
    return Select(db, ChildrenSelect(source, "?"), {parentId.trimmed()});
}

TDataPacket FindBasicInfoRecords(sqlite3* db, const TKindSource& source, int field, const QString& text,
                          const QString& parentId)
{
    const QString column = FilterColumn(field);
    // A single exact hit wins over the wider search: with codes 101, 1010 and 2101, the text 101
    // returns just the first, while 10 has no exact hit and returns all three. Several exact hits
    // also go on to the wider search, which includes them.
    TDataPacket exact = MatchingRecords(
        db, source, QStringLiteral("lower(trim(%1)) = lower(?)").arg(column), {text}, parentId);
    if (exact.Rows.size() == 1)
        return exact;
    return MatchingRecords(db, source, QStringLiteral("%1 LIKE ? ESCAPE '!'").arg(column),
                           {ContainsPattern(text)}, parentId);
}

TDataPacket BasicInfoCardChildren(sqlite3* db, const QString& kind, const TKindSource& source,
                                  const QString& parentId)
{
    // The kind is compared as it stands, so it must arrive as a trimmed capital letter, unlike in
    // KindSourceOf. The source's condition is not applied here: a level of units shows customers,
    // suppliers and other units together.
    const QString parent = parentId.trimmed();
    if (kind == "A")
        return AccountCards(db, parent);
    if (source.Units)
        return Select(db, kUnitLevel, {parent});
    if (kind == "E")
        return Select(db, kEmployeeCards + "e.deleted = 0 AND e.ParentID = ? ORDER BY e.SelfID", {parent});
    if (kind == "M")
        return Select(db,
                      "SELECT p.*, e.LongName AS EmployeeName FROM AAAAAIJ p LEFT JOIN AAAAADG e ON "
                      "e.SelfID = p.FzRen WHERE p.deleted = 0 AND p.ParentID = ? ORDER BY p.SelfID",
                      {parent});
    return Select(db,
                  QStringLiteral("SELECT * FROM %1 WHERE deleted = 0 AND ParentID = ? ORDER BY SelfID")
                      .arg(source.Table),
                  {parent});
}

TDataPacket BusinessUnitCard(sqlite3* db, const QString& kind, const QString& id)
{
    // Every kind other than E is read from the unit table.
    const QString sql = kind == "E" ? kEmployeeCards + "e.SelfID = ?" : kUnitCards + "u.SelfID = ?";
    return Select(db, sql, {id.trimmed()});
}

// The ids' text collation already ignores ASCII case and trailing blanks, so the key is compared
// through the primary key's index instead of a scan of the whole table.
QVariant BasicInfoText(sqlite3* db, const QString& table, const QString& column, const QString& id)
{
    const QString key = id.trimmed();
    QVariant value = ScalarOf(db, QStringLiteral("SELECT %1 FROM %2 WHERE SelfID = ?").arg(column, table), {key});
    // An employee lookup that gives null is tried again among the operators by PersonID, so the
    // column asked for has to exist in AAAAAHA as well.
    if (value.isNull() && table == "AAAAADG")
        value = ScalarOf(db, QStringLiteral("SELECT %1 FROM AAAAAHA WHERE PersonID = ?").arg(column), {key});
    return value;
}

TDataPacket AccountSubtrees(sqlite3* db, const QStringList& roots)
{
    QStringList tests;
    QVariantList binds;
    // Each root matches itself and everything below it by id prefix. Overlapping roots, such as
    // 00001 and 0000100002, do not repeat rows, because the tests are joined with OR in one query.
    // Blank roots are skipped, and if none remains the list is empty.
    for (const QString& root : roots) {
        const QString id = root.trimmed();
        if (id == kRootParentId) {
            tests << QStringLiteral("1 = 1");
        } else if (!id.isEmpty()) {
            tests << QStringLiteral("SelfID LIKE ?");
            binds << id + QLatin1Char('%');
        }
    }
    if (tests.isEmpty())
        tests << QStringLiteral("0 = 1");
    return Select(db,
                  QStringLiteral("SELECT %1 FROM AAAAAGE WHERE deleted = 0 AND SelfID <> '00000' AND "
                                 "(%2) ORDER BY SelfID")
                      .arg(kAccountTreeColumns, tests.join(QLatin1String(" OR "))),
                  binds);
}

TDataPacket AccountsContaining(sqlite3* db, const QString& text)
{
    // One bound pattern serves all three columns through ?1. The length test in the query leaves
    // out the class roots, whose ids have five characters.
    const QString pattern = ContainsPattern(text);
    return Select(db,
                  QStringLiteral("SELECT %1 FROM AAAAAGE WHERE deleted = 0 AND length(SelfID) > 5 AND "
                                 "(CodeName LIKE ?1 ESCAPE '!' OR LongName LIKE ?1 ESCAPE '!' OR "
                                 "Bopomofo LIKE ?1 ESCAPE '!') ORDER BY SelfID")
                      .arg(kAccountTreeColumns),
                  {pattern});
}

bool BookRecordOfKind(sqlite3* db, const QString& kind, const QString& selfId, TDataPacket& record)
{
    // Customers and suppliers are both business units.
    static const QHash<QString, QString> tables{{"A", "AAAAAGE"}, {"D", "AAAAABS"},
                                                {"E", "AAAAADG"}, {"C", "AAAAABY"},
                                                {"S", "AAAAABY"}, {"M", "AAAAAIJ"}};
    // An unknown kind returns false and leaves the record untouched. True means only that the kind
    // is known: an id without a row still gives true, with no rows in the packet. The id is bound
    // as passed, without trimming.
    const QString table = tables.value(kind.trimmed().toUpper());
    if (table.isEmpty())
        return false;
    TStatement rows(db, QStringLiteral("SELECT * FROM [%1] WHERE SelfID = ?").arg(table));
    record = rows.Bind(selfId).Packet();
    return true;
}
