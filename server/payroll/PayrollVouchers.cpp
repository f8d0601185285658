/*
 * Builds one payroll voucher in memory over several calls and writes it to the database only at
 * the last of them. AddHeader opens the bill, AddLine fills it, and Commit tries it against the
 * ledger in a unit that is not committed. Store then writes bill, ledger voucher and marker
 * together; Commit or HandOver reaches it for a payment, TakesMarker for an allocation. A
 * payment's marker has to come before Commit, an allocation's after it. MonthMarkers leaves a
 * month in NamedMonth, which UndoAllocation and the allocation branch of Reopen act on.
 */
#include "server/payroll/PayrollVouchers.h"

#include "platform/calls/PayrollCalls.h"
#include "platform/calls/PayrollVoucherCalls.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/OpeningBalances.h"
#include "server/ledger/PeriodClose.h"
#include "server/ledger/VoucherRows.h"
#include "server/payroll/Payroll.h"
#include "server/storage/Statement.h"
#include "server/storage/UnitOfWork.h"

#include <map>

using namespace PayrollVoucherCalls;

namespace {

constexpr int kAllocationModule = 173;
constexpr int kPaymentModule = 175;
// AddHeader's SQL spells this same 3 as a literal, so the two have to change together.
constexpr int kPayrollModeNo = 3;
// While this is off, Store saves no ledger voucher and a payment is finished by Commit instead of
// HandOver.
constexpr int kPayrollVouchersSwitch = 86;

// Each row is rounded to the fen before it is added, so a query grouped by employee totals the
// employees' rounded figures: 10.004 and 10.004 give 2000 fen, not the 2001 of a rounded 20.008.
// The SQL takes two parameters, from and then to, with the amount in its first column; no rows
// give 0.
TFen SumOf(sqlite3* db, const char* sql, const QString& from, const QString& to)
{
    TStatement select(db, sql);
    select.Bind(from).Bind(to);
    TFen total = 0;
    while (select.Step())
        total += RoundedFen(select.Real(0));
    return total;
}

}  // namespace

TPayrollVouchers::TPayrollVouchers(TPayroll& payroll, TLedger& books) : Payroll(payroll), Books(books), Db(books.Database()) {}

void TPayrollVouchers::RequireRight(int module, const QString& what) const
{
    if (!Books.Operator().HasRight(module))
        Refuse(Codes::NoRight, QStringLiteral("操作员 %1 没有权限 %2：%3").arg(Books.Operator().Id).arg(module).arg(what));
}

void TPayrollVouchers::RequireEitherRight() const
{
    // The payment right alone is enough. Without it the allocation right is demanded, so a refusal
    // names module 173.
    if (!Books.Operator().HasRight(kPaymentModule))
        RequireRight(kAllocationModule, QStringLiteral("工资费用分配或支付工资"));
}

int TPayrollVouchers::AddHeader(const QString& date, const QString& handlerId, const QString& departmentId,
                                const QString& operatorId)
{
    RequireEitherRight();
    if (operatorId.trimmed().compare(Books.Operator().Id, Qt::CaseInsensitive) != 0)
        Refuse(Codes::Refused, QStringLiteral("凭证的制单人必须是当前登录的操作员！"));
    // The earlier bill is dropped once the checks have passed but before the id is drawn, so a
    // failure in the drawing leaves the session with no bill.
    Bill.reset();
    // Only the counter moves here: an id drawn for a bill that is never stored is simply unused.
    TUnitOfWork unit(Db, "Drawing a payroll bill id");
    // The new id is one above the larger of the counter and the highest payroll OriginVchcode in
    // the ledger: 7 and 12 give 13, and 7 with no such voucher gives 8.
    TStatement(Db, "UPDATE PayrollBillSequence SET LastID = max(LastID, coalesce((SELECT max(OriginVchcode)"
                   " FROM AAAAAHR WHERE ModeNo = 3), 0)) + 1 WHERE Id = 1").Run();
    TStatement select(Db, "SELECT LastID FROM PayrollBillSequence WHERE Id = 1");
    select.Step();
    const int id = int(select.Integer(0));
    unit.Commit();
    Bill = TBill{id, date.trimmed(), handlerId.trimmed(), departmentId.trimmed(), {}, false, std::nullopt};
    return id;
}

