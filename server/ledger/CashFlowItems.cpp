/*
 * Maintains the tree of cash-flow items and their monthly opening amounts. The tree is held twice,
 * in codes that grow by two characters per level and in ParentID with the child count NodeSum, and
 * the writers keep both in step. Each writer does its checks inside one unit and commits last, so
 * a refusal stores nothing. An item that carries amounts, allocated or opening, can neither gain a
 * child nor be deleted.
 */
#include "server/ledger/CashFlowItems.h"

#include "platform/Gbk.h"
#include "server/accountset/AccountSet.h"
#include "server/schema/VoucherSideTables.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <QDate>
#include <QRegularExpression>

namespace {

using namespace CashFlowItemStatus;

// Codes are made of pairs, so the longest one that passes has 24 characters, twelve levels.
constexpr int kMaxCodeLength = 25;
// Measured in GBK, where a Chinese character takes two bytes: 30 of them fit, or 60 Latin letters.
constexpr int kMaxNameBytes = 60;

bool ValidCode(const QString& code)
{
    static const QRegularExpression segments(QStringLiteral("^([0-9A-Za-z]{2})+$"));
    return code.size() <= kMaxCodeLength && segments.match(code).hasMatch();
}

// An Id of 0 means that no such item was found.
struct TStoredItem {
    int Id = 0;
    int ParentId = 0;
    int Children = 0;
    QString Code;
};

TStoredItem ItemById(sqlite3* db, int id)
{
    TStatement item(db, "SELECT id, ParentID, trim(CodeName) FROM AAAAAGJ WHERE id = ?");
    item.Bind(id);
    if (!item.Step())
        return {};
    TStoredItem stored{int(item.Integer(0)), int(item.Integer(1)), 0, item.Text(2)};
    // Counted from the rows themselves, so the checks on children do not depend on the kept
    // NodeSum.
    TStatement children(db, "SELECT count(*) FROM AAAAAGJ WHERE ParentID = ?");
    children.Bind(id);
    children.Step();
    stored.Children = int(children.Integer(0));
    return stored;
}

// The item of that code in any case, other than `except`; 0 when none.
int ItemIdOfCode(sqlite3* db, const QString& code, int except = 0)
{
    // SQLite's upper changes ASCII letters only, which is enough for the codes ValidCode admits.
    // Ids start at 1, so the default exception of 0 excludes nothing.
    TStatement item(db, "SELECT id FROM AAAAAGJ WHERE upper(trim(CodeName)) = upper(?) AND id <> ?");
    item.Bind(code).Bind(except);
    return item.Step() ? int(item.Integer(0)) : 0;
}

// The terms are joined by OR, so a caller that adds another condition must put them in brackets.
QString OpeningsNonZero()
{
    QStringList terms;
    for (const char* side : {"D", "L"})
        for (int month = 1; month <= 12; ++month)
            terms << QStringLiteral("coalesce(%1_ttl%2, 0) <> 0").arg(QLatin1String(side)).arg(month, 2, 10, QLatin1Char('0'));
    return terms.join(QStringLiteral(" OR "));
}

bool UsedInBusiness(sqlite3* db, int id)
{
    TStatement allocated(db, QStringLiteral("SELECT 1 FROM [%1] WHERE ItemID = ? LIMIT 1")
                                 .arg(QLatin1String(kCashFlowAllocationTable)));
    allocated.Bind(id);
    if (allocated.Step())
        return true;
    TStatement openings(db, "SELECT 1 FROM AAAAAGJ WHERE id = ? AND (" + OpeningsNonZero() + ")");
    openings.Bind(id);
    return openings.Step();
}

// Counts afresh instead of adding or subtracting one, so it suits both adding and deleting,
// provided it runs after the row has changed. Parent 0 is the top level and has no row to update.
void CountChildren(sqlite3* db, int parentId)
{
    if (parentId == 0)
        return;
    TStatement count(db, "UPDATE AAAAAGJ SET NodeSum = (SELECT count(*) FROM AAAAAGJ c WHERE c.ParentID = ?)"
                         " WHERE id = ?");
    count.Bind(parentId).Bind(parentId).Run();
}

// The parent's id for the code (0 at the top level), or a negative status.
int ParentOf(sqlite3* db, const TCashFlowItemInput& item, int self)
{
    // 010203 belongs under 0102, and a code of two characters gives an empty parent code, the top
    // level. The parent the caller names must agree, apart from case. The cut relies on ValidCode
    // having passed.
    const QString parentCode = item.Code.left(item.Code.size() - 2);
    if (item.ParentCode.trimmed().compare(parentCode, Qt::CaseInsensitive) != 0)
        return NotStored;
    if (parentCode.isEmpty())
        return 0;
    const int parent = ItemIdOfCode(db, parentCode);
    // An item can meet itself here: changing 01 to 0102 makes 01, its own stored code, the parent.
    if (parent == 0 || parent == self)
        return NoParent;
    if (UsedInBusiness(db, parent))
        return ParentUsed;
    return parent;
}

int AddItem(sqlite3* db, const TCashFlowItemInput& item, int parent)
{
    // The first item gets 1. The id of a deleted last item is given out again, which is harmless
    // to allocations because an item with allocation rows cannot be deleted.
    TStatement next(db, "SELECT coalesce(max(id), 0) + 1 FROM AAAAAGJ");
    next.Step();
    const int id = int(next.Integer(0));
    TStatement insert(db, "INSERT INTO AAAAAGJ (id, ParentID, NodeSum, CodeName, ShortName, Direction)"
                          " VALUES (?, ?, 0, ?, ?, ?)");
    insert.Bind(id).Bind(parent).Bind(item.Code).Bind(item.Name).Bind(item.Direction).Run();
    CountChildren(db, parent);
    return id;
}

int ChangeItem(sqlite3* db, const TCashFlowItemInput& item, const TStoredItem& stored, int parent)
{
    // Children keep their codes under the parent's, so a parent keeps its code; nor does an
    // item move under another parent.
    if (parent != stored.ParentId)
        return NoParent;
    // A change of case alone is let through, since parent codes are compared without case. An item
    // without children may take another code under the same parent, such as 0105 for 0101.
    if (stored.Children > 0 && item.Code.compare(stored.Code, Qt::CaseInsensitive) != 0)
        return NotStored;
    TStatement update(db, "UPDATE AAAAAGJ SET CodeName = ?, ShortName = ?, Direction = ? WHERE id = ?");
    update.Bind(item.Code).Bind(item.Name).Bind(item.Direction).Bind(item.Id).Run();
    return Done;
}

}  // namespace

