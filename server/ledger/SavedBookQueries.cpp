/*
 * Stores and reads the named condition sets of one operator and module in AAAAAHE. Each writer
 * tests its input first, then opens a TUnitOfWork, looks the name up inside it with SetExists, and
 * runs a single statement before Commit. A failed test or look-up comes back as a text, and an
 * empty QString means the write was done. Column lists and placeholders are built from
 * kSavedBookSlots, so reader and writers agree on the slots.
 */
#include "server/ledger/SavedBookQueries.h"

#include "platform/Gbk.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

namespace {

// Counted in GBK, where a Chinese character takes two bytes: 50 bytes hold 25 of them, or 50 ASCII
// letters.
constexpr int kNameBytes = 50;
constexpr int kSlotBytes = 512;

QString SlotColumn(int slot)
{
    // Pads to two digits: slot 3 gives Condition03. Slots count from 1 here, while the condition
    // lists count from 0.
    return QStringLiteral("Condition%1").arg(slot, 2, 10, QLatin1Char('0'));
}

QString SlotColumns()
{
    QStringList columns;
    for (int slot = 1; slot <= kSavedBookSlots; ++slot)
        columns << SlotColumn(slot);
    return columns.join(QStringLiteral(", "));
}

QString EmptyNameRefusal(const TSavedBookOwner& owner)
{
    return owner.Summary ? QStringLiteral("我的摘要名称不能为空！") : QStringLiteral("我的账簿名称不能为空！");
}

// The name as it is stored; a refusal text when it cannot be.
QString NameRefusal(const TSavedBookOwner& owner, const QString& name)
{
    if (name.trimmed().isEmpty())
        return EmptyNameRefusal(owner);
    if (GbkByteLength(name) > kNameBytes)
        return QStringLiteral("名称“%1”超过了%2个字节！").arg(name).arg(kNameBytes);
    return QString();
}

QString SlotRefusal(const QStringList& conditions)
{
    // Entries past the twentieth are not measured because no writer binds them. The text counts
    // from 1, so entry 0 is reported as condition 1.
    for (int slot = 0; slot < conditions.size() && slot < kSavedBookSlots; ++slot)
        if (GbkByteLength(conditions[slot]) > kSlotBytes)
            return QStringLiteral("条件%1超过了%2个字节！").arg(slot + 1).arg(kSlotBytes);
    return QString();
}

QString Slot(const QStringList& conditions, int index)
{
    return index < conditions.size() ? conditions[index] : QString();
}

// Summary is not part of the look-up, so a plain set and a summary set of one operator and module
// cannot share a name.
bool SetExists(sqlite3* db, const TSavedBookOwner& owner, const QString& name)
{
    TStatement exists(db, "SELECT 1 FROM AAAAAHE WHERE PersonID = ? AND ModuleName = ? AND BookName = ?");
    exists.BindAll({owner.OperatorID, owner.ModuleName, name});
    return exists.Step();
}

QString NoSuchSet(const QString& name)
{
    return QStringLiteral("没有找到名为“%1”的记录！").arg(name);
}

}  // namespace

TDataPacket SavedBookSets(sqlite3* db, const TSavedBookOwner& owner)
{
    TStatement sets(db, QStringLiteral("SELECT BookName, LastUses, %1 FROM AAAAAHE"
                                       " WHERE PersonID = ? AND ModuleName = ? ORDER BY rowid")
                            .arg(SlotColumns()));
    sets.BindAll({owner.OperatorID, owner.ModuleName});
    TDataPacket packet;
    // The fields must follow the order of the SELECT, because the rows are filled by column
    // number: 2 + 20 = 22 columns.
    packet.Fields = {{"BookName", TFieldType::ftString, kNameBytes}, {"LastUses", TFieldType::ftString, 1}};
    for (int slot = 1; slot <= kSavedBookSlots; ++slot)
        packet.Fields.append({SlotColumn(slot), TFieldType::ftString, kSlotBytes});
    while (sets.Step()) {
        QVariantList row;
        for (int column = 0; column < sets.ColumnCount(); ++column)
            row << sets.Text(column);
        packet.Rows.append(row);
    }
    return packet;
}

