#pragma once
// The multi-column books' calls of AAAABGU from the client: one call names its store, its mode and
// the values it needs; the rest go as 0 and empty texts. The rows, when the call gives any, are
// loaded into the dataset; the answer is the procedure's return value.
#include "books/core/MultiColumnBookRows.h"

#include <QString>

#include <vector>

class TQueryDataSet;

struct TMultiColumnBookCall {
    TMultiColumnBookCall(QChar mode, const char* store) : Mode(mode), Store(store) {}

    QChar Mode;
    const char* Store;  // one of the store names of MultiColumnBookCalls.h
    int StartPeriod = 0, EndPeriod = 0, Check = 0;
    QString AccountID, LongName;
    QString BranchID, ClientID, PersonID, ItemsID;
    int Book = 0, Order = 0, Batch = 0;
};

int CallMultiColumnBooks(TQueryDataSet& dataSet, const TMultiColumnBookCall& call);

// What a book is read for: the operator's book, the periods, whether unposted vouchers count and
// the auxiliary items its lines must carry ("00000" for any).
struct TMultiColumnBookChoice {
    int Book = 0;
    int StartPeriod = 0, EndPeriod = 0, Check = 0;
    QString DepartmentID = QStringLiteral("00000"), UnitID = QStringLiteral("00000"),
            EmployeeID = QStringLiteral("00000"), ProjectID = QStringLiteral("00000");
};

// The book's column accounts in the order its definition lists them, without figures; false after
// CheckServerResult's message.
bool ReadMultiColumnAccounts(TQueryDataSet& dataSet, const TMultiColumnBookChoice& choice,
                             std::vector<TMultiColumnAccount>& columns);
// The book's vouchers with each column account's debit and credit, twenty column accounts a call;
// every call answers the same rows in the same order, and one more call past the last column
// closes the fetch. False after CheckServerResult's message.
bool ReadMultiColumnVouchers(TQueryDataSet& dataSet, const TMultiColumnBookChoice& choice,
                             const std::vector<TMultiColumnAccount>& columns,
                             std::vector<TMultiColumnVoucher>& vouchers);