// The reference points into Bill and dies when Store resets it, so a caller must not touch the
// bill after calling Store. An id whose bill was stored or replaced by a newer header is refused
// here.
TPayrollVouchers::TBill& TPayrollVouchers::OpenBill(int billId)
{
    if (!Bill || Bill->Id != billId)
        Refuse(Codes::NoSuchBill, QStringLiteral("工资凭证 %1 不是本次连接正在制作的凭证").arg(billId));
    return *Bill;
}

void TPayrollVouchers::AddLine(int billId, const TPayrollBillLine& line)
{
    RequireEitherRight();
    TBill& bill = OpenBill(billId);
    // The lines are frozen after the commit so that what Store writes is what the ledger has
    // tried.
    if (bill.Committed)
        Refuse(Codes::Refused, QStringLiteral("工资凭证 %1 已经提交，不能再增加分录").arg(billId));
    bill.Lines << line;
}

// Built anew for the trial in Commit and for the final save in Store, so both present the bill in
// the same way; OriginID links the ledger voucher to the payroll bill.
TVoucherHeaderInput TPayrollVouchers::LedgerHeader(const TBill& bill) const
{
    TVoucherHeaderInput header;
    header.Date = bill.Date;
    header.ModuleNo = kPayrollModeNo;
    header.OriginID = bill.Id;
    header.Kind = 1000;
    header.VoucherTypeID = TransferVoucherType(Db);
    return header;
}

// BillID is left unset: Commit fills it in with the trial voucher's id, while Store hands the
// whole list to SaveVoucher.
QList<TVoucherLineInput> TPayrollVouchers::LedgerLines(const TBill& bill) const
{
    QList<TVoucherLineInput> lines;
    for (const TPayrollBillLine& from : bill.Lines) {
        TVoucherLineInput line;
        line.AccountID = from.AccountID.trimmed();
        line.ClientID = from.ClientID.trimmed();
        line.PersonID = from.PersonID.trimmed();
        line.DepartmentID = from.DepartmentID.trimmed();
        line.ItemsID = from.ItemsID.trimmed();
        line.Debit = from.Debit;
        line.Credit = from.Credit;
        // The ledger line has a single quantity, so the debit one is used unless it is 0: a
        // DebitQty of 0 with a LendQty of 5 gives 5.
        line.Quantity = from.DebitQty != 0 ? from.DebitQty : from.LendQty;
        line.Comment = from.Comment;
        line.Orientation = QStringLiteral("1");
        line.ReadOnly = QStringLiteral("F");
        lines << line;
    }
    return lines;
}

void TPayrollVouchers::Commit(int billId)
{
    RequireEitherRight();
    TBill& bill = OpenBill(billId);
    if (bill.Lines.isEmpty())
        Refuse(Codes::Refused, QStringLiteral("工资凭证 %1 没有分录").arg(billId));
    {
        // Every rule of the ledger, now, whether or not the books take the voucher in: the trial
        // is rolled back whatever it comes to.
        TUnitOfWork trial(Db, "Trying a payroll voucher");
        const qint64 ledgerId = Books.AddVoucherHeader(LedgerHeader(bill));
        for (TVoucherLineInput line : LedgerLines(bill)) {
            line.BillID = ledgerId;
            Books.AddVoucherLine(line);
        }
        try {
            Books.CommitVoucher(ledgerId);
        } catch (...) {
            Books.AbandonVoucher(ledgerId);
            throw;
        }
    }
    // Reached only when the trial passed. A refused bill therefore stays open, and more lines can
    // be added before it is committed again.
    bill.Committed = true;
    // An allocation has no marker at its first commit, so it waits in memory for TakesMarker; a
    // payment that has one is stored here unless the switch leaves that to HandOver.
    if (bill.Marker && !IsSwitchOn(Db, kPayrollVouchersSwitch))
        Store(bill, PayrollCalls::kPaidMonth);
}

