#pragma once
// The payroll bills of one session: the allocation's and the payment's voucher, sent as a header,
// lines, a commit and (while switch 86 is on) a hand-over, then stored together with the month's
// marker. The session holds the bill until the protocol's last call (the allocation's -400 marker;
// the payment's commit, or its hand-over while switch 86 is on); that call writes the bill, its
// lines, its ledger voucher and its marker in one unit of work, so a refused step, a lost
// connection or a stopped server leaves none of them. Refusals are ELedgerError with a code of
// PayrollVoucherCalls::Codes and a text naming the line and the reason.

#include "platform/DataPacket.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/Money.h"

#include <QList>
#include <QString>

#include <optional>

class TPayroll;

struct TPayrollBillLine {
    QString AccountID, ClientID, PersonID, DepartmentID, ItemsID, Comment;
    double Debit = 0, Credit = 0, DebitQty = 0, LendQty = 0;
};

class TPayrollVouchers {
public:
    TPayrollVouchers(TPayroll& payroll, TLedger& books);

    // A new bill of this session; an earlier one still open is dropped. Returns its id.
    int AddHeader(const QString& date, const QString& handlerId, const QString& departmentId,
                  const QString& operatorId);
    // A line of the open bill. Its faults (an amount finer than a fen, a text too long) are
    // answered by the commit, naming the line.
    void AddLine(int billId, const TPayrollBillLine& line);
    // Checks the bill as the ledger would save it, and stores it at once when it is a payment
    // whose marker came and switch 86 is off.
    void Commit(int billId);
    // The committed bill goes to the ledger; a payment is stored now.
    void HandOver(int billId);
    // Whether the marker write belongs to this session's bill: a -400 marker stores a committed
    // allocation with it, a -300 marker waits for its payment's commit.
    bool TakesMarker(int employee, int item, const QString& keyDate, double amount);

    // The wage records of one employee id or marker in the range (SumTo, Date); a -100 or -400
    // look-up names the month that the undo and the re-opening of an allocation act on.
    TDataPacket MonthMarkers(int employee, const QString& from, const QString& to);
    // Refuses when the allocation of the named month has a voucher already audited or posted;
    // otherwise the next allocation of the month replaces it.
    void UndoAllocation();
    // -400: the named month's allocation marker is removed (its voucher stays until the next
    // allocation replaces it); -300: the latest payment, its marker and its voucher are undone.
    void Reopen(int billMode);
    // Over the employees in service: base wage + piece-rate total (to the fen per employee) +
    // enabled additions - enabled deductions of the month.
    TFen ActualWageTotal(const QString& from, const QString& to) const;

private:
    struct TMarker {
        int Employee, Item;
        QString KeyDate;
        double Amount;
    };
    struct TBill {
        int Id = 0;
        QString Date, HandlerID, DepartmentID;
        QList<TPayrollBillLine> Lines;
        bool Committed = false;
        std::optional<TMarker> Marker;
    };

    void RequireRight(int module, const QString& what) const;
    void RequireEitherRight() const;
    TBill& OpenBill(int billId);
    TVoucherHeaderInput LedgerHeader(const TBill& bill) const;
    QList<TVoucherLineInput> LedgerLines(const TBill& bill) const;
    void TryMarker(const TMarker& marker) const;
    void Store(const TBill& bill, int kind);
    void RemoveBill(qint64 billId, qint64 ledgerBillId);
    void RemoveMonthAllocation(const QString& keyDate);

    TPayroll& Payroll;
    TLedger& Books;
    sqlite3* Db;
    std::optional<TBill> Bill;
    QString NamedMonth;  // the start date of the month last looked up
};
