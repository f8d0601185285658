#pragma once
// The operators' saved book conditions ("我的账簿") and summary option sets ("我的摘要") as the
// condition dialogs use them: each set is a name and twenty condition slots, whose meaning is the
// dialog's own. A dialog applies the set marked as used last when it opens.
#include <QList>
#include <QString>
#include <QStringList>

class TClientDataSet;

inline constexpr int kSavedSetSlots = 20;

struct TSavedBookSet {
    QString BookName;
    bool LastUsed = false;
    QStringList Slots;  // Condition01 … Condition20; texts of absent fields are empty
};

// The sets of the rows from the first: BookName, LastUses ("1" = used last), Condition01 …
QList<TSavedBookSet> ReadSavedBookSets(TClientDataSet& rows);

// The set applied on opening: the last one marked used last, else the first; -1 when none.
int SetToApply(const QList<TSavedBookSet>& sets);

// The first set of that name; null when there is none.
const TSavedBookSet* FindSavedBookSet(const QList<TSavedBookSet>& sets, const QString& name);

// The SELECT of the operator's sets of the module, with every text quoted. Summary dialogs read
// the name and the first slot only.
QString SavedBookSetsSql(const QString& operatorId, const QString& moduleName, bool nameAndFirstSlotOnly);