void TPayrollVouchers::HandOver(int billId)
{
    RequireEitherRight();
    TBill& bill = OpenBill(billId);
    if (!bill.Committed)
        Refuse(Codes::Refused, QStringLiteral("工资凭证 %1 还没有提交").arg(billId));
    if (!IsSwitchOn(Db, kPayrollVouchersSwitch))
        Refuse(Codes::Refused, QStringLiteral("系统设置为财务模块不接收工资模块的凭证"));
    // Without a marker nothing is stored here: an allocation is written, ledger voucher included,
    // when its marker arrives.
    if (bill.Marker)
        Store(bill, PayrollCalls::kPaidMonth);
}

// Runs the real SaveWageAmount in a unit that is not committed, so a marker it refuses is turned
// away before the bill takes it on.
void TPayrollVouchers::TryMarker(const TMarker& marker) const
{
    TUnitOfWork trial(Db, "Trying a month marker");
    Payroll.SaveWageAmount(marker.Employee, marker.Item, marker.KeyDate, marker.Amount);
}

bool TPayrollVouchers::TakesMarker(int employee, int item, const QString& keyDate, double amount)
{
    // False means that nothing was tried or kept, and the write is still the caller's to do.
    if (!Bill || (employee != PayrollCalls::kPaidMonth && employee != PayrollCalls::kAllocatedMonth))
        return false;
    const TMarker marker{employee, item, keyDate, amount};
    TryMarker(marker);
    if (employee == PayrollCalls::kPaidMonth) {
        // With switch 86 off the commit itself stores the payment and needs the marker by then.
        if (Bill->Committed)
            Refuse(Codes::Refused, QStringLiteral("支付工资的标记必须在凭证提交之前写入"));
        Bill->Marker = marker;
        return true;
    }
    if (!Bill->Committed)
        Refuse(Codes::Refused, QStringLiteral("工资凭证 %1 还没有提交").arg(Bill->Id));
    // Set before the call because Store reads the key date and the amount from the bill's marker.
    Bill->Marker = marker;
    Store(*Bill, PayrollCalls::kAllocatedMonth);
    return true;
}

