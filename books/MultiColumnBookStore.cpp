/*
 * Reads a multi-column book through one stored procedure: first its column accounts, then its
 * vouchers with a debit and a credit for each of those accounts. Both readers build their request
 * from the same choice and leave the rows of the latest call in the caller's dataset. The accounts
 * have to be read first, since their codes name the voucher fields and their order gives the index
 * of each figure.
 */
#include "books/MultiColumnBookStore.h"

#include "platform/ClientDataSet.h"
#include "platform/calls/MultiColumnBookCalls.h"
#include "shell/DataModule1.h"
#include "shell/ServerResult.h"
#include "shell/SqlAccess.h"

#include <algorithm>

// The return value comes back unjudged: both readers below pass it to CheckServerResult before
// they touch the rows.
int CallMultiColumnBooks(TQueryDataSet& dataSet, const TMultiColumnBookCall& call)
{
    PrepareProcedure(dataSet, MultiColumnBookCalls::MultiColumnBooks.Code);
    TParams& params = dataSet.Params();
    const auto text = [&params](const char* name, const QString& value) { params.ParamByName(name)->SetAsString(value); };
    const auto number = [&params](const char* name, int value) { params.ParamByName(name)->SetAsInteger(value); };
    text("@cMode", QString(call.Mode));
    text("@OperateID", GetCurrentUserID());
    text("@DbName", QString::fromLatin1(call.Store));
    number("@lSPeriod", call.StartPeriod);
    number("@lEPeriod", call.EndPeriod);
    number("@lCheck", call.Check);
    text("@AccountID", call.AccountID);
    text("@BranchID", call.BranchID);
    text("@ClientID", call.ClientID);
    text("@PersonID", call.PersonID);
    text("@ItemsID", call.ItemsID);
    text("@LongName", call.LongName);
    number("@lOrderIdNdx", call.Book);
    number("@lOrderId", call.Order);
    number("@DidTimes", call.Batch);
    dataSet.Execute();
    LoadProcedureRows(dataSet);
    return ProcedureReturnValue(dataSet);
}

namespace {

TMultiColumnBookCall ChoiceCall(const char* store, const TMultiColumnBookChoice& choice)
{
    TMultiColumnBookCall call{u'R', store};
    call.StartPeriod = choice.StartPeriod;
    call.EndPeriod = choice.EndPeriod;
    call.Check = choice.Check;
    // The book's number goes out twice, as @lOrderIdNdx and as @lOrderId.
    call.Book = call.Order = choice.Book;
    return call;
}

}  // namespace

// Appends to columns without clearing it, so the caller hands in an empty list; leftover entries
// would shift the indexes that the voucher reader works with.
bool ReadMultiColumnAccounts(TQueryDataSet& dataSet, const TMultiColumnBookChoice& choice,
                             std::vector<TMultiColumnAccount>& columns)
{
    if (!CheckServerResult(CallMultiColumnBooks(dataSet, ChoiceCall(MultiColumnBookCalls::kBookColumns, choice)),
                           QString()))
        return false;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        TMultiColumnAccount column;
        column.AccountID = FieldString(dataSet, "SelfID");
        column.CodeName = FieldString(dataSet, "CodeName");
        column.Name = FieldString(dataSet, "LongName");
        column.Direction = FieldString(dataSet, "direction");
        columns.push_back(column);
    }
    return true;
}

// Rows are matched by position from 0, so vouchers has to be empty on entry. When a later batch is
// refused, the rows and figures of the earlier ones stay in it.
bool ReadMultiColumnVouchers(TQueryDataSet& dataSet, const TMultiColumnBookChoice& choice,
                             const std::vector<TMultiColumnAccount>& columns,
                             std::vector<TMultiColumnVoucher>& vouchers)
{
    using MultiColumnBookCalls::kColumnsPerBatch;
    const int count = int(columns.size());
    // Rounds up to whole batches and adds the closing one. At twenty columns a batch, 21 accounts
    // give 40 / 20 + 1 = 3 calls; no accounts still give one call, which brings the vouchers
    // themselves.
    const int batches = (count + kColumnsPerBatch - 1) / kColumnsPerBatch + 1;
    for (int batch = 0; batch < batches; ++batch) {
        TMultiColumnBookCall call = ChoiceCall(MultiColumnBookCalls::kBookRows, choice);
        call.BranchID = choice.DepartmentID;
        call.ClientID = choice.UnitID;
        call.PersonID = choice.EmployeeID;
        call.ItemsID = choice.ProjectID;
        call.LongName = QStringLiteral("00000");
        call.Batch = batch;
        if (!CheckServerResult(CallMultiColumnBooks(dataSet, call), QString()))
            return false;
        // In the closing batch first is not below last, so no field is looked up and no figure
        // written: with 21 accounts, batch 2 has first 40 and last 21.
        const int first = batch * kColumnsPerBatch, last = std::min(first + kColumnsPerBatch, count);
        // The fields are looked up once a batch: the rows are many and a look-up by name is slow.
        TField *date = nullptr, *number = nullptr, *billId = nullptr, *comment = nullptr;
        if (batch == 0) {
            date = dataSet.FieldByName("DATE");
            number = dataSet.FieldByName("NUMBER");
            billId = dataSet.FieldByName("BillID");
            comment = dataSet.FieldByName("Comment");
        }
        // Entry k - first holds the fields of column k: in batch 1, column 23 is entry 3.
        std::vector<std::pair<TField*, TField*>> sides;
        for (int k = first; k < last; ++k)
            sides.emplace_back(dataSet.FieldByName("debit" + columns[k].CodeName),
                               dataSet.FieldByName("lend" + columns[k].CodeName));
        size_t row = 0;
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next(), ++row) {
            // The first batch creates the vouchers with zeros for all columns; later batches fill
            // their own columns in the same rows.
            if (batch == 0)
                vouchers.push_back({date->AsString(), number->AsString(), billId->AsString(), comment->AsString(),
                                    std::vector<double>(count, 0), std::vector<double>(count, 0)});
            // Rows beyond those of the first batch have no voucher to go into and are dropped.
            if (row >= vouchers.size())
                break;
            for (int k = first; k < last; ++k) {
                vouchers[row].Debit[k] = sides[k - first].first->AsFloat();
                vouchers[row].Credit[k] = sides[k - first].second->AsFloat();
            }
        }
    }
    return true;
}
