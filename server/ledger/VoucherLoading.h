#pragma once
// Reading one voucher for the voucher window: its header with the voucher type's names, and its
// lines with every name the window shows beside the ids (account, unit, department, employee,
// project, settlement method) and the line's custom values. Only a voucher the viewer may see is
// read; any other reads as missing.

#include "platform/DataPacket.h"
#include "server/ledger/VoucherViewer.h"

struct sqlite3;

// One row (none when the voucher is missing or hidden): Draft, CASHFLOWLOCK, Abolish,
// OldAbolish, VCHTYPE, AuditingMan, CHECKE, CASHERID, ACCOUNTE, CHECKERROR, VoucherNo,
// AdjunctCount, DATE, SUMMARY, COUNTTYPE, OriginVchcode, ModeNo, vtShortName, vtName, BillID,
// Period, RedVchCode, and the names of the maker, auditor, cashier, poster and error marker
// (MAKERNAME, CHECKENAME, CASHERNAME, ACCOUNTENAME, CHECKERRORNAME).
TDataPacket VoucherHeaderRows(sqlite3* db, const TVoucherViewer& viewer, qint64 billId);

// The lines in line order (none when the voucher is missing or hidden), each with its account's
// path of names (APATHNAME) and its foreign currency (HASFOREIGN, FOREIGNRATEVALUE, FOREIGNFLAT).
TDataPacket VoucherLineRows(sqlite3* db, const TVoucherViewer& viewer, qint64 billId);
