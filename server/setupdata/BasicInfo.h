#pragma once
// The server's reads of the basic-information records (accounts, business units, departments,
// employees, projects, areas): where each kind lives, the selector lists, finds, card rows and
// record names. Every query binds its values; the list builders of the client's own SQL text
// (its filter and condition methods) share the column lists and kind conditions kept here.

#include "platform/DataPacket.h"

#include <QString>
#include <QStringList>
#include <QVariant>

struct sqlite3;

// Where one kind's records live, and which of the table's rows belong to the kind.
struct TKindSource {
    QString Table;      // empty: the kind's records are not kept by this server
    QString Condition;  // extra condition on the rows (class rows always pass)
    bool Units = false;
};

// A kind letter ("A", "C", "E", …) or a data name ("AAAAAGE", "Client", …) to its table.
TKindSource KindSourceOf(const QString& name);

// The columns every selector list delivers.
QString ListColumns(const TKindSource& source);
// " AND (NodeSum > 0 OR <condition>)", empty for a kind that takes every row of its table.
QString KindCondition(const TKindSource& source);
// The column a filter text of field number n (1 code, 2 name, 3 pinyin, 4 short name, 5 memo)
// is compared with.
QString FilterColumn(int field);
// The SELECT of the children of one parent in id order: the parent is `parent` (a "?" or a
// quoted literal), `extra` adds conditions.
QString ChildrenSelect(const TKindSource& source, const QString& parent, const QString& extra = {});
// The LIKE pattern that finds the text anywhere, with "!" as its escape: the text's own
// wildcards match themselves. Used with " ESCAPE '!'".
QString ContainsPattern(const QString& text);

// The columns of a list with no rows, so that the client's dataset still opens.
TDataPacket EmptyBasicInfoList();

// The children of a parent (trimmed) of one kind.
TDataPacket BasicInfoChildren(sqlite3* db, const TKindSource& source, const QString& parentId);
// Records (no classes) of the kind under the caller's parent whose column of field n equals the
// text without regard to case; when not exactly one does, those whose column contains it.
TDataPacket FindBasicInfoRecords(sqlite3* db, const TKindSource& source, int field, const QString& text,
                                 const QString& parentId);
// The children with every card field ("A" accounts with their project and currency names, units
// with their area, employees with their department, projects with their manager). For accounts
// an empty parent lists the whole chart, "CASHANDBANK" the cash and bank accounts themselves,
// "9999399994" the first-level accounts under the income and outlay roots.
TDataPacket BasicInfoCardChildren(sqlite3* db, const QString& kind, const TKindSource& source,
                                  const QString& parentId);
// One business unit's (kind "E": employee's) row with its card fields.
TDataPacket BusinessUnitCard(sqlite3* db, const QString& kind, const QString& id);
// The code ("CodeName") or full name ("LongName") of a record, found by its SelfID without regard
// to case; operators count as employees. A null variant when there is no such record.
QVariant BasicInfoText(sqlite3* db, const QString& table, const QString& column, const QString& id);

// The account rows of the subtrees of the listed roots ("00000" for the whole chart) in id
// order, which is depth-first.
TDataPacket AccountSubtrees(sqlite3* db, const QStringList& roots);
// The accounts below the class level whose code, name or pinyin initials contain the text.
TDataPacket AccountsContaining(sqlite3* db, const QString& text);
// The record a book is kept for: kind letter A, D, E, C, S or M and its SelfID (no row when there
// is none). False for any other kind letter.
bool BookRecordOfKind(sqlite3* db, const QString& kind, const QString& selfId, TDataPacket& record);
