// The account-book printing's methods: the print settings kept per account (5057) and the
// accounts and ledger lines a print reads (5048). The handler
// decodes the arguments and leaves a read's row with "QueryProvider".
#include "server/methods/Methods.h"

#include "platform/calls/BookPrintCalls.h"
#include "server/ledger/BookPrintLists.h"
#include "server/ledger/BookPrintSettings.h"
#include "server/ledger/Ledger.h"
#include "server/methods/MethodTable.h"
#include "server/session/Session.h"

namespace {

// Serves the printing of account books: one method reads or writes an account's stored print
// settings, the other fetches the accounts or lines to print. Both pick their work by a letter in
// the first argument, answer through a status slot and leave rows under a provider name for the
// client to fetch. Arguments are read with value(), which tolerates a short list, but the status
// slot is written by index and must exist.
constexpr int kRefused = -101;

bool FlagOf(const QVariant& text)
{
    // Only the word TRUE, in whatever case, counts as set; "1", an empty text or a missing
    // argument is false.
    return text.toString().trimmed().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
}

// 5057: a read answers -102 when the account has no settings stored; a write stores them whole.
QVariant MaintainBookPrintSettings(TSession& session, QVariantList& args)
{
    sqlite3* db = session.Ledger().Database();
    const QString operation = args.value(0).toString().trimmed().toUpper();
    const QString accountId = args.value(1).toString().trimmed();
    if (operation == QLatin1String("R")) {
        TDataPacket row = BookPrintSettingsOf(db, accountId);
        // The status must be taken before the packet is moved into Prepare, which may leave it
        // empty.
        args[10] = row.Rows.isEmpty() ? BookPrintCalls::kNoSettings : 0;
        session.Prepare(Providers::QueryProvider, std::move(row));
        return {};
    }
    if (operation != QLatin1String("W")) {
        args[10] = kRefused;
        return {};
    }
    TBookPrintSettings settings;
    settings.AccountID = accountId;
    settings.PrintNextPage = FlagOf(args.value(2));
    settings.PrintNextTotal = FlagOf(args.value(3));
    settings.PrintBeforePage = FlagOf(args.value(4));
    settings.PrintBeforeTotal = FlagOf(args.value(5));
    settings.PrintMonthNewPage = FlagOf(args.value(6));
    settings.PrintAllYear = FlagOf(args.value(7));
    settings.PageRowCount = args.value(8).toInt();
    settings.PrintedPageCount = args.value(9).toInt();
    args[10] = WriteBookPrintSettings(db, settings);
    return {};
}

// 5048: an unknown mode is refused.
QVariant PrepareBookPrint(TSession& session, QVariantList& args)
{
    session.RequireOperator(args.value(1).toString().trimmed());
    sqlite3* db = session.Ledger().Database();
    const QString mode = args.value(0).toString().trimmed().toUpper();
    // Stays empty for an unknown mode, yet is still prepared below, so a refused call leaves no
    // rows of an earlier print under "MemoProvider".
    TDataPacket rows;
    int status = 0;
    if (mode == QLatin1String("A"))
        rows = BookPrintLines(db, args.value(2).toString(), false);
    else if (mode == QLatin1String("C"))
        rows = BookPrintAccounts(db, true);
    else if (mode == QLatin1String("D") || mode == QLatin1String("O"))
        rows = BookPrintAccounts(db, false);
    else
        status = kRefused;
    session.Prepare("MemoProvider", std::move(rows));
    args[3] = status;
    return {};
}

}  // namespace

void RegisterBookPrintMethods(TMethodTable& table)
{
    table.Add(BookPrintCalls::PrepareBookPrint, PrepareBookPrint);
    table.Add(BookPrintCalls::MaintainBookPrintSettings, MaintainBookPrintSettings);
}
