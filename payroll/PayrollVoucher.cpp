/*
 * Builds payroll vouchers through a chain of server calls and reads or undoes the state kept for a
 * payroll month. MakePayrollVoucher sends the header, whose result is the bill id that the lines
 * and the later steps need, then the lines, and lets Complete commit, hand over and write the
 * month's marker in the order of the voucher's kind. The first step that is refused ends the
 * chain, and its message is shown here, so callers need only test for a negative id. The remaining
 * functions are separate procedure calls that return their outcome without showing a message.
 */
#include "payroll/PayrollVoucher.h"

#include "platform/calls/CallMethod.h"
#include "platform/calls/PayrollCalls.h"
#include "platform/calls/PayrollVoucherCalls.h"
#include "platform/gui/SystemMessageBox.h"
#include "shell/ConfigSwitches.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/Services.h"
#include "shell/SqlAccess.h"

#include <exception>

using namespace PayrollVoucherCalls;

namespace {

// Header, lines, hand-over and the voucher window use this one kind, so a change here reaches them
// together.
constexpr int kVoucherKind = 1000;
// HandOver passes this number and LedgerVoucherOfPayrollBill searches by it; the two must agree
// for the ledger voucher to be found.
constexpr int kPayrollModeNo = 3;
constexpr int kPayrollVouchersSwitch = 86;
const QString kError = QStringLiteral("错误");

void ShowStop(const QString& text, const QString& caption = kError)
{
    ShowSystemMessageBox(text, caption, MB_OK, MB_ICONSTOP);
}

void ShowSaveFailed()
{
    ShowStop(QStringLiteral("保存数据失败，请检查网络是否正确连接。"));
}

// Parameters are found by name, so PrepareProcedure has to come first and the names must match the
// procedure's own.
void SetParam(TQueryDataSet& dataSet, const char* name, const QVariant& value)
{
    dataSet.Params().ParamByName(QString::fromLatin1(name))->SetValue(value);
}

// Reads a parameter back after Execute, which is how the procedures return their message text.
QString Output(TQueryDataSet& dataSet, const char* name)
{
    return dataSet.Params().ParamByName(QString::fromLatin1(name))->AsString();
}

// The handler's department; empty when his row is not found.
QString HandlerDepartment(const QString& handlerId)
{
    std::unique_ptr<TQueryDataSet> rows = NewProcedureDataSet();
    // A failed select and a missing row both give an empty department, and the voucher is still
    // made with it.
    if (!SelectThroughProcedure(*rows, QStringLiteral("Select BranchID from AAAAADG where SelfID = ") + QuotedStr(handlerId))
        || rows->IsEmpty())
        return QString();
    return rows->FieldByName(QStringLiteral("BranchID"))->AsString();
}

int SendHeader(const TPayrollVoucherRequest& request, const QString& department)
{
    // The values are matched by position, so the order and the count must stay as the method
    // expects them.
    QVariantList args{0, request.Date, QString(), kVoucherKind, QString(), QString(), request.HandlerID, department,
                      0, GetCurrentUserID(), 1, 0, 0.0, QString(), QString()};
    // The new bill's id, or a negative number when the server refused the header.
    return CallMethod(*DataModule1->GetServer(), AddPayrollBillHeader, args).toInt();
}

// The payment's line: method 5095.
int SendPaymentLine(int billId, const TPayrollVoucherRequest& request, const TPayrollVoucherLine& line)
{
    // Also matched by position. ItemsID and the two quantities of the line are not sent on this
    // path; only SendAllocationLine passes them.
    QVariantList args{billId, request.Date, 0, line.AccountID, line.ClientID, line.PersonID, line.DepartmentID,
                      line.Debit, line.Credit, 0.0, 0.0, request.Summary, QStringLiteral("1"), kVoucherKind,
                      QStringLiteral("F"), QStringLiteral("F"), QString()};
    return CallMethod(*DataModule1->GetServer(), AddPayrollBillLine, args).toInt();
}

// The allocation's line: AAAABLJ, with the project and the quantities.
int SendAllocationLine(int billId, const TPayrollVoucherRequest& request, const TPayrollVoucherLine& line)
{
    std::unique_ptr<TQueryDataSet> call = NewProcedureDataSet();
    PrepareProcedure(*call, QString::fromLatin1(PayrollVoucherCalls::AddAllocationLine.Code));
    SetParam(*call, "@BillID", billId);
    SetParam(*call, "@Date", request.Date);
    SetParam(*call, "@period", 0);
    SetParam(*call, "@AccountID", line.AccountID);
    SetParam(*call, "@ClientID", line.ClientID);
    SetParam(*call, "@PersonID", line.PersonID);
    // The line's DepartmentID travels as the project here.
    SetParam(*call, "@Projectid", line.DepartmentID);
    SetParam(*call, "@debittotal", line.Debit);
    SetParam(*call, "@lendtotal", line.Credit);
    SetParam(*call, "@SumTo", 0);
    SetParam(*call, "@Quantity", 0);
    SetParam(*call, "@comment", request.Summary);
    SetParam(*call, "@Orientation", QStringLiteral("1"));
    SetParam(*call, "@vchtype", kVoucherKind);
    SetParam(*call, "@Abolish", QStringLiteral("F"));
    SetParam(*call, "@readonly", QStringLiteral("F"));
    SetParam(*call, "@memo", QString());
    SetParam(*call, "@ItemsID", line.ItemsID);
    SetParam(*call, "@Debitqty", line.DebitQty);
    SetParam(*call, "@Lendqty", line.LendQty);
    call->Execute();
    // Negative when the line was refused; MakePayrollVoucher then stops before the commit.
    return ProcedureReturnValue(*call);
}

// The marker counts as written with a status of 0 or more, or -100.
bool WriteMarker(int marker, const QString& keyDate)
{
    // The marker number is passed twice, followed by the key date that ties it to the month.
    const int status = CallForStatus(*DataModule1->GetServer(), PayrollCalls::SaveWageAmount,
                                     {marker, marker, keyDate, 1.0, 0});
    return status >= 0 || status == PayrollCalls::Codes::NoItems;
}

bool Commit(int billId)
{
    // The second argument starts empty and holds the server's reason after a refusal, so the list
    // must be a variable that the call can write to.
    QVariantList args{billId, QString()};
    if (CallMethod(*DataModule1->GetServer(), CommitPayrollBill, args).toInt() >= 0)
        return true;
    ShowStop(args[1].toString());
    return false;
}

// The hand-over while switch 86 is on. A failure inside it is shown and the voucher counts as
// made; a refusal stops.
bool HandOver(int billId)
{
    // With the switch off there is nothing to hand over, and the voucher counts as complete.
    if (!IsConfigOn(kPayrollVouchersSwitch))
        return true;
    try {
        std::unique_ptr<TQueryDataSet> call = NewProcedureDataSet();
        PrepareProcedure(*call, QString::fromLatin1(HandOverPayrollBill.Code));
        SetParam(*call, "@ModeNo", kPayrollModeNo);
        SetParam(*call, "@BillID", billId);
        SetParam(*call, "@Vchtype", kVoucherKind);
        SetParam(*call, "@ErrorMessage", QString());
        call->Execute();
        // A refusal is an answer of the server, shown with its own text, and makes
        // MakePayrollVoucher return -1; an exception below is only reported.
        if (ProcedureReturnValue(*call) < 0) {
            ShowStop(Output(*call, "@ErrorMessage"));
            return false;
        }
    } catch (const std::exception&) {
        ShowStop(QStringLiteral("执行工资模块到财务模块的接口程序出错！"));
    }
    // Also reached after the exception above, so an allocation still gets its marker.
    return true;
}

// The steps after the lines, in the kind's order.
bool Complete(int billId, const TPayrollVoucherRequest& request)
{
    if (request.Kind == TPayrollVoucherRequest::Payment) {
        // The payment marks its month before the commit, so a marker that can't be written leaves
        // the bill uncommitted.
        if (!WriteMarker(PayrollCalls::kPaidMonth, request.MarkerDate)) {
            ShowSaveFailed();
            return false;
        }
        // Commit and HandOver show their own messages, so none is added. A refused commit keeps
        // HandOver from running.
        return Commit(billId) && HandOver(billId);
    }
    if (!Commit(billId) || !HandOver(billId))
        return false;
    // The allocation marks its month last, so a refused commit or hand-over leaves no marker for
    // it.
    if (!WriteMarker(PayrollCalls::kAllocatedMonth, request.MarkerDate)) {
        ShowSaveFailed();
        return false;
    }
    return true;
}

// What a failure that raised says: the payment names the step, the allocation shows the reason.
void ShowRaised(const TPayrollVoucherRequest& request, const std::exception& failure, const QString& paymentText)
{
    // The allocation ignores paymentText, so the text a caller passes matters for payments only.
    if (request.Kind == TPayrollVoucherRequest::Allocation)
        ShowSystemMessageBox(QString::fromUtf8(failure.what()), QString(), MB_OK, MB_ICONNONE);
    else
        ShowStop(paymentText);
}

}  // namespace

