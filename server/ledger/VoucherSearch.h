#pragma once
// The voucher search list: the lines of the vouchers the viewer may see that match a condition
// the client builds (the body of a WHERE clause in the client's SQL dialect over the columns
// [Date], [counttype], [VoucherNo], [summary], [period], [OldAbolish], [checke], [accounte],
// [ClientID], [PersonID], [projectid], [AuditingMan], [dacomment], [AccountID], [debittotal],
// [lendtotal]). The condition is one expression: it runs read-only under the client-SQL limits
// and cannot reach past the visible lines it filters.

#include "platform/DataPacket.h"
#include "server/ledger/VoucherViewer.h"

#include <QString>
#include <stdexcept>

struct sqlite3;

// Raised for a condition that is not one well-formed expression (a ";", an unbalanced
// parenthesis or quote, a parameter), and for one that fails to run; the text says why.
class EVoucherSearchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// DATE, DACOMMENT, COMMENT (the voucher number as text), SUMMARY, CHECKE, ACCOUNTE, AdjunctCount,
// CodeName, AFULLNAME, BFULLNAME, EFULLNAME, DEBITTOTAL, LENDTOTAL, BillID, RedVchCode,
// OldAbolish, VCHTYPE, OriginVchcode; by date, type and number, the lines of a voucher together.
// A blank condition matches every visible line.
TDataPacket SearchVoucherLines(sqlite3* db, const TVoucherViewer& viewer, const QString& condition);

// VTID, VTSHORTNAME of the voucher types of the group in use (system value vtGroupNo; every type
// when the group has none), by vtid.
TDataPacket VoucherTypesInUse(sqlite3* db);
