/*
 * Builds the summary text of a book row in two phases: ItemColumns and CustomItemJoin give a query
 * its extra cells, then Compose reads those cells by position, row after row. Whether custom items
 * take part is settled once, in the constructor, so the column list, the join, the cell count and
 * Compose agree. Names and unit kinds are remembered as rows ask for them, so a record changed
 * after its first lookup keeps its old text for the life of the object.
 */
#include "server/ledger/BookSummaries.h"

#include "platform/calls/BookCalls.h"
#include "server/storage/Statement.h"

#include <QVariant>

using BookCalls::TSummaryItem;

namespace {

// The line keeps its department in ProjectID and its project in ItemsID.
enum TItemColumn { kDepartment, kEmployee, kUnit, kProject, kSettlement, kTicketNo, kDate, kFirstCustom };
// The enumerators are cell positions in the order ItemColumns lists them. The assertion catches a
// changed count, not two swapped columns.
static_assert(TBookSummaries::kLineItemColumns == kFirstCustom);
constexpr int kLineItemColumns = kFirstCustom;
// Indexed by the first five enumerators, so one number picks the cell, the table and the cache in
// Names.
const char* const kNameTables[] = {"AAAAABS", "AAAAADG", "AAAAABY", "AAAAAIJ", "AAAAAIK"};
// Custom items 11 to 14 are numbers: 0 means none.
constexpr int kFirstNumberItem = 11, kLastNumberItem = 14;

// The kinds overlap: 0, 4 and 5 pass both tests, 1 only this one and 2 only the supplier's. The -1
// of a unit without a record passes neither.
bool IsCustomer(int kind)
{
    return kind == 0 || kind == 1 || kind == 4 || kind == 5;
}

bool IsSupplier(int kind)
{
    return kind == 0 || kind == 2 || kind == 4 || kind == 5;
}

bool AnyCustomItemOn(const QString& options)
{
    for (int item = 1; item <= BookCalls::kSummaryCustomItems; ++item)
        if (BookCalls::IsSummaryCustomItemOn(options, item))
            return true;
    return false;
}

// Whether the account or one of its sub-accounts keeps any custom item.
bool KeepsCustomItems(sqlite3* db, const QString& accountId)
{
    // The colon sorts just after the digit 9, so for 00002 the range holds 00002 and 0000200001
    // but not 00003.
    TStatement keeps(db, "SELECT 1 FROM AAAAAGE WHERE SelfID >= ?1 AND SelfID < ?1 || ':'"
                         " AND instr(CustomItemSelect, '1') > 0 LIMIT 1");
    keeps.Bind(accountId);
    return keeps.Step();
}

QString CustomText(const QVariant& value, int item)
{
    if (value.isNull())
        return QString();
    // Fifteen significant digits without trailing zeros: 12.50 shows as 12.5.
    if (item >= kFirstNumberItem && item <= kLastNumberItem)
        return value.toDouble() == 0 ? QString() : QString::number(value.toDouble(), 'g', 15);
    return value.toString().trimmed();
}

}  // namespace

TBookSummaries::TBookSummaries(sqlite3* db, const QString& options, const QString& accountId)
    : Db(db), Options(options),
      WithCustomItems(AnyCustomItemOn(options) && KeepsCustomItems(db, accountId))
{
}

TBookSummaries::~TBookSummaries() = default;

QString TBookSummaries::ItemColumns() const
{
    QString columns = QStringLiteral(", o.ProjectID, o.PersonID, o.ClientID, o.ItemsID, o.SettleID, o.JBillNo, o.JDate");
    // Takes all custom columns, not just those switched on, so that an item's cell follows from
    // its number alone.
    for (int item = 1; WithCustomItems && item <= BookCalls::kSummaryCustomItems; ++item)
        columns += QStringLiteral(", c.CustomItem%1").arg(item);
    return columns;
}

QString TBookSummaries::CustomItemJoin() const
{
    // A left join, because a line without a custom item row must still appear in the book; its
    // custom cells are then null and add nothing.
    return WithCustomItems ? QStringLiteral(" LEFT JOIN AAAAAHM c ON c.BillSerial = o.BillSerial") : QString();
}

int TBookSummaries::ItemColumnCount() const
{
    return kLineItemColumns + (WithCustomItems ? BookCalls::kSummaryCustomItems : 0);
}

QString TBookSummaries::NameOf(int table, const QString& id)
{
    const QString key = id.trimmed();
    if (key.isEmpty())
        return QString();
    auto found = Names[table].constFind(key);
    if (found != Names[table].constEnd())
        return *found;
    TStatement name(Db, QStringLiteral("SELECT LongName FROM %1 WHERE SelfID = ?").arg(kNameTables[table]));
    name.Bind(key);
    const QString text = name.Step() ? name.Text(0).trimmed() : QString();
    // An empty text is kept too, so a missing record is not queried again for the next line.
    Names[table].insert(key, text);
    return text;
}

bool TBookSummaries::IsUnitShown(const QString& unitId)
{
    const QString key = unitId.trimmed();
    auto found = UnitKinds.constFind(key);
    if (found == UnitKinds.constEnd()) {
        TStatement kind(Db, "SELECT isClient FROM AAAAABY WHERE SelfID = ?");
        kind.Bind(key);
        found = UnitKinds.insert(key, kind.Step() ? int(kind.Integer(0)) : -1);
    }
    return (BookCalls::IsSummaryOptionOn(Options, TSummaryItem::Customer) && IsCustomer(*found))
           || (BookCalls::IsSummaryOptionOn(Options, TSummaryItem::Supplier) && IsSupplier(*found));
}

QString TBookSummaries::Compose(const QString& summary, const QVariant* items)
{
    // The summary and the items' texts, the empty ones left out, one blank between them.
    QString text = summary;
    // The blank goes in only between two texts: "Rent" with "Sales" and "0012" gives "Rent Sales
    // 0012", and an empty summary leaves no blank in front.
    const auto add = [&text](const QString& part) {
        if (part.isEmpty())
            return;
        if (!text.isEmpty())
            text += u' ';
        text += part;
    };
    const auto name = [&](TSummaryItem option, int column) {
        if (BookCalls::IsSummaryOptionOn(Options, option))
            add(NameOf(column, items[column].toString()));
    };
    name(TSummaryItem::Department, kDepartment);
    name(TSummaryItem::Employee, kEmployee);
    // The unit answers to two options, and its kind decides which of them applies. A unit that is
    // both customer and supplier is still named once.
    if (!items[kUnit].toString().trimmed().isEmpty() && IsUnitShown(items[kUnit].toString()))
        add(NameOf(kUnit, items[kUnit].toString()));
    name(TSummaryItem::Project, kProject);
    name(TSummaryItem::Settlement, kSettlement);
    if (BookCalls::IsSummaryOptionOn(Options, TSummaryItem::TicketNo))
        add(items[kTicketNo].toString().trimmed());
    if (BookCalls::IsSummaryOptionOn(Options, TSummaryItem::Date))
        add(items[kDate].toString().trimmed());
    // Item 1 lies in cell 7 and item 11 in cell 17. Without custom items the row ends at cell 6,
    // so the flag also keeps the loop from reading past it.
    for (int item = 1; WithCustomItems && item <= BookCalls::kSummaryCustomItems; ++item)
        if (BookCalls::IsSummaryCustomItemOn(Options, item))
            add(CustomText(items[kFirstCustom + item - 1], item));
    return text;
}