// Returns the bill id only when Complete succeeded. The work is split into three try blocks so
// that a payment's message can name the step that raised: the connection, the lines or the
// completion.
int MakePayrollVoucher(const TPayrollVoucherRequest& request)
{
    const bool allocation = request.Kind == TPayrollVoucherRequest::Allocation;
    // Stays negative until the header is accepted; the calls after it all take this id.
    int billId = -1;
    QString department;
    try {
        department = HandlerDepartment(request.HandlerID);
        billId = SendHeader(request, department);
    } catch (const std::exception& failure) {
        ShowRaised(request, failure, QStringLiteral("连接服务器失败，请检查网络是否正确连接。"));
        return -1;
    }
    if (billId < 0) {
        ShowSaveFailed();
        return -1;
    }
    try {
        // Each line is copied, because the request is const and the handler's data may have to be
        // filled in. With LinesTakeHandler set, the employee and department given in the line are
        // replaced.
        for (TPayrollVoucherLine line : request.Lines) {
            if (request.LinesTakeHandler) {
                line.PersonID = request.HandlerID;
                line.DepartmentID = department;
            }
            // The two kinds store their lines through different server calls, but both report a
            // refusal as a negative status.
            const int status = allocation ? SendAllocationLine(billId, request, line) : SendPaymentLine(billId, request, line);
            if (status < 0) {
                ShowSaveFailed();
                return -1;
            }
        }
    } catch (const std::exception& failure) {
        ShowRaised(request, failure, QStringLiteral("在生成工资支付凭证的明细信息时出错！"));
        return -1;
    }
    try {
        return Complete(billId, request) ? billId : -1;
    } catch (const std::exception& failure) {
        // Here the payment passes the exception's own text, so both kinds show the reason, though
        // with different icons.
        ShowRaised(request, failure, QString::fromUtf8(failure.what()));
        return -1;
    }
}