QString AddSavedBookSet(sqlite3* db, const TSavedBookOwner& owner, const QString& name,
                        const QStringList& conditions)
{
    QString refusal = NameRefusal(owner, name);
    if (refusal.isEmpty())
        refusal = SlotRefusal(conditions);
    if (!refusal.isEmpty())
        return refusal;
    // The name is looked up inside the unit, together with the insert that depends on it; a
    // refusal returns without reaching Commit.
    TUnitOfWork unit(db, "add a saved book condition");
    if (SetExists(db, owner, name))
        return QStringLiteral("名称“%1”已经存在，请换一个名称！").arg(name);
    QStringList marks(kSavedBookSlots, QStringLiteral("?"));
    TStatement insert(db, QStringLiteral("INSERT INTO AAAAAHE (PersonID, ModuleName, BookName, LastUses,"
                                         " Summary, %1) VALUES (?, ?, ?, '0', ?, %2)")
                              .arg(SlotColumns(), marks.join(QStringLiteral(", "))));
    // These four values fill the first placeholders and the loop the twenty after them. A short
    // list leaves its remaining slots with an empty text.
    insert.BindAll({owner.OperatorID, owner.ModuleName, name, owner.Summary ? "1" : "0"});
    for (int slot = 0; slot < kSavedBookSlots; ++slot)
        insert.Bind(Slot(conditions, slot));
    insert.Run();
    unit.Commit();
    return QString();
}

QString ReplaceSavedBookSet(sqlite3* db, const TSavedBookOwner& owner, const QString& name,
                            const QStringList& conditions)
{
    QString refusal = name.trimmed().isEmpty() ? EmptyNameRefusal(owner) : SlotRefusal(conditions);
    if (!refusal.isEmpty())
        return refusal;
    QStringList assignments;
    for (int slot = 1; slot <= kSavedBookSlots; ++slot)
        assignments << SlotColumn(slot) + QStringLiteral(" = ?");
    TUnitOfWork unit(db, "replace a saved book condition");
    if (!SetExists(db, owner, name))
        return NoSuchSet(name);
    TStatement update(db, QStringLiteral("UPDATE AAAAAHE SET %1 WHERE PersonID = ? AND ModuleName = ?"
                                         " AND BookName = ?")
                              .arg(assignments.join(QStringLiteral(", "))));
    // The slots are bound first because SET precedes WHERE in the statement. LastUses and Summary
    // are not assigned, so they keep their values.
    for (int slot = 0; slot < kSavedBookSlots; ++slot)
        update.Bind(Slot(conditions, slot));
    update.BindAll({owner.OperatorID, owner.ModuleName, name});
    update.Run();
    unit.Commit();
    return QString();
}

QString MarkSavedBookSetUsed(sqlite3* db, const TSavedBookOwner& owner, const QString& name)
{
    if (name.trimmed().isEmpty())
        return EmptyNameRefusal(owner);
    TUnitOfWork unit(db, "mark the saved book condition used last");
    if (!SetExists(db, owner, name))
        return NoSuchSet(name);
    // One statement rewrites the mark on each set of the operator and module: with sets A, B and
    // C, marking B leaves 0, 1, 0. Without the existence check above, an unknown name would clear
    // every mark.
    TStatement mark(db, "UPDATE AAAAAHE SET LastUses = CASE WHEN BookName = ? THEN '1' ELSE '0' END"
                        " WHERE PersonID = ? AND ModuleName = ?");
    mark.BindAll({name, owner.OperatorID, owner.ModuleName}).Run();
    unit.Commit();
    return QString();
}

QString DeleteSavedBookSet(sqlite3* db, const TSavedBookOwner& owner, const QString& name)
{
    if (name.trimmed().isEmpty())
        return EmptyNameRefusal(owner);
    TUnitOfWork unit(db, "delete a saved book condition");
    if (!SetExists(db, owner, name))
        return NoSuchSet(name);
    TStatement remove(db, "DELETE FROM AAAAAHE WHERE PersonID = ? AND ModuleName = ? AND BookName = ?");
    remove.BindAll({owner.OperatorID, owner.ModuleName, name}).Run();
    unit.Commit();
    return QString();
}
