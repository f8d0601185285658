#pragma once
// Keeping the cash-flow items: a tree defined by their codes (segments of two digits or Latin
// letters; an item's parent is its code without the last segment), each write keeping ParentID
// and NodeSum of the items it touches in the same unit of work, and the items' opening amounts
// of the months before the books started. An item counts as used in business once a voucher's
// allocation names it or it holds an opening amount: a used item can neither become a parent
// nor be deleted.

#include "server/ledger/Money.h"

#include <QString>

struct sqlite3;

// Statuses of the item writes, as the item window shows them.
namespace CashFlowItemStatus {
inline constexpr int Done = 0;
inline constexpr int Failed = -1;        // opening amounts refused, or nothing to delete
inline constexpr int InUse = -100;       // deleting an item used in business
inline constexpr int NotStored = -101;   // a code or name the items cannot keep
inline constexpr int CodeTaken = -102;   // the code is another item's, in any case
inline constexpr int NoParent = -103;    // the parent code names no item
inline constexpr int ParentUsed = -104;  // the parent has been used in business
}  // namespace CashFlowItemStatus

struct TCashFlowItemInput {
    int Id = 0;  // 0 adds
    QString ParentCode;
    QString Code;
    QString Name;
    QString Direction;  // "+" or "-"
};

// Adds or changes one item; its new id (adding) or 0, else a negative status.
int WriteCashFlowItem(sqlite3* db, const TCashFlowItemInput& item);

// Deletes a leaf that is not used in business.
int DeleteCashFlowItem(sqlite3* db, int itemId);

// The month the books start in: of the opening date once they are opened, else the opening
// period the set-up chose. Opening amounts are kept for the months before it.
int CashFlowStartMonth(sqlite3* db);

// The two opening amounts of one item and month (1 to 12, before the start month); never
// negative.
int WriteCashFlowOpening(sqlite3* db, int itemId, int month, TFen debit, TFen credit);