int LedgerVoucherOfPayrollBill(int billId)
{
    std::unique_ptr<TQueryDataSet> rows = NewProcedureDataSet();
    // Bill 12 gives the condition originvchcode = 12 and ModeNo = 3, that is, the ledger voucher
    // made from this payroll bill.
    if (!SelectThroughProcedure(*rows, QStringLiteral("Select BillID from AAAAAHR where originvchcode = %1 and ModeNo = %2")
                                           .arg(billId)
                                           .arg(kPayrollModeNo))
        || rows->IsEmpty())
        return 0;
    return rows->FieldByName(QStringLiteral("BillID"))->AsInteger();
}

void ShowMadePayrollVoucher(int billId, const QString& successText)
{
    // The payroll bill and the ledger voucher have separate ids, so the window needs this lookup
    // first.
    const int voucher = LedgerVoucherOfPayrollBill(billId);
    if (IsConfigOn(kPayrollVouchersSwitch))
        Services().Vouchers.OpenVoucherWindow(kVoucherKind, voucher, u'D', u'I', u'N');
    else
        ShowMessageForm(QStringLiteral("提示"), successText, QStringLiteral("myok"), QString(), QString());
}

bool ReadMonthMarker(int marker, const QString& from, const QString& to, double* sumTo)
{
    std::unique_ptr<TQueryDataSet> call = NewProcedureDataSet();
    PrepareProcedure(*call, QString::fromLatin1(MonthMarkers.Code));
    SetParam(*call, "@lEID", marker);
    SetParam(*call, "@szStartDate", from);
    SetParam(*call, "@szEndDate", to);
    call->Execute();
    // The return value is tested before the rows are loaded; a refusal and an empty result both
    // end in false and leave sumTo untouched.
    if (ProcedureReturnValue(*call) < 0)
        return false;
    LoadProcedureRows(*call);
    if (call->IsEmpty())
        return false;
    // A caller that only asks whether the marker exists passes no pointer.
    if (sumTo)
        *sumTo = call->FieldByName(QStringLiteral("SumTo"))->AsFloat();
    return true;
}

bool ReadActualWageTotal(const QString& from, const QString& to, double& total)
{
    std::unique_ptr<TQueryDataSet> call = NewProcedureDataSet();
    PrepareProcedure(*call, QString::fromLatin1(ActualWageTotal.Code));
    SetParam(*call, "@sStart", from);
    SetParam(*call, "@sStop", to);
    // The totals are sent as 0, and the result is taken from the SumTo column of the returned
    // rows, not from these parameters.
    SetParam(*call, "@dsumTotal", 0.0);
    SetParam(*call, "@dTaxTotal", 0.0);
    call->Execute();
    if (ProcedureReturnValue(*call) < 0)
        return false;
    LoadProcedureRows(*call);
    // An empty result still returns true and leaves total as the caller set it, so it should be
    // initialised before the call.
    if (!call->IsEmpty())
        total = call->FieldByName(QStringLiteral("SumTo"))->AsFloat();
    return true;
}

int UndoMonthAllocation(QString& errorMessage)
{
    std::unique_ptr<TQueryDataSet> call = NewProcedureDataSet();
    PrepareProcedure(*call, QString::fromLatin1(UndoAllocation.Code));
    SetParam(*call, "@ErrorMessage", QString());
    call->Execute();
    // Overwritten after success as well, so the return value and not the text tells whether the
    // undo was done.
    errorMessage = Output(*call, "@ErrorMessage");
    return ProcedureReturnValue(*call);
}

int ReopenPayrollMonth(int billMode, QString& errorMessage)
{
    std::unique_ptr<TQueryDataSet> call = NewProcedureDataSet();
    PrepareProcedure(*call, QString::fromLatin1(ReopenMonth.Code));
    // The mode selects which marker's month is reopened; the payment window passes
    // PayrollCalls::kPaidMonth.
    SetParam(*call, "@BillMode", billMode);
    SetParam(*call, "@ErrorMessage", QString());
    call->Execute();
    errorMessage = Output(*call, "@ErrorMessage");
    return ProcedureReturnValue(*call);
}
