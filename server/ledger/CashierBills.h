#pragma once
// The bank bill register: bills with their number, counterparty, due date and amount, kept until
// each one is finished. A bill is added unfinished, changed and deleted while unfinished, and
// once finished it stays as it is. Every write asks the register's right of the session's
// operator.

#include "platform/DataPacket.h"

#include <QString>

class TLedger;

struct TBankBill {
    QString TicketNo;
    QString BtypeName;
    QString ToDate;  // "YYYY-MM-DD"
    double SumTo = 0;
    QString Memo;
};

// The finish filters of the list.
namespace BillFilter {
inline constexpr int All = -1;
inline constexpr int Finished = 1;
inline constexpr int Unfinished = 0;
inline constexpr int DueUnfinished = -2;  // unfinished and due on or before the reference date
}  // namespace BillFilter

class TCashierBills {
public:
    explicit TCashierBills(TLedger& ledger);

    // The bills whose counterparty holds the text (all for an empty one) under the finish filter,
    // by due date and then in the order they were added: ID, TicketNo, BtypeName, ToDate, SumTo,
    // Finish, Memo. Raises ELedgerError for an unknown filter, or a due filter without a
    // reference date.
    TDataPacket List(const QString& counterparty, const QString& referenceDate, int finishFilter) const;

    // Each raises ELedgerError without the right, for a bill without number or counterparty, with
    // an amount of 0 or not in whole fen, with a due date that is no date or a text too long, and
    // for a missing or (but for Finish) finished bill.
    qint64 Add(const TBankBill& bill);
    void Change(qint64 id, const TBankBill& bill);
    void Remove(qint64 id);
    // Finishing a finished bill leaves it finished.
    void Finish(qint64 id);

private:
    void RequireRight() const;
    // Whether the bill is finished; raises for a missing one.
    bool Finished(qint64 id) const;
    void RequireUnfinished(qint64 id) const;

    TLedger& Ledger;
};
