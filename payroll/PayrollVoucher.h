#pragma once
// The payroll vouchers as the allocation and the payment make them on the server: a header, the
// lines, the commit, the hand-over to the ledger while switch 86 is on, and the month's marker
// (the allocation writes it after the commit, the payment before), each step's failure shown in
// the standard message box. The month markers, the undo and re-opening of a month and the month's
// actual wage total are read here too.
#include <QList>
#include <QString>

struct TPayrollVoucherLine {
    QString AccountID, ClientID, PersonID, DepartmentID, ItemsID;
    double Debit = 0, Credit = 0, DebitQty = 0, LendQty = 0;
};

struct TPayrollVoucherRequest {
    enum TKind { Allocation, Payment };
    TKind Kind = Allocation;
    QString Date;        // "YYYY-MM-DD"
    QString HandlerID;   // the handler's SelfID
    QString Summary;     // every line's
    QString MarkerDate;  // the marker's key date
    // Every line takes the handler as its employee and his department (the payment's lines).
    bool LinesTakeHandler = false;
    QList<TPayrollVoucherLine> Lines;
};

// Makes the voucher; the payroll bill id, or -1 after the failure was shown.
int MakePayrollVoucher(const TPayrollVoucherRequest& request);
// After a voucher was made: while switch 86 is on the ledger voucher opens for inquiry, otherwise
// the success text is shown.
void ShowMadePayrollVoucher(int billId, const QString& successText);
// The ledger voucher of the payroll bill; 0 when the ledger holds none.
int LedgerVoucherOfPayrollBill(int billId);

// The wage records of one marker in the range (AAAABLP); true with the first row's SumTo when
// there is one.
bool ReadMonthMarker(int marker, const QString& from, const QString& to, double* sumTo = nullptr);
// The month's actual wage total (AAAABLI); false when the server refused.
bool ReadActualWageTotal(const QString& from, const QString& to, double& total);
// AAAABJS: 0 when the earlier allocation of the month may be replaced, else refused with the text.
int UndoMonthAllocation(QString& errorMessage);
// AAAABJT with -400 or -300: 0 done, else refused with the text.
int ReopenPayrollMonth(int billMode, QString& errorMessage);
