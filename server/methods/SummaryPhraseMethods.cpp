// Server methods of the summary-phrase library: listing (5051), saving (5027) and deleting
// (5010) kinds and phrases.
#include "server/methods/Methods.h"

#include "server/ledger/SummaryPhrases.h"
#include "platform/calls/VoucherCalls.h"
#include "server/ledger/Ledger.h"
#include "server/methods/MethodTable.h"
#include "server/session/Session.h"
#include "server/storage/Database.h"

namespace {

constexpr int kOk = 0;
constexpr int kFailed = -100;
constexpr int kUnknownMode = -1;

sqlite3* SetOf(TSession& session)
{
    return session.Ledger().Database();
}

// 5051 ListSummaryPhrases (PhraseID, TypeID, text, mode, var status): "A" kinds, "B" every
// phrase, "S" the phrases of TypeID, "Q" the phrases that the text names.
QVariant ListSummaryPhrases(TSession& session, QVariantList& args)
{
    const QString mode = args[3].toString().trimmed().toUpper();
    sqlite3* db = SetOf(session);
    TDataPacket rows;
    if (mode == "A")
        rows = PhraseKindRows(db);
    else if (mode == "B")
        rows = AllPhraseRows(db);
    else if (mode == "S")
        rows = PhraseRowsOfKind(db, args[1].toInt());
    else if (mode == "Q")
        rows = PhraseRowsMatching(db, args[2].toString());
    else {
        args[4] = kUnknownMode;
        return QVariant();
    }
    args[4] = rows.Rows.isEmpty() ? kFailed : int(rows.Rows.size());
    session.Prepare("QueryProvider", std::move(rows));
    return QVariant();
}

// 5027 SaveSummaryPhrase (PhraseID, TypeID, text, spell code, code, mode "A"/"U", var status).
QVariant SaveSummaryPhrase(TSession& session, QVariantList& args)
{
    TSummaryPhrase phrase;
    phrase.Id = args[0].toInt();
    phrase.KindID = args[1].toInt();
    phrase.Text = args[2].toString();
    phrase.SpellCode = args[3].toString();
    phrase.Code = args[4].toString();
    const QString mode = args[5].toString().trimmed().toUpper();
    bool saved = false;
    if (mode == "A")
        saved = AddSummaryPhrase(SetOf(session), phrase);
    else if (mode == "U")
        saved = ChangeSummaryPhrase(SetOf(session), phrase);
    args[6] = saved ? kOk : kFailed;
    return QVariant();
}

// 5010 DeleteSummaryPhrases (PhraseID, TypeID, mode "O" one entry / "G" the kind's phrases,
// var status).
QVariant DeleteSummaryPhrases(TSession& session, QVariantList& args)
{
    const QString mode = args[2].toString().trimmed().toUpper();
    bool deleted = false;
    if (mode == "O") {
        deleted = DeleteSummaryPhrase(SetOf(session), args[0].toInt());
    } else if (mode == "G") {
        DeletePhrasesOfKind(SetOf(session), args[1].toInt());
        deleted = true;
    }
    args[3] = deleted ? kOk : kFailed;
    return QVariant();
}

}  // namespace

void RegisterSummaryPhraseMethods(TMethodTable& table)
{
    table.Add(VoucherCalls::DeleteSummaryPhrases, DeleteSummaryPhrases);
    table.Add(VoucherCalls::SaveSummaryPhrase, SaveSummaryPhrase);
    table.Add(VoucherCalls::ListSummaryPhrases, ListSummaryPhrases);
}