// Returns the new id when an item is added and Done when one is changed. Code and name are trimmed
// before the checks, so what is checked is what is stored.
int WriteCashFlowItem(sqlite3* db, const TCashFlowItemInput& input)
{
    TCashFlowItemInput item = input;
    item.Code = item.Code.trimmed();
    item.Name = item.Name.trimmed();
    if (!ValidCode(item.Code) || item.Name.isEmpty() || GbkByteLength(item.Name) > kMaxNameBytes
        || (item.Direction != "+" && item.Direction != "-"))
        return NotStored;
    TUnitOfWork unit(db, "Writing a cash-flow item");
    TStoredItem stored;
    if (item.Id != 0) {
        stored = ItemById(db, item.Id);
        if (stored.Id == 0)
            return NotStored;
    }
    // The item itself is left out, or saving it with an unchanged code would be refused.
    if (ItemIdOfCode(db, item.Code, item.Id) != 0)
        return CodeTaken;
    const int parent = ParentOf(db, item, item.Id);
    if (parent < 0)
        return parent;
    const int answer = item.Id == 0 ? AddItem(db, item, parent) : ChangeItem(db, item, stored, parent);
    if (answer < 0)
        return answer;
    unit.Commit();
    return item.Id == 0 ? answer : Done;
}

int DeleteCashFlowItem(sqlite3* db, int itemId)
{
    TUnitOfWork unit(db, "Deleting a cash-flow item");
    // Children have to be deleted first; otherwise their ParentID would point to nothing.
    const TStoredItem stored = ItemById(db, itemId);
    if (stored.Id == 0 || stored.Children > 0)
        return Failed;
    if (UsedInBusiness(db, itemId))
        return InUse;
    TStatement remove(db, "DELETE FROM AAAAAGJ WHERE id = ?");
    remove.Bind(itemId).Run();
    CountChildren(db, stored.ParentId);
    unit.Commit();
    return Done;
}

// With INIOVER at 1 the month comes from inidate, so 2024-05-01 gives 5; otherwise OpenPeriod
// gives it. A missing or unreadable value, or a period outside 1 to 12, falls back to 1.
int CashFlowStartMonth(sqlite3* db)
{
    if (ReadSystemValue(db, "INIOVER").trimmed() == "1") {
        const QDate opened = QDate::fromString(ReadSystemValue(db, "inidate").trimmed(), QStringLiteral("yyyy-MM-dd"));
        return opened.isValid() ? opened.month() : 1;
    }
    const int period = ReadSystemValue(db, "OpenPeriod").trimmed().toInt();
    return period >= 1 && period <= 12 ? period : 1;
}

int WriteCashFlowOpening(sqlite3* db, int itemId, int month, TFen debit, TFen credit)
{
    if (month < 1 || month > 12 || debit < 0 || credit < 0)
        return Failed;
    TUnitOfWork unit(db, "Writing a cash-flow item's opening amounts");
    // Openings cover only the months before the start: a start in month 5 accepts 1 to 4, and a
    // start in month 1 accepts none.
    if (month >= CashFlowStartMonth(db) || ItemById(db, itemId).Id == 0)
        return Failed;
    // Month 3 gives 03, as in D_ttl03. The range check above ensures that the suffix names one of
    // the twelve monthly columns.
    const QString suffix = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    TStatement write(db, QStringLiteral("UPDATE AAAAAGJ SET D_ttl%1 = ?, L_ttl%1 = ? WHERE id = ?").arg(suffix));
    // Replaces both sides of the month rather than adding to them. Writing zeros takes an opening
    // away, so it no longer counts as use of the item.
    write.Bind(FenToAmount(debit)).Bind(FenToAmount(credit)).Bind(itemId).Run();
    unit.Commit();
    return Done;
}
