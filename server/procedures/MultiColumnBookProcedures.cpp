// AAAABGU, the operators' multi-column books: @DbName picks the part of the store, @cMode the
// operation. The books are always those of the operator logged in on the session.
#include "server/procedures/Procedures.h"

#include "platform/calls/MultiColumnBookCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/MultiColumnBooks.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"

using namespace MultiColumnBookCalls;

namespace {

// The part of the store a call addresses. Unknown stands for a name outside the list, so that the
// dispatcher refuses it instead of falling back to one of the real parts.
enum class TBookStore { Unknown, Headers, Columns, Rows };

// The fixed list of the store's names; anything else is refused.
TBookStore StoreNamed(const QString& name)
{
    const QString trimmed = name.trimmed();
    // Blanks around the name and the case of its letters don't matter, but the rest must match in
    // full: a prefix of a listed name ends as Unknown.
    for (const auto& [text, store] : {std::pair{kBookHeaders, TBookStore::Headers},
                                      std::pair{kBookColumns, TBookStore::Columns},
                                      std::pair{kBookRows, TBookStore::Rows}})
        if (trimmed.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return store;
    return TBookStore::Unknown;
}

// Modes "A", "M" and "D" pass the ledger function's result straight back as the procedure's
// answer. "R" answers 0 even when the operator has no books, unlike the same mode in Columns.
int Headers(TProcedureCall& call, sqlite3* db, const QString& mode, const QString& operatorId)
{
    const int book = call.Int("@lOrderIdNdx");
    if (mode == "R") {
        call.Rows = MultiColumnBookHeaders(db, operatorId);
        return 0;
    }
    if (mode == "A")
        return AddMultiColumnBook(db, operatorId, call.Text("@AccountID").trimmed(), call.Text("@LongName"));
    if (mode == "M")
        return ChangeMultiColumnBook(db, operatorId, book, call.Text("@AccountID").trimmed(), call.Text("@LongName"));
    if (mode == "D")
        return DeleteMultiColumnBook(db, operatorId, book);
    return kRefused;
}

int Columns(TProcedureCall& call, sqlite3* db, const QString& mode, const QString& operatorId)
{
    // Filled before the mode is looked at, and each mode takes what it needs: "D" uses the book
    // and the order, "C" the account alone.
    TMultiColumnBookColumn column;
    column.Book = call.Int("@lOrderIdNdx");
    column.Order = call.Int("@lOrderId");
    column.AccountID = call.Text("@AccountID").trimmed();
    column.Name = call.Text("@LongName");
    if (mode == "R") {
        call.Rows = MultiColumnBookColumns(db, operatorId, column.Book);
        return call.Rows.Rows.isEmpty() ? kNoRows : 0;
    }
    // The proposal gets neither the operator nor a book, so it can be asked for before a book
    // exists; its rows go directly into the call's result.
    if (mode == "C")
        return ProposeMultiColumnBookColumns(db, column.AccountID, call.Rows);
    if (mode == "A")
        return AddMultiColumnBookColumn(db, operatorId, column);
    if (mode == "M")
        return ChangeMultiColumnBookColumn(db, operatorId, column);
    if (mode == "W")
        return RenameMultiColumnBookColumn(db, operatorId, column.Book, column.Order, column.Name);
    if (mode == "D")
        return DeleteMultiColumnBookColumn(db, operatorId, column.Book, column.Order);
    return kRefused;
}

int Rows(TProcedureCall& call, sqlite3* db, const QString& mode, const QString& operatorId)
{
    if (mode != "R")
        return kRefused;
    TMultiColumnRowsRequest request;
    request.Book = call.Int("@lOrderIdNdx");
    request.StartPeriod = call.Int("@lSPeriod");
    request.EndPeriod = call.Int("@lEPeriod");
    // Exactly 1 includes the unposted vouchers; 0, 2 or -1 all leave them out.
    request.WithUnposted = call.Int("@lCheck") == 1;
    // The parameter names differ from the fields here: the branch is the department and the items
    // id is the project.
    request.DepartmentID = call.Text("@BranchID");
    request.UnitID = call.Text("@ClientID");
    request.EmployeeID = call.Text("@PersonID");
    request.ProjectID = call.Text("@ItemsID");
    request.Batch = call.Int("@DidTimes");
    return MultiColumnBookRows(db, operatorId, request, call.Rows);
}

int MultiColumnBooksProcedure(TProcedureCall& call)
{
    const QString operatorId = call.Text("@OperateID").trimmed();
    // Comes before the database is touched, since the handlers below use this id to select the
    // books and don't check it again.
    if (!call.Session.IsOperator(operatorId))
        return kRefused;
    sqlite3* db = call.Session.Ledger().Database();
    // Normalised once for the three handlers, which compare with capitals only: " r" reaches them
    // as "R".
    const QString mode = call.Text("@cMode").trimmed().toUpper();
    switch (StoreNamed(call.Text("@DbName"))) {
    case TBookStore::Headers:
        return Headers(call, db, mode, operatorId);
    case TBookStore::Columns:
        return Columns(call, db, mode, operatorId);
    case TBookStore::Rows:
        return Rows(call, db, mode, operatorId);
    case TBookStore::Unknown:
        break;
    }
    return kRefused;
}

}  // namespace

void RegisterMultiColumnBookProcedures(TProcedureTable& table)
{
    table.Add(MultiColumnBooks, MultiColumnBooksProcedure);
}
