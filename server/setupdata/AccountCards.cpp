/*
 * Checks and writes the account cards kept in AAAAAGE, where an id spells its place in the tree:
 * the parent's id followed by a segment of five digits. Adding and changing follow the same path
 * inside a unit of work: read the parent, check the code against it and the account set's rules,
 * then write. Each refusal is thrown as EAccountRefusal before the first write, so the caller has
 * to catch it to show its message. The level, the parent's prefix and the next free id all come
 * from the id's length and digits.
 */
#include "server/setupdata/AccountCards.h"

#include "platform/RecordIds.h"
#include "server/accountset/AccountSet.h"
#include "server/setupdata/SetupStore.h"

#include <cmath>

namespace SetupData {

namespace {

// The code length the account set prescribes for an account of the level (1 = first level),
// 0 when the level has none.
int CodeLengthOfLevel(TDatabase& set, int level)
{
    // The lengths add up because a code contains its parent's code: with lengths 4, 2 and 2, a
    // level 3 code has 8 characters. One missing length on the way makes the result 0, and
    // CheckCode then skips the length test.
    int total = 0;
    for (int n = 1; n <= level; ++n) {
        const int length = ReadSystemValue(set.Handle(), QStringLiteral("ATypeIDLength%1").arg(n)).trimmed().toInt();
        if (length <= 0)
            return 0;
        total += length;
    }
    return total;
}

struct TParentRow {
    QString SelfId;
    QString Code;  // empty for the class roots and the virtual root
    double Balances = 0;
};

// The account level of an id: the class roots (5 characters) are level 0.
int LevelOf(const QString& selfId) { return int(selfId.size()) / kIdSegmentLength - 1; }

TParentRow ReadParent(TDatabase& set, const QString& parentId)
{
    // The virtual root is answered without a query; its empty code and zero balance let a new
    // class root pass the tests on the parent.
    if (parentId == kRootParentId)
        return {kRootParentId, QString(), 0};
    // Absolute values are added so that opposite amounts cannot cancel out: 100 and -100 give 200,
    // not 0.
    const QList<QVariantList> rows = Rows(set, QStringLiteral(
        "SELECT SelfID, CodeName, abs(DebitTTL00) + abs(LendTTL00) + abs(DebitTTL) + abs(LendTTL) "
        "FROM AAAAAGE WHERE SelfID = ? AND deleted = 0"), {parentId});
    if (rows.isEmpty())
        throw EAccountRefusal{QStringLiteral("上级科目不存在或已被删除！")};
    const QString selfId = rows[0][0].toString();
    return {selfId, selfId.size() > kIdSegmentLength ? rows[0][1].toString().trimmed() : QString(),
            rows[0][2].toDouble()};
}

// Codes are unique among the live accounts and follow the account set's lengths per level;
// below an account a code begins with the parent's code.
void CheckCode(TDatabase& set, const TAccountFields& f, const TParentRow& parent, int level,
               const QString& ownId)
{
    // Leaving out ownId lets an account keep its code when it is changed. Only the stored code is
    // trimmed here, so f.Code must arrive trimmed or a duplicate goes unnoticed.
    const QVariant other = One(set, QStringLiteral(
        "SELECT SelfID FROM AAAAAGE WHERE deleted = 0 AND trim(CodeName) = ? AND SelfID <> ?"),
        {f.Code, ownId});
    if (!other.isNull())
        throw EAccountRefusal{QStringLiteral("科目编号“%1”已经存在，请重新输入！").arg(f.Code)};
    // Class roots are level 0 and need only a unique code.
    if (level < 1)
        return;
    // With lengths 4 and 2 below parent 1001, the code 100102 passes, 10012 fails on its length
    // and 200102 on its beginning.
    const int length = CodeLengthOfLevel(set, level);
    if (length > 0 && f.Code.size() != length)
        throw EAccountRefusal{QStringLiteral("第%1级科目的编号必须是%2位！").arg(level).arg(length)};
    if (!parent.Code.isEmpty() && !f.Code.startsWith(parent.Code))
        throw EAccountRefusal{QStringLiteral("科目编号必须以上级科目的编号“%1”开头！").arg(parent.Code)};
}

bool HasVoucherLines(TDatabase& set, const QString& selfId)
{
    return !One(set, QStringLiteral("SELECT 1 FROM AAAAAHO WHERE AccountID = ? LIMIT 1"), {selfId}).isNull();
}

// The next free id below the parent.
QString NextChildId(TDatabase& set, const QString& parentId)
{
    // Deleted children count as well, so an id is not given out twice while its row exists. The
    // maximum is taken over text, which agrees with the numeric order because segments are padded
    // with zeros. Below 0000100002, children ending in 00001 and 00003 lead to 000010000200004;
    // the gap stays unfilled.
    const QVariant last = One(set, QStringLiteral(
        "SELECT max(substr(SelfID, ?)) FROM AAAAAGE WHERE ParentID = ? AND length(SelfID) = ?"),
        {parentId == kRootParentId ? 1 : parentId.size() + 1, parentId,
         parentId == kRootParentId ? kIdSegmentLength : parentId.size() + kIdSegmentLength});
    const int next = last.isNull() ? 1 : last.toString().toInt() + 1;
    if (next > 99999)
        throw EAccountRefusal{QStringLiteral("该科目下的明细科目已满，不能再增加！")};
    const QString suffix = QStringLiteral("%1").arg(next, kIdSegmentLength, 10, QLatin1Char('0'));
    return parentId == kRootParentId ? suffix : parentId + suffix;
}

// The opening figures of an account kept by auxiliary item are the sums of its rows; its items
// change only while it has no opening figures at all, so no row outlives its items and no whole
// figure is lost to the first row.
void RefuseItemChangeWithOpening(TDatabase& set, const TAccountFields& f, const QString& selfId)
{
    // A row comes back only when every auxiliary flag and the type id equal the stored ones,
    // meaning the items stay as they are. The type id counts as empty while its flag is off, which
    // is also how it is stored.
    const QVariant same = One(set, QStringLiteral(
        "SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND CheckDep = ? AND CheckBType = ? AND CheckEType = ?"
        " AND CheckClient = ? AND CheckMType = ? AND CheckQty = ? AND trim(CheckMtypeID) = ?"),
        {selfId, int(f.CheckDep != 0), int(f.CheckBtype != 0), int(f.CheckEtype != 0), int(f.CheckClient != 0),
         int(f.CheckMtype != 0), int(f.CheckQty != 0), f.CheckMtype ? f.MtypeId.trimmed() : QString()});
    if (!same.isNull())
        return;
    // Opening data may sit in the account's own totals, in its item rows or as a quantity, and any
    // one of them is enough to refuse.
    const QVariant opening = One(set, QStringLiteral(
        "SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND (DebitTTL00 <> 0 OR LendTTL00 <> 0 OR Debit00 <> 0"
        " OR Lend00 <> 0 OR DebitLend <> 0 OR EXISTS (SELECT 1 FROM OpeningItem WHERE AccountID = ?)"
        " OR EXISTS (SELECT 1 FROM AAAAAGP WHERE AccountID = ? AND Quantity <> 0))"),
        {selfId, selfId, selfId});
    if (!opening.isNull())
        throw EAccountRefusal{QStringLiteral("该科目已经录入了期初数据，不能修改辅助核算项目！\r"
                                             "请先在“期初账务数据”中清除该科目的期初数据。")};
}

}  // namespace

void AddAccount(TDatabase& set, const TAccountFields& f, QString parentId)
{
    if (parentId.isEmpty())
        parentId = kRootParentId;
    TUnitOfWork transaction(set.Handle(), "add the account");
    const TParentRow parent = ReadParent(set, parentId);
    // The small tolerance keeps rounding remainders of floating-point sums from counting as a
    // balance. Class roots are exempt from this test and the next, since accounts are meant to go
    // below them.
    if (parent.SelfId.size() > kIdSegmentLength && std::abs(parent.Balances) > 0.000001)
        throw EAccountRefusal{QStringLiteral("会计科目有期初或当前的余额，不能添加或分类")};
    if (parent.SelfId.size() > kIdSegmentLength && HasVoucherLines(set, parent.SelfId))
        throw EAccountRefusal{QStringLiteral("上级科目已经有凭证，不能增加下级科目！")};
    const QString selfId = NextChildId(set, parent.SelfId);
    CheckCode(set, f, parent, LevelOf(selfId), selfId);
    // NodeSum starts at 0, which marks a record without children, and NodeIndex is the number of
    // id segments: 2 for a ten-character id. The type and CheckWaiBiID values are cleared when
    // their flags are off, so no stale reference is stored.
    Run(set, QStringLiteral(
        "INSERT INTO AAAAAGE (SelfID, ParentID, CodeName, LongName, ShortName, Bopomofo, Memo, "
        "NodeSum, NodeIndex, NodeCount, deleted, Direction, CheckMoneySpare, CheckDep, CheckEType, "
        "CheckClient, CheckBType, CheckQty, QtyUnit, CheckMType, CheckMtypeID, CheckWaiBi, "
        "CheckWaiBiID, CheckJType, ForRetail, Total00) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, 0, 0, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
        {selfId, parent.SelfId, f.Code, f.FullName, f.Name, f.NamePy, f.Memo,
         int(selfId.size()) / kIdSegmentLength, f.Direction, f.CheckCash, f.CheckDep, f.CheckEtype,
         f.CheckClient, f.CheckBtype, f.CheckQty, f.QtyUnit, f.CheckMtype,
         f.CheckMtype ? f.MtypeId : QString(), f.CheckWaiBi, f.CheckWaiBi ? f.CheckWaiBiId : 0,
         f.CheckJtype, f.ForRetail});
    // The parent's counts must grow in the same unit of work as the insert, because the lists tell
    // classes from records by NodeSum.
    Run(set, QStringLiteral("UPDATE AAAAAGE SET NodeSum = NodeSum + 1, NodeCount = NodeCount + 1 WHERE SelfID = ?"),
        {parent.SelfId});
    transaction.Commit();
}

void ChangeAccount(TDatabase& set, const TAccountFields& f, const QString& selfId)
{
    TUnitOfWork transaction(set.Handle(), "change the account");
    const QList<QVariantList> rows =
        Rows(set, QStringLiteral("SELECT ParentID, SYSROW, Direction FROM AAAAAGE WHERE SelfID = ? AND deleted = 0"),
             {selfId});
    // An id of a single segment is a class root and cannot be changed here, even though its row
    // exists.
    if (rows.isEmpty() || selfId.size() <= kIdSegmentLength)
        throw EAccountRefusal{QStringLiteral("科目不存在或已被删除！")};
    const TParentRow parent = ReadParent(set, rows[0][0].toString().trimmed());
    CheckCode(set, f, parent, LevelOf(selfId), selfId);
    // A nonzero SYSROW marks a system account; the direction sent by the card is then dropped
    // without a refusal.
    const QString direction = rows[0][1].toInt() != 0 ? rows[0][2].toString() : f.Direction;
    // This has to run before the update, as it compares the new flags with the stored row.
    RefuseItemChangeWithOpening(set, f, selfId);
    Run(set, QStringLiteral(
        "UPDATE AAAAAGE SET CodeName = ?, LongName = ?, ShortName = ?, Bopomofo = ?, Memo = ?, "
        "Direction = ?, CheckMoneySpare = ?, CheckDep = ?, CheckEType = ?, CheckClient = ?, "
        "CheckBType = ?, CheckQty = ?, QtyUnit = ?, CheckMType = ?, CheckMtypeID = ?, "
        "CheckWaiBi = ?, CheckWaiBiID = ?, CheckJType = ?, ForRetail = ? WHERE SelfID = ?"),
        {f.Code, f.FullName, f.Name, f.NamePy, f.Memo, direction, f.CheckCash, f.CheckDep,
         f.CheckEtype, f.CheckClient, f.CheckBtype, f.CheckQty, f.QtyUnit, f.CheckMtype,
         f.CheckMtype ? f.MtypeId : QString(), f.CheckWaiBi, f.CheckWaiBi ? f.CheckWaiBiId : 0,
         f.CheckJtype, f.ForRetail, selfId});
    transaction.Commit();
}

bool AccountInUse(TDatabase& set, const QString& selfId)
{
    // The trailing % takes in the accounts below, whose ids begin with this one. An empty id would
    // become a bare % and match any line, hence the test in front.
    return !selfId.isEmpty()
           && !One(set, QStringLiteral("SELECT 1 FROM AAAAAHO WHERE AccountID LIKE ? LIMIT 1"),
                   {selfId + QLatin1Char('%')}).isNull();
}

QList<QVariantList> ConfigSwitchRows(TDatabase& set)
{
    return Rows(set, QStringLiteral("SELECT ConID, Stats, ISJINXIAOCUN, RENZHEN, ShortName FROM AAAAAHK ORDER BY ConID"));
}

}  // namespace SetupData
