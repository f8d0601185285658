// The fixed-asset basic items: categories, modes of addition and decrease, and use states, kept
// in one table and told apart by the kind in its mode column.
#include "server/ledger/FixedAssets.h"

#include "platform/Gbk.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/schema/WriteGuards.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

namespace {

using namespace AssetCode;

// Keeps the asset basic items by checking each item against the rules of its kind and then writing
// it inside one unit of work. The kind table ties a client letter to a mode number and a right:
// listing and adding start from the letter, while changing and deleting read the mode from the
// stored row. Adding and changing pass through the same two checks, CheckedItem and then
// RequireUniqueName, before anything is written. Deleting asks instead whether a card or a
// decrease still refers to the item.
struct TKindInfo {
    QChar Letter;
    int Mode;      // the table's mode column: 2 for the modes, as the decrease editor reads it
    int Right;     // the menu command's module
    const char* Caption;
};

const TKindInfo kKinds[] = {
    {u'C', 1, 166, "固定资产类别"},
    {u'A', 2, 167, "固定资产增减方式"},
    {u'U', 3, 168, "固定资产使用状况"},
};

// Letters match in either case, so 'c' and 'C' both find the first row. An unknown letter gives
// null, which RequireKind turns into a refusal.
const TKindInfo* KindOf(QChar letter)
{
    for (const TKindInfo& kind : kKinds)
        if (kind.Letter == letter.toUpper())
            return &kind;
    return nullptr;
}

// Serves rows already stored: a mode outside 1 to 3 is refused here, so no change or deletion goes
// on without a known right to check.
const TKindInfo& KindOfMode(int mode)
{
    for (const TKindInfo& kind : kKinds)
        if (kind.Mode == mode)
            return kind;
    throw ELedgerError(Failed, QStringLiteral("固定资产基础资料的类型 %1 不正确！").arg(mode));
}

const TKindInfo& RequireKind(QChar letter)
{
    const TKindInfo* kind = KindOf(letter);
    if (!kind)
        throw ELedgerError(Failed, QStringLiteral("固定资产基础资料的类型“%1”不正确！").arg(letter));
    return *kind;
}

// An account qualifies only when it exists, is not marked deleted and has a NodeSum of 0, meaning
// nothing hangs below it.
bool IsLiveLeafAccount(sqlite3* db, const QString& accountId)
{
    TStatement select(db, "SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND deleted = 0 AND NodeSum = 0");
    select.Bind(accountId);
    return select.Step();
}

// The name, kind flag and account an item of the kind may be stored with.
TAssetItem CheckedItem(sqlite3* db, const TKindInfo& kind, const TAssetItem& item)
{
    // Starts from an empty item and copies over only what the kind may hold, so callers must store
    // this result and not their input.
    TAssetItem checked;
    checked.Name = item.Name.trimmed();
    if (checked.Name.isEmpty())
        throw ELedgerError(Failed, QStringLiteral("名称不能为空！"));
    // The limit counts GBK bytes, not characters: 25 Chinese characters at two bytes each make
    // exactly 50 and pass, a 26th is refused.
    if (GbkByteLength(checked.Name) > 50)
        throw ELedgerError(Failed, QStringLiteral("名称“%1”超过50个字节！").arg(checked.Name));
    // A category is stored with 0 whatever was sent. For the other kinds any nonzero flag becomes
    // 1, so 7 is stored as 1.
    checked.NType = kind.Letter == u'C' ? 0 : (item.NType == 0 ? 0 : 1);
    // Only an addition mode needs an account. For the others the function returns before copying
    // it, so an account sent with a decrease mode is dropped without an error.
    const bool additionMode = kind.Letter == u'A' && checked.NType == 0;
    if (!additionMode)
        return checked;
    checked.AccountID = item.AccountID.trimmed();
    if (checked.AccountID.isEmpty())
        throw ELedgerError(Failed, QStringLiteral("增减对应科目不能为空！"));
    if (!IsLiveLeafAccount(db, checked.AccountID))
        throw ELedgerError(Failed, QStringLiteral("增减对应科目 %1 不存在、已经删除或不是明细科目！")
                                       .arg(checked.AccountID));
    return checked;
}

// Names are compared trimmed and through lower() within one mode, so a category and a use state
// may share a name. The row exceptId is left out: a change passes its own id to keep its name, an
// addition passes 0.
void RequireUniqueName(sqlite3* db, const TKindInfo& kind, const QString& name, int exceptId)
{
    TStatement same(db, "SELECT 1 FROM AAAAAIA WHERE mode = ? AND lower(trim(LongName)) = lower(?)"
                        " AND IndexID <> ?");
    same.Bind(kind.Mode).Bind(name).Bind(exceptId);
    if (same.Step())
        throw ELedgerError(Duplicate, QStringLiteral("有相同名称的数据存在,请修改！"));
}

// A missing account is stored as NULL rather than empty text; ItemList turns it back into an empty
// string.
QVariant AccountOrNull(const TAssetItem& item)
{
    return item.AccountID.isEmpty() ? QVariant() : QVariant(item.AccountID);
}

}  // namespace

