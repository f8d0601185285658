/*
 * Reads saved condition sets from a data set into plain structs, chooses or finds one among them,
 * and builds the query that selects them.
 */
#include "books/core/SavedBookSets.h"

#include "platform/ClientDataSet.h"
#include "platform/QuotedStr.h"

namespace {

QString SlotField(int slot)
{
    // Pads the slot to two digits: 1 gives Condition01 and 20 gives Condition20.
    return QStringLiteral("Condition%1").arg(slot, 2, 10, QLatin1Char('0'));
}

QString FieldText(TClientDataSet& rows, const QString& name)
{
    const TField* field = rows.FindField(name);
    return field ? field->AsString() : QString();
}

}  // namespace

QList<TSavedBookSet> ReadSavedBookSets(TClientDataSet& rows)
{
    QList<TSavedBookSet> sets;
    if (!rows.Active())
        return sets;
    // Moves the data set's own cursor and leaves it at the end.
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TSavedBookSet set;
        set.BookName = FieldText(rows, QStringLiteral("BookName"));
        set.LastUsed = FieldText(rows, QStringLiteral("LastUses")).trimmed() == QLatin1String("1");
        for (int slot = 1; slot <= kSavedSetSlots; ++slot)
            set.Slots << FieldText(rows, SlotField(slot));
        sets << set;
    }
    return sets;
}

int SetToApply(const QList<TSavedBookSet>& sets)
{
    if (sets.isEmpty())
        return -1;
    int chosen = 0;
    // Starts at 1 because index 0 is already the fallback; a later mark replaces an earlier one.
    for (int index = 1; index < sets.size(); ++index)
        if (sets[index].LastUsed)
            chosen = index;
    return chosen;
}

// The result points into the caller's list, so it must not be used after that list changes or is
// gone.
const TSavedBookSet* FindSavedBookSet(const QList<TSavedBookSet>& sets, const QString& name)
{
    for (const TSavedBookSet& set : sets)
        if (set.BookName == name)
            return &set;
    return nullptr;
}

QString SavedBookSetsSql(const QString& operatorId, const QString& moduleName, bool nameAndFirstSlotOnly)
{
    // One arg call fills all three places at once, so a "%1" inside a quoted text is not replaced
    // in turn.
    return QStringLiteral("SELECT %1 FROM AAAAAHE WHERE PersonID = %2 AND ModuleName = %3")
        .arg(nameAndFirstSlotOnly ? QStringLiteral("BookName, Condition01") : QStringLiteral("*"),
             QuotedStr(operatorId), QuotedStr(moduleName));
}

