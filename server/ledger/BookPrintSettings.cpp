/*
 * Keeps the print settings of each account and turns them into a packet for reading. Reading joins
 * the settings to the chart of accounts and spells the stored flags as text. Writing checks the
 * figures, then the account, and replaces the account's row inside a unit of work. A refusal comes
 * back as a return code, so callers must look at the result.
 */
#include "server/ledger/BookPrintSettings.h"

#include "platform/calls/BookPrintCalls.h"
#include "server/schema/MultiColumnBookTables.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

namespace {

constexpr int kRefused = -101;

QString Flag(qint64 value)
{
    return value != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

}  // namespace

// The inner join drops settings whose account has no row in the chart; the packet then has its
// fields but no rows.
TDataPacket BookPrintSettingsOf(sqlite3* db, const QString& accountId)
{
    TStatement select(db, QStringLiteral("SELECT s.AccountID, a.CodeName, a.LongName, a.Direction, s.PrintNextPage,"
                                         " s.PrintNextTotal, s.PrintBeforePage, s.PrintBeforeTotal, s.PrintMonthNewPage,"
                                         " s.PrintAllYear, s.PageRowCount, s.PrintedPageCount FROM [%1] s"
                                         " JOIN AAAAAGE a ON a.SelfID = s.AccountID WHERE s.AccountID = ?")
                              .arg(QLatin1String(kBookPrintSettingTable)));
    select.Bind(accountId);
    TDataPacket packet;
    packet.Fields = {{"AccountID", TFieldType::ftString, 50}, {"CodeName", TFieldType::ftString, 50},
                     {"LongName", TFieldType::ftString, 100}, {"Direction", TFieldType::ftString, 1}};
    // These six must keep the order of the select's columns 4 to 9, since the cells below are
    // filled by position; five characters hold "FALSE".
    for (const char* flag : {"PRINTNEXTPAGE", "PRINTNEXTTOTAL", "PRINTBEFOREPAGE", "PRINTBEFORETOTAL",
                             "PRINTMONTHNEWPAGE", "PRINTALLYEAR"})
        packet.Fields.append({flag, TFieldType::ftString, 5});
    packet.Fields.append({"PRINTPAGEROWCOUNT", TFieldType::ftInteger, 0});
    packet.Fields.append({"PRINTPAGECOUNT", TFieldType::ftInteger, 0});
    while (select.Step()) {
        QVector<QVariant> row{select.Text(0), select.Text(1), select.Text(2), select.Text(3)};
        for (int column = 4; column < 10; ++column)
            row.append(Flag(select.Integer(column)));
        row.append(int(select.Integer(10)));
        row.append(int(select.Integer(11)));
        packet.Rows.append(row);
    }
    return packet;
}

int WriteBookPrintSettings(sqlite3* db, const TBookPrintSettings& settings)
{
    if (settings.PageRowCount < 1 || settings.PageRowCount > BookPrintCalls::kMaximumRowsPerPage
        || settings.PrintedPageCount < 0)
        return kRefused;
    // Opened before the account is looked up, so that the check and the write belong to one unit.
    TUnitOfWork unit(db, "store the print settings of a book");
    TStatement account(db, "SELECT 1 FROM AAAAAGE WHERE SelfID = ? AND deleted = 0");
    account.Bind(settings.AccountID);
    if (settings.AccountID.isEmpty() || !account.Step())
        return kRefused;
    // A stored row is replaced whole, so the caller must fill in each setting: PrintedPageCount
    // left at its default 0 would overwrite the count of pages printed so far.
    TStatement store(db, QStringLiteral("INSERT OR REPLACE INTO [%1] (AccountID, PrintNextPage, PrintNextTotal,"
                                        " PrintBeforePage, PrintBeforeTotal, PrintMonthNewPage, PrintAllYear,"
                                        " PageRowCount, PrintedPageCount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                             .arg(QLatin1String(kBookPrintSettingTable)));
    store.BindAll({settings.AccountID, settings.PrintNextPage, settings.PrintNextTotal, settings.PrintBeforePage,
                   settings.PrintBeforeTotal, settings.PrintMonthNewPage, settings.PrintAllYear,
                   settings.PageRowCount, settings.PrintedPageCount})
        .Run();
    unit.Commit();
    return 0;
}
