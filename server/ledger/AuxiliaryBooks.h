#pragma once
// The auxiliary books: the figures of the account set analysed by one kind of item (department,
// employee, customer, supplier or project). Balances are kept per account only, so an item's
// figures come from its opening rows and the voucher lines, found through the line index on the
// account. Only accounts that carry the kind count, and only lines that name an item of it.
//
// Amounts are summed in whole fen; the packets carry them as amounts, as the client reads them.

#include "platform/DataPacket.h"
#include "server/ledger/BookQueries.h"

#include <QString>
#include <QStringList>

struct sqlite3;
class TDatabase;

// The restrictions of a book: an empty id means none.
struct TAuxItems {
    QString Department, Employee, Unit, Project;

    bool IsEmpty() const
    {
        return Department.isEmpty() && Employee.isEmpty() && Unit.isEmpty() && Project.isEmpty();
    }
};

struct TAuxBookCondition {
    QChar Kind;         // D department, E employee, C customer, S supplier, M project
    QString AccountID;  // the account and its sub-accounts; empty = every account of the kind
    TAuxItems Items;
    QStringList Chosen;  // the items of the kind the book is limited to; empty = all
    int StartPeriod = 1;
    int EndPeriod = 12;
    bool WithUnposted = false;
    QString SummaryOptions{};  // the entry rows' summary options (BookCalls)
};

bool IsAuxItemKind(QChar kind);
// Why a condition cannot be read (an unknown kind, periods out of range or order); empty when it
// can.
QString AuxBookConditionError(const TAuxBookCondition& condition);

// "00000" and a blank both mean no restriction.
QString AuxRestriction(const QString& id);
// The ids of a quoted comma list ('00101','00102'); "'00000'" and a blank list none.
QStringList AuxChosenItems(const QString& quotedList);

// The accounts that carry the kind, in tree order, with the fields of BookAccounts.
TDataPacket AuxBookAccounts(sqlite3* db, QChar kind);

// One row per leaf account the items touch (item-account book, by code) or per item the account
// touches (account-item book; with chosen items, one per live chosen item): SelfID, CodeName,
// LongName, NDEBITTTL, NDEBITQTY, NLENDTTL, NLENDQTY, wNDEBITTTL, wNLENDTTL for the periods,
// and the same six before the first period as BDEBITTTL … wBLENDTTL.
TDataPacket ItemAccountRows(sqlite3* db, const TAuxBookCondition& condition);
TDataPacket AccountItemRows(sqlite3* db, const TAuxBookCondition& condition);

// The periods of the range with movement: period, DEBITQTY, DEBITTOTAL, LENDQTY, LENDTOTAL,
// wDEBITTOTAL, wLENDTOTAL.
TDataPacket ThreeColumnRows(sqlite3* db, const TAuxBookCondition& condition);

// The lines of the periods grouped by the rows of a book form ("XK" by account, "KX" and "SL" by
// item), by code, period, date and voucher number: SelfID, CodeName, LongName, PERIOD, DATE,
// COMMENT, SUMMARY (behind one lead blank), DEBITTOTAL, DEBITQTY, WDEBITTOTAL, LENDTOTAL, LENDQTY,
// WLENDTOTAL, Abolish, BillID.
TDataPacket AuxDetailEntries(sqlite3* db, const QString& form, const TAuxBookCondition& condition);

// An account's figures for the items up to a day, as OpeningFigures gives them for the whole
// account (which it is, when no item is named).
TOpeningFigures ItemOpeningFigures(sqlite3* db, const QString& accountId, const TAuxItems& items,
                                   const QString& lastDay, bool withUnposted);
// The same through statements the connection keeps, for a book that asks it once per row.
TOpeningFigures ItemOpeningFigures(TDatabase& set, const QString& accountId, const TAuxItems& items,
                                   const QString& lastDay, bool withUnposted);
