/*
 * Kinds and phrases share one table: a row with TypeID 0 is a kind, and a phrase carries its
 * kind's Id as TypeID. The reads return packets. An addition or change first passes Normalise and
 * KindFits, and the writes run inside a unit of work that a return of false leaves uncommitted.
 */
#include "server/ledger/SummaryPhrases.h"

#include "platform/Gbk.h"
#include "server/accountset/Bopomofo.h"
#include "server/schema/VoucherSideTables.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <sqlite3.h>

namespace {

// arg fills every %1, so a statement may name the table more than once, as DeleteSummaryPhrase
// does.
QString Sql(const char* text)
{
    return QString::fromLatin1(text).arg(QLatin1String(kSummaryPhraseTable));
}

TDataPacket PhraseRows(sqlite3* db, const char* condition, const QVariantList& values)
{
    // The condition joins the text after an AND, so one containing OR needs its own parentheses.
    // Searched values go through values, not into the text.
    TStatement rows(db, Sql("SELECT CodeName, Abstract, Bopomofo, Id, TypeID FROM [%1]"
                            " WHERE TypeID <> 0 AND ")
                            + QLatin1String(condition) + QLatin1String(" ORDER BY CodeName, Id"));
    return rows.BindAll(values).Packet();
}

// The phrase as it is stored: trimmed texts, the query code filled in; false when a text is
// empty or longer than its column.
bool Normalise(TSummaryPhrase& phrase)
{
    phrase.Text = phrase.Text.trimmed();
    phrase.Code = phrase.Code.trimmed();
    phrase.SpellCode = phrase.SpellCode.trimmed();
    // A derived code is cut to the column and cannot fail the check below; one typed too long is
    // refused.
    if (phrase.SpellCode.isEmpty())
        phrase.SpellCode = GbkLeft(BopomofoOf(phrase.Text), kPhraseSpellBytes);
    // Lengths count GBK bytes, so a Chinese character takes two.
    return !phrase.Text.isEmpty() && GbkByteLength(phrase.Text) <= kPhraseTextBytes
           && GbkByteLength(phrase.Code) <= kPhraseCodeBytes
           && GbkByteLength(phrase.SpellCode) <= kPhraseSpellBytes;
}

bool IsKind(sqlite3* db, int id)
{
    TStatement kind(db, Sql("SELECT 1 FROM [%1] WHERE Id = ? AND TypeID = 0"));
    kind.Bind(id);
    return kind.Step();
}

// A kind belongs to no kind; a phrase to an existing one.
bool KindFits(sqlite3* db, const TSummaryPhrase& phrase)
{
    return phrase.KindID == 0 || IsKind(db, phrase.KindID);
}

}  // namespace

TDataPacket PhraseKindRows(sqlite3* db)
{
    TStatement kinds(db, Sql("SELECT Abstract, Id FROM [%1] WHERE TypeID = 0 ORDER BY Id"));
    return kinds.Packet();
}

TDataPacket AllPhraseRows(sqlite3* db)
{
    return PhraseRows(db, "1 = 1", {});
}

TDataPacket PhraseRowsOfKind(sqlite3* db, int kindId)
{
    return PhraseRows(db, "TypeID = ?", {kindId});
}

TDataPacket PhraseRowsMatching(sqlite3* db, const QString& text)
{
    const QString key = text.trimmed();
    // The one bound value serves all three uses of ?1.
    return PhraseRows(db, "(CodeName = ?1 OR Bopomofo = ?1 OR Abstract = ?1)", {key});
}

bool AddSummaryPhrase(sqlite3* db, const TSummaryPhrase& entry)
{
    TSummaryPhrase phrase = entry;
    TUnitOfWork unit(db, "add a summary phrase");
    if (!Normalise(phrase) || !KindFits(db, phrase))
        return false;
    TStatement insert(db, Sql("INSERT INTO [%1] (TypeID, Abstract, CodeName, Bopomofo)"
                              " VALUES (?, ?, ?, ?)"));
    insert.Bind(phrase.KindID).Bind(phrase.Text).Bind(phrase.Code).Bind(phrase.SpellCode).Run();
    unit.Commit();
    return true;
}

bool ChangeSummaryPhrase(sqlite3* db, const TSummaryPhrase& entry)
{
    TSummaryPhrase phrase = entry;
    TUnitOfWork unit(db, "change a summary phrase");
    if (!Normalise(phrase) || !KindFits(db, phrase))
        return false;
    // A kind stays a kind and a phrase a phrase.
    TStatement update(db, Sql("UPDATE [%1] SET TypeID = ?, Abstract = ?, CodeName = ?, Bopomofo = ?"
                              " WHERE Id = ? AND (TypeID = 0) = (? = 0)"));
    // KindID is bound twice, as the new TypeID and for the last test. With KindID 0 and the Id of
    // a phrase, that test compares 0 with 1 and no row changes.
    update.Bind(phrase.KindID).Bind(phrase.Text).Bind(phrase.Code).Bind(phrase.SpellCode)
        .Bind(phrase.Id).Bind(phrase.KindID).Run();
    // SQLite counts matched rows, so saving identical values still succeeds.
    if (sqlite3_changes(db) != 1)
        return false;
    unit.Commit();
    return true;
}

bool DeleteSummaryPhrase(sqlite3* db, int id)
{
    TUnitOfWork unit(db, "delete a summary phrase");
    // This must run before the entry itself goes, because the subquery looks for the kind's row.
    // It also keeps an id of 0 from matching the kinds, whose TypeID is 0.
    TStatement phrases(db, Sql("DELETE FROM [%1] WHERE TypeID = ? AND ? IN (SELECT Id FROM [%1]"
                               " WHERE TypeID = 0)"));
    phrases.Bind(id).Bind(id).Run();
    TStatement entry(db, Sql("DELETE FROM [%1] WHERE Id = ?"));
    entry.Bind(id).Run();
    // Only the last DELETE is counted, so a kind with three phrases still gives 1.
    if (sqlite3_changes(db) != 1)
        return false;
    unit.Commit();
    return true;
}

void DeletePhrasesOfKind(sqlite3* db, int kindId)
{
    TUnitOfWork unit(db, "delete the phrases of a kind");
    // The second test spares the kinds when kindId is 0; the kind's own row stays.
    TStatement phrases(db, Sql("DELETE FROM [%1] WHERE TypeID = ? AND TypeID <> 0"));
    phrases.Bind(kindId).Run();
    unit.Commit();
}