TFixedAssets::TFixedAssets(TLedger& ledger) : Ledger(ledger), Db(ledger.Database()) {}

void TFixedAssets::RequireRight(int module, const QString& what, int code) const
{
    if (!Ledger.Operator().HasRight(module))
        throw ELedgerError(code, QStringLiteral("您没有%1的权限！").arg(what));
}

// The left join keeps items that have no account. An unknown kind is refused rather than answered
// with an empty list.
TDataPacket TFixedAssets::ItemList(QChar kind) const
{
    TStatement rows(Db, "SELECT i.IndexID, i.LongName, i.ntype, coalesce(a.LongName, '') AS AccountNAME,"
                        " coalesce(i.AccountID, '') AS AccountID FROM AAAAAIA i"
                        " LEFT JOIN AAAAAGE a ON a.SelfID = i.AccountID"
                        " WHERE i.mode = ? ORDER BY i.IndexID");
    rows.Bind(RequireKind(kind).Mode);
    return rows.Packet();
}

int TFixedAssets::AddItem(QChar letter, const TAssetItem& item)
{
    const TKindInfo& kind = RequireKind(letter);
    RequireRight(kind.Right, QString::fromUtf8(kind.Caption));
    TUnitOfWork unit(Db, "Adding an asset basic item");
    const TAssetItem checked = CheckedItem(Db, kind, item);
    RequireUniqueName(Db, kind, checked.Name, 0);
    // Created after the last check, so a refused item never gets as far as the writing guard.
    const TLedgerWriting writing(Db);
    TStatement insert(Db, "INSERT INTO AAAAAIA (LongName, ntype, AccountID, mode) VALUES (?, ?, ?, ?)");
    insert.Bind(checked.Name).Bind(checked.NType).Bind(AccountOrNull(checked)).Bind(kind.Mode);
    insert.Run();
    // Must be read before anything else is inserted on this connection, or it would return another
    // row's id.
    const int indexId = int(sqlite3_last_insert_rowid(Db));
    unit.Commit();
    return indexId;
}

void TFixedAssets::ChangeItem(int indexId, const TAssetItem& item)
{
    TUnitOfWork unit(Db, "Changing an asset basic item");
    TStatement stored(Db, "SELECT mode FROM AAAAAIA WHERE IndexID = ?");
    stored.Bind(indexId);
    if (!stored.Step())
        throw ELedgerError(Failed, QStringLiteral("固定资产基础资料 %1 不存在，可能已经被删除！").arg(indexId));
    // The kind comes from the stored row and the update leaves the mode column alone, so a change
    // can't turn a category into a use state, and the right checked is that of the real kind.
    const TKindInfo& kind = KindOfMode(int(stored.Integer(0)));
    RequireRight(kind.Right, QString::fromUtf8(kind.Caption));
    const TAssetItem checked = CheckedItem(Db, kind, item);
    RequireUniqueName(Db, kind, checked.Name, indexId);
    const TLedgerWriting writing(Db);
    TStatement update(Db, "UPDATE AAAAAIA SET LongName = ?, ntype = ?, AccountID = ? WHERE IndexID = ?");
    update.Bind(checked.Name).Bind(checked.NType).Bind(AccountOrNull(checked)).Bind(indexId);
    update.Run();
    unit.Commit();
}

void TFixedAssets::DeleteItem(int indexId)
{
    TUnitOfWork unit(Db, "Deleting an asset basic item");
    TStatement stored(Db, "SELECT mode FROM AAAAAIA WHERE IndexID = ?");
    stored.Bind(indexId);
    if (!stored.Step())
        throw ELedgerError(Failed, QStringLiteral("固定资产基础资料 %1 不存在，可能已经被删除！").arg(indexId));
    const TKindInfo& kind = KindOfMode(int(stored.Integer(0)));
    RequireRight(kind.Right, QString::fromUtf8(kind.Caption));
    // The three kinds share one IndexID sequence, so one id is looked for in all the columns that
    // can hold it. Cards are not filtered by Deleted: a decreased card still blocks the deletion
    // of its category.
    TStatement used(Db, "SELECT 1 FROM AAAAAID WHERE FixTypeID = ?1 OR Addminus = ?1 OR StateID = ?1"
                        " UNION ALL SELECT 1 FROM AAAAAIB WHERE AddminusID = ?1 LIMIT 1");
    used.Bind(indexId);
    if (used.Step())
        throw ELedgerError(InUse, QStringLiteral("固定资产已经使用此信息不能被删除！"));
    const TLedgerWriting writing(Db);
    TStatement remove(Db, "DELETE FROM AAAAAIA WHERE IndexID = ?");
    remove.Bind(indexId);
    remove.Run();
    unit.Commit();
}
