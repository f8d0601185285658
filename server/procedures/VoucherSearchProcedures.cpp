// Stored procedures of voucher search and import: the search list and the voucher types it
// offers (AAAABHD), the check of an exchange-file line against the records (AAAABDS), and the
// header of an imported voucher (AAAABFP).
#include "server/procedures/Procedures.h"

#include "platform/calls/VoucherCalls.h"
#include "server/ledger/Ledger.h"
#include "server/ledger/LedgerError.h"
#include "server/ledger/VoucherExchange.h"
#include "server/ledger/VoucherImportChecks.h"
#include "server/ledger/VoucherSearch.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/ClientSql.h"
#include "server/session/Session.h"
#include "server/storage/Database.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcVoucherSearch, "quill.server.vouchers")

namespace {

constexpr int kOk = 0;
constexpr int kRefused = -1;
constexpr int kFailed = -2;

sqlite3* SetOf(TProcedureCall& call)
{
    return call.Session.Ledger().Database();
}

// AAAABHD (@cMode "S" search / "V" voucher types, @OperateID, @szMainSQL).
int SearchVouchers(TProcedureCall& call)
{
    if (!call.Session.IsOperator(call.Text("@OperateID")))
        return kRefused;
    const QString mode = call.Text("@cMode").trimmed().toUpper();
    if (mode == "V") {
        call.Rows = VoucherTypesInUse(SetOf(call));
        return kOk;
    }
    if (mode != "S")
        return kRefused;
    // The condition is client text: it runs under the limits of all client SQL, and a search
    // they stopped says why.
    const TClientSqlLimits limits(call.Session, *call.Session.AccountSet());
    try {
        call.Rows = SearchVoucherLines(SetOf(call), call.Session.Ledger().Viewer(),
                                       call.Text("@szMainSQL"));
    } catch (const EVoucherSearchError& error) {
        limits.Check();
        qCDebug(lcVoucherSearch) << error.what();
        return kFailed;
    }
    limits.Check();
    return kOk;
}

// AAAABDS (@InputOperName, @Etype, @Dtype, @Kmcode, @AAAAABY, @Ctype in/out, @CheckQTY): each
// name or code comes back as the id it names, or as the not-found marker.
int CheckImportLineProcedure(TProcedureCall& call)
{
    TImportLine line;
    line.MakerName = call.Text("@InputOperName");
    line.Employee = call.Text("@Etype");
    line.Department = call.Text("@Dtype");
    line.AccountCode = call.Text("@Kmcode");
    line.Supplier = call.Text("@AAAAABY");
    line.Customer = call.Text("@Ctype");
    line.HasQuantity = call.Text("@CheckQTY").trimmed() == "1";
    const TImportLineIds ids = CheckImportLine(SetOf(call), line);
    call.SetOutput("@InputOperName", ids.Maker);
    call.SetOutput("@Etype", ids.Employee);
    call.SetOutput("@Dtype", ids.Department);
    call.SetOutput("@Kmcode", ids.Account);
    call.SetOutput("@AAAAABY", ids.Supplier);
    call.SetOutput("@Ctype", ids.Customer);
    return ids.Passed ? kOk : kRefused;
}

// AAAABFP (@Date, @modeno, @OriginVchcode, @VchType, @Summary, @counttype, @VoucherNO, @Abolish,
// @OldAbolish, @Period, @checke, @accounte, @AuditingMan, @draft, @AdjunctCount): the header of
// an imported voucher, being written until 5003 commits it; returns its id, a refusal's
// negative code otherwise. The maker is the operator who imports (the file's maker name only
// named a record), the period the one the date lies in; date and type as the books complete an
// imported header.
int AddImportedVoucherHeader(TProcedureCall& call)
{
    TVoucherHeaderInput header;
    header.Date = call.Text("@Date");
    header.ModuleNo = call.Int("@modeno");
    header.OriginID = call.Int("@OriginVchcode");
    header.Kind = call.Int("@VchType");
    header.Summary = call.Text("@Summary");
    header.VoucherTypeID = call.Int("@counttype");
    header.Number = call.Int("@VoucherNO");
    header.Attachments = call.Int("@AdjunctCount");
    CompleteImportedHeader(header, ImportedVoucherType(SetOf(call)));
    try {
        return int(call.Session.Ledger().AddVoucherHeader(header));
    } catch (const ELedgerError& refusal) {
        qCDebug(lcVoucherSearch) << refusal.Text;
        return refusal.Code;
    }
}

}  // namespace

void RegisterVoucherSearchProcedures(TProcedureTable& table)
{
    table.Add(VoucherCalls::SearchVouchers, SearchVouchers);
    table.Add(VoucherCalls::CheckImportLine, CheckImportLineProcedure);
    table.Add(VoucherCalls::AddImportedVoucherHeader, AddImportedVoucherHeader);
}
