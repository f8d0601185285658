#pragma once
// The opening rows of an account kept by auxiliary item: one row per combination of department,
// supplier, employee, customer and project (and its quantity), each with the ten opening
// figures. The account's own figures and opening quantity are the sums of its rows; every write
// brings them, the class accounts above and the kept opening balances up to date in one unit.
//
// Refusals raise an ELedgerError whose text is the message the client shows.

#include "platform/DataPacket.h"

#include <sqlite3.h>

#include <QString>

// The items of a row in the order department, supplier, employee, customer, project.
inline constexpr int kOpeningItemKinds = 5;

struct TOpeningItemRow {
    qint64 Id = 0;  // hstypeid; 0 for a new row
    QString AccountID;
    QString Items[kOpeningItemKinds];  // empty where the row has no such item
    double Quantity = 0;
    // DebitTTL00, LendTTL00, Debit00, Lend00, DebitLend and the same five in foreign currency.
    double Figures[10] = {};
};

enum class TOpeningItemWrite { Insert, Update, Delete };

// The rows of one account with the names of their items, in the order they were entered.
TDataPacket OpeningItemRows(sqlite3* db, const QString& accountId);

// Adds, changes or deletes one row (a delete needs only Id and AccountID); the row's id.
qint64 WriteOpeningItem(sqlite3* db, TOpeningItemWrite write, const TOpeningItemRow& row);