// The bill must have its marker. It is the session's own Bill, so the reset stays the last step,
// after the unit's commit; a failure before that leaves the bill open.
void TPayrollVouchers::Store(const TBill& bill, int kind)
{
    TUnitOfWork unit(Db, "Storing a payroll voucher");
    // An earlier allocation of the month goes first, so one remains; a failure further down brings
    // it back with the unit. Payments are not replaced, as a month may have several.
    if (kind == PayrollCalls::kAllocatedMonth)
        RemoveMonthAllocation(bill.Marker->KeyDate);
    // 0 is stored when there is no ledger voucher, and RemoveBill reads it that way.
    qint64 ledgerId = 0;
    if (IsSwitchOn(Db, kPayrollVouchersSwitch))
        ledgerId = Books.SaveVoucher(LedgerHeader(bill), LedgerLines(bill));
    TStatement insert(Db, "INSERT INTO PayrollBill (BillID, Kind, MonthKey, Date, HandlerID, DepartmentID, OperatorID,"
                          " LedgerBillID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(bill.Id).Bind(kind).Bind(bill.Marker->KeyDate).Bind(bill.Date).Bind(bill.HandlerID)
        .Bind(bill.DepartmentID).Bind(Books.Operator().Id).Bind(ledgerId);
    insert.Run();
    TStatement line(Db, "INSERT INTO PayrollBillLine (BillID, LineNo, AccountID, ClientID, PersonID, DepartmentID,"
                        " ItemsID, Debit, Credit, DebitQty, LendQty, Comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    int number = 0;
    for (const TPayrollBillLine& l : bill.Lines) {
        line.Bind(bill.Id).Bind(++number).Bind(l.AccountID.trimmed()).Bind(l.ClientID.trimmed())
            .Bind(l.PersonID.trimmed()).Bind(l.DepartmentID.trimmed()).Bind(l.ItemsID.trimmed())
            .Bind(FenToAmount(RoundedFen(l.Debit))).Bind(FenToAmount(RoundedFen(l.Credit))).Bind(l.DebitQty)
            .Bind(l.LendQty).Bind(l.Comment);
        line.Run();
    }
    const TMarker& marker = *bill.Marker;
    Payroll.SaveWageAmount(marker.Employee, marker.Item, marker.KeyDate, marker.Amount);
    unit.Commit();
    Bill.reset();
}

// Opens no unit of its own, so its callers must hold one around it.
void TPayrollVouchers::RemoveBill(qint64 billId, qint64 ledgerBillId)
{
    if (ledgerBillId != 0) {
        TStatement exists(Db, "SELECT 1 FROM AAAAAHR WHERE BillID = ?");
        exists.Bind(ledgerBillId);
        // The ledger voucher may be gone already; then just the payroll rows are removed.
        if (exists.Step())
            Books.DeleteVoucher(ledgerBillId);
    }
    for (const char* sql : {"DELETE FROM PayrollBillLine WHERE BillID = ?", "DELETE FROM PayrollBill WHERE BillID = ?"}) {
        TStatement remove(Db, sql);
        remove.Bind(billId);
        remove.Run();
    }
}

void TPayrollVouchers::RemoveMonthAllocation(const QString& keyDate)
{
    TStatement select(Db, "SELECT BillID, LedgerBillID FROM PayrollBill WHERE Kind = ? AND MonthKey = ?");
    select.Bind(PayrollCalls::kAllocatedMonth).Bind(keyDate);
    // The ids are collected first, so that no row is deleted while the select is still reading the
    // table.
    std::map<qint64, qint64> bills;
    while (select.Step())
        bills[select.Integer(0)] = select.Integer(1);
    for (const auto& [billId, ledgerId] : bills)
        RemoveBill(billId, ledgerId);
    // The marker goes even when no bill was found for the month.
    TStatement marker(Db, "DELETE FROM AAAAAIP WHERE ETypeRec = ? AND Date = ?");
    marker.Bind(PayrollCalls::kAllocatedMonth).Bind(keyDate);
    marker.Run();
}

TDataPacket TPayrollVouchers::MonthMarkers(int employee, const QString& from, const QString& to)
{
    // The month is kept even when the look-up finds no marker. A look-up of another kind leaves
    // the earlier name in place.
    if (employee == PayrollCalls::kSavedMonth || employee == PayrollCalls::kAllocatedMonth)
        NamedMonth = from.trimmed();
    TStatement select(Db, "SELECT SumTo, Date FROM AAAAAIP WHERE ETypeRec = ? AND Date BETWEEN ? AND ? ORDER BY Date");
    select.Bind(employee).Bind(from.trimmed()).Bind(to.trimmed());
    return select.Packet();
}

void TPayrollVouchers::UndoAllocation()
{
    RequireRight(kAllocationModule, QStringLiteral("工资费用分配"));
    if (NamedMonth.isEmpty())
        Refuse(Codes::Refused, QStringLiteral("没有指定要重新分配的工资月份"));
    // The undo itself runs with the next allocation of the month, in its unit: a refused new
    // allocation leaves the earlier one in place. Here only whether it can be undone.
    TUnitOfWork trial(Db, "Trying to undo an allocation");
    RemoveMonthAllocation(NamedMonth);
}

void TPayrollVouchers::Reopen(int billMode)
{
    if (billMode == PayrollCalls::kAllocatedMonth) {
        RequireRight(kAllocationModule, QStringLiteral("重新分配"));
        if (NamedMonth.isEmpty())
            Refuse(Codes::Refused, QStringLiteral("没有指定要重新分配的工资月份"));
        TUnitOfWork unit(Db, "Re-opening an allocated month");
        TStatement marker(Db, "DELETE FROM AAAAAIP WHERE ETypeRec = ? AND Date = ?");
        marker.Bind(PayrollCalls::kAllocatedMonth).Bind(NamedMonth);
        marker.Run();
        unit.Commit();
        return;
    }
    if (billMode != PayrollCalls::kPaidMonth)
        Refuse(Codes::Refused, QStringLiteral("@BillMode 只能是 -400 或 -300，不是 %1").arg(billMode));
    RequireRight(kPaymentModule, QStringLiteral("重新支付"));
    TUnitOfWork unit(Db, "Undoing the latest payment");
    // The latest payment is the one with the highest bill id, whatever its month or date;
    // NamedMonth plays no part here.
    TStatement latest(Db, "SELECT BillID, LedgerBillID, MonthKey FROM PayrollBill WHERE Kind = ? ORDER BY BillID DESC LIMIT 1");
    latest.Bind(PayrollCalls::kPaidMonth);
    if (!latest.Step())
        Refuse(Codes::Refused, QStringLiteral("没有可以重新支付的工资支付凭证"));
    const qint64 billId = latest.Integer(0), ledgerId = latest.Integer(1);
    const QString month = latest.Text(2);
    // Must come before the look-up below, which would otherwise find this same bill and keep the
    // marker.
    RemoveBill(billId, ledgerId);
    // The month stays paid while another of its payments is kept.
    TStatement other(Db, "SELECT 1 FROM PayrollBill WHERE Kind = ? AND MonthKey = ?");
    other.Bind(PayrollCalls::kPaidMonth).Bind(month);
    if (!other.Step()) {
        TStatement marker(Db, "DELETE FROM AAAAAIP WHERE ETypeRec = ? AND Date = ?");
        marker.Bind(PayrollCalls::kPaidMonth).Bind(month);
        marker.Run();
    }
    unit.Commit();
}

TFen TPayrollVouchers::ActualWageTotal(const QString& from, const QString& to) const
{
    // The base wage counts once, whatever the range. With 3000.00 base, 200.00 piece rates, 150.00
    // additions and 50.00 deductions the result is 330000 fen.
    TStatement wages(Db, "SELECT Emolument FROM AAAAADG WHERE Incumbency = 1 AND coalesce(deleted, 0) = 0 AND NodeSum = 0");
    TFen base = 0;
    while (wages.Step())
        base += RoundedFen(wages.Real(0));
    const TFen pieceRates = SumOf(Db, "SELECT sum(t.SumTo) FROM AAAAAIT t JOIN AAAAADG e ON e.SelfID = t.PersonID"
                                      " WHERE e.Incumbency = 1 AND coalesce(e.deleted, 0) = 0 AND e.NodeSum = 0"
                                      " AND t.Date BETWEEN ? AND ? GROUP BY e.SelfID", from, to);
    // The inner joins keep only amounts that have both an employee in service and an enabled item.
    const TFen additions = SumOf(Db, "SELECT sum(a.SumTo) FROM AAAAAIP a JOIN AAAAAIR i ON i.Id = a.SalaryID"
                                     " JOIN AAAAADG e ON e.IndexID = a.ETypeRec WHERE i.type = 'I' AND i.state = 'Enabled'"
                                     " AND e.Incumbency = 1 AND coalesce(e.deleted, 0) = 0 AND e.NodeSum = 0"
                                     " AND a.Date BETWEEN ? AND ? GROUP BY e.IndexID", from, to);
    const TFen deductions = SumOf(Db, "SELECT sum(a.SumTo) FROM AAAAAIP a JOIN AAAAAIR i ON i.Id = a.SalaryID"
                                      " JOIN AAAAADG e ON e.IndexID = a.ETypeRec WHERE i.type = 'D' AND i.state = 'Enabled'"
                                      " AND e.Incumbency = 1 AND coalesce(e.deleted, 0) = 0 AND e.NodeSum = 0"
                                      " AND a.Date BETWEEN ? AND ? GROUP BY e.IndexID", from, to);
    return base + pieceRates + additions - deductions;
}
