#pragma once
// The account set's library of summary phrases: kinds, and phrases that belong to one kind.

#include "platform/DataPacket.h"

#include <QString>

struct sqlite3;

// Kinds (Abstract, Id) in the order they were made.
TDataPacket PhraseKindRows(sqlite3* db);
// Phrases (CodeName, Abstract, Bopomofo, Id, TypeID) in code order: all of them, those of one
// kind, or those whose code, query code or text is the text (without regard to case).
TDataPacket AllPhraseRows(sqlite3* db);
TDataPacket PhraseRowsOfKind(sqlite3* db, int kindId);
TDataPacket PhraseRowsMatching(sqlite3* db, const QString& text);

struct TSummaryPhrase {
    int Id = 0;      // 0 for a new entry
    int KindID = 0;  // 0 for a kind
    QString Text;
    QString SpellCode;  // empty: the pinyin initials of the text
    QString Code;
};

// Adds a kind or phrase, or changes one; false (nothing written) for an empty or too long text,
// a phrase whose kind does not exist, or a change of an entry that does not exist.
bool AddSummaryPhrase(sqlite3* db, const TSummaryPhrase& phrase);
bool ChangeSummaryPhrase(sqlite3* db, const TSummaryPhrase& phrase);

// Deletes one entry (a kind goes with its phrases); false when there is no such entry.
bool DeleteSummaryPhrase(sqlite3* db, int id);
// Deletes every phrase of a kind.
void DeletePhrasesOfKind(sqlite3* db, int kindId);
