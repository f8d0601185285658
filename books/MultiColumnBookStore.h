#pragma once
// The multi-column books' calls of AAAABGU from the client: one call names its store, its mode and
// the values it needs; the rest go as 0 and empty texts. The rows, when the call gives any, are
// loaded into the dataset; the answer is the procedure's return value.
#include <QString>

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
