// The stored procedures of the cashier books: the lines of a book under the list conditions
// (AAAABIW), saving a line (AAAABJP), the vouchers a line can be linked to (AAAABJJ), the cash
// and bank accounts' ledger balances at a start month (AAAABJE) and an opening balance (AAAABJM). The rules
// live in server/ledger/CashierBooks; these handlers decode the parameters and answer its
// refusals.
#include "server/procedures/Procedures.h"

#include "platform/calls/CashierCalls.h"
#include "server/ledger/CashierBooks.h"
#include "server/ledger/Ledger.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"

using namespace CashierCalls;

namespace {

constexpr int kOk = 0;
constexpr int kUnknownBook = -1;
constexpr int kAdd = 0;
constexpr int kChange = 1;

int JournalLines(TProcedureCall& call)
{
    // @Type packs two facts: the remainder by kOpeningItems is the book, and a value of
    // kOpeningItems or more asks for that book's opening items. So kOpeningItems + kBankStatement
    // gives Kind kBankStatement with OpeningItems true.
    const int type = call.Int("@Type");
    TCashierListConditions conditions;
    conditions.Kind = type % kOpeningItems;
    conditions.OpeningItems = type >= kOpeningItems;
    // The bounds are checked on the raw number because a negative one would leave a negative
    // remainder, and 2 * kOpeningItems would fold back to Kind 0.
    if (type < 0 || type >= 2 * kOpeningItems || conditions.Kind > kBankStatement)
        return kUnknownBook;
    // Ids are separated by commas; empty and blank parts are dropped, so "1001, ,1002" gives two
    // ids and an empty text leaves the list empty.
    for (const QString& id : call.Text("@SubjectID").split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!id.trimmed().isEmpty())
            conditions.AccountIDs << id.trimmed();
    conditions.StartDate = call.Text("@StartDate");
    conditions.EndDate = call.Text("@EndDate");
    conditions.InState = call.Int("@InState");
    conditions.RangeType = call.Int("@RangeType");
    conditions.RangeStart = call.Text("@RangeStart");
    conditions.RangeEnd = call.Text("@RangeEnd");
    conditions.SettlementType = call.Text("@SettlementType");
    conditions.StartSettlementNo = call.Text("@StartSettlementNO");
    conditions.EndSettlementNo = call.Text("@EndSettlementNo");
    conditions.StartTotal = call.Float("@StartTotal");
    conditions.EndTotal = call.Float("@EndTotal");
    conditions.Direction = call.Int("@Direction");
    // The lines go out in portions. The fetching function shares ownership of the stream, which
    // therefore outlives this handler and keeps its place between calls of Next.
    StreamFromSnapshot(call, 1, [&conditions](const std::vector<sqlite3*>& snapshot) {
        auto lines = std::make_shared<TCashierLineStream>(snapshot.front(), conditions);
        return TStreamedRows{lines->Fields(), [lines](qsizetype count) { return lines->Next(count); }};
    });
    return kOk;
}

// Adds or changes one line; the result is kOk or a refusal code, and the line's id and serial
// number come back as outputs.
int SaveLine(TProcedureCall& call)
{
    const int update = call.Int("@UpdateType");
    if (update != kAdd && update != kChange)
        return Codes::BadLine;
    TCashierLine line;
    line.Kind = call.Int("@Type");
    // An add takes id 0 whatever @DailyAcntID holds, so a leftover id cannot turn it into a
    // change.
    line.Id = update == kChange ? call.Int("@DailyAcntID") : 0;
    line.Period = call.Int("@Period");
    line.Date = call.Text("@KeepAcntDate");
    line.SerialNo = call.Int("@SerialNo");
    line.BillID = call.Int("@BillID");
    line.AccountID = call.Text("@AccountID");
    line.OtherATypeID = call.Text("@OtherATypeID");
    line.PersonID = call.Text("@PersonID");
    line.Summary = call.Text("@Summary");
    line.Debit = call.Float("@DebitTotal");
    line.Credit = call.Float("@LendTotal");
    line.SettlementType = call.Text("@SettlementType");
    line.SettlementNo = call.Text("@SettlementNo");
    line.SettlementDate = call.Text("@SettlementDate");
    // A change has to name its line; with id 0 it would look like an add to SaveLine.
    if (update == kChange && line.Id == 0)
        return Codes::LineNotFound;
    // Both outputs are set after the save has returned, so a refusal leaves them untouched and
    // only its code is answered. Exceptions other than ELedgerError pass through to the caller.
    try {
        const qint64 id = TCashierBooks(call.Session.Ledger()).SaveLine(line);
        call.SetOutput("@OutDailyAcntID", int(id));
        call.SetOutput("@OutSerialNo", line.SerialNo);
    } catch (const ELedgerError& refusal) {
        return refusal.Code;
    }
    return kOk;
}

int VoucherPickList(TProcedureCall& call)
{
    // Only the value 1 in @HaveSelected switches the flag on; any other number counts as off.
    call.Rows = TCashierBooks(call.Session.Ledger())
                    .VoucherPick(call.Text("@AccountID"), call.Int("@Period"), call.Int("@HaveSelected") == 1);
    return kOk;
}

int StartMonthBalanceList(TProcedureCall& call)
{
    const int month = call.Int("@Month");
    // Months outside 1 to 12 are refused before the ledger is asked.
    if (month < 1 || month > 12)
        return Codes::NoStartMonth;
    call.Rows = TCashierBooks(call.Session.Ledger()).StartMonthBalances(month);
    return kOk;
}

// A class or a deleted account is one answer to the opening dialogs.
int SaveOpening(TProcedureCall& call)
{
    try {
        TCashierBooks(call.Session.Ledger()).SetOpening(call.Int("@Kind"), call.Text("@AccountID"), call.Float("@Total"));
    } catch (const ELedgerError& refusal) {
        // Only AccountIsClass is translated; other refusal codes go back unchanged.
        return refusal.Code == Codes::AccountIsClass ? Codes::AccountDeleted : refusal.Code;
    }
    return kOk;
}

}  // namespace

void RegisterCashierProcedures(TProcedureTable& table)
{
    // The call names come from CashierCalls through the using directive, so a handler needs a name
    // different from them, or the unqualified name becomes ambiguous.
    table.Add(JournalList, JournalLines);
    table.Add(SaveJournalLine, SaveLine);
    table.Add(VoucherPick, VoucherPickList);
    table.Add(StartMonthBalances, StartMonthBalanceList);
    table.Add(SaveOpeningBalance, SaveOpening);
}
