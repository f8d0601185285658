#pragma once
// The operators' multi-column books: each operator keeps their own book definitions (a book
// account with sub-accounts, the book's name, and the column accounts below it), and a book's rows
// are the vouchers that touch the book account with each column account's debit and credit.
// Every writer answers the store's code: 0 or a book number when done, a negative code refused
// (MultiColumnBookCalls.h); each change is one unit of work.

#include "platform/DataPacket.h"

#include <QString>

struct sqlite3;

// Book headers of the operator by number: ORDERID, SelfID, CodeName, LongName, DIRECTION.
TDataPacket MultiColumnBookHeaders(sqlite3* db, const QString& operatorId);

// Adds a book for the account (refused with -200 when the operator has a book on it already);
// answers the new book's number. A blank name takes the account's name.
int AddMultiColumnBook(sqlite3* db, const QString& operatorId, const QString& accountId, const QString& name);
// Changes the account and name of the operator's book; answers its number.
int ChangeMultiColumnBook(sqlite3* db, const QString& operatorId, int book, const QString& accountId,
                          const QString& name);
// Deletes the book with its columns.
int DeleteMultiColumnBook(sqlite3* db, const QString& operatorId, int book);

// The columns of the operator's book by order number: ORDERID, SelfID, CodeName, LongName,
// direction. Empty for a book without columns or of another operator.
TDataPacket MultiColumnBookColumns(sqlite3* db, const QString& operatorId, int book);
// The columns proposed for a book account: its direct sub-accounts in code order, numbered from 1.
// Refused with -166 for an account without sub-accounts.
int ProposeMultiColumnBookColumns(sqlite3* db, const QString& accountId, TDataPacket& columns);

struct TMultiColumnBookColumn {
    int Book = 0;
    int Order = 0;
    QString AccountID;
    QString Name;
};
// Adds a column to the operator's book, or changes the column of that order number.
int AddMultiColumnBookColumn(sqlite3* db, const QString& operatorId, const TMultiColumnBookColumn& column);
int ChangeMultiColumnBookColumn(sqlite3* db, const QString& operatorId, const TMultiColumnBookColumn& column);
int RenameMultiColumnBookColumn(sqlite3* db, const QString& operatorId, int book, int order, const QString& name);
int DeleteMultiColumnBookColumn(sqlite3* db, const QString& operatorId, int book, int order);

// What a book's rows are read for: the periods, whether unposted vouchers count, the auxiliary
// items a line must carry (empty or "00000" for any), and the batch of column accounts.
struct TMultiColumnRowsRequest {
    int Book = 0;
    int StartPeriod = 1;
    int EndPeriod = 1;
    bool WithUnposted = false;
    QString DepartmentID, UnitID, EmployeeID, ProjectID;
    int Batch = 0;
};
// One row per voucher that touches the book account in the periods, by period, date and number:
// DATE, NUMBER, BillID, Comment, and for each column account of the batch "debit" + its code and
// "lend" + its code (the voucher's lines on that account and its sub-accounts). Refused with -134
// when the book's account or one of its column accounts was deleted.
int MultiColumnBookRows(sqlite3* db, const QString& operatorId, const TMultiColumnRowsRequest& request,
                        TDataPacket& rows);
