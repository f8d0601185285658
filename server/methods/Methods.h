#pragma once
// Registration of every server method, grouped by subsystem (one Register* per file).

class TMethodTable;

void RegisterAllMethods(TMethodTable& table);

// The connection path: version check, system check, login policy, opening a database, the
// account-set list, SQL text, system values and the operator list.
void RegisterConnectionMethods(TMethodTable& table);
// The methods print jobs call by name: company details, one unit or employee, goods details.
void RegisterPrintMethods(TMethodTable& table);
// Account-set setup: basic-information lists, finds and names, the account tree and the periods.
void RegisterSetupMethods(TMethodTable& table);
// The set-up windows: saving basic records, the classify check, the delete and the uniqueness
// rules.
void RegisterSetupRecordMethods(TMethodTable& table);
// The shared client utilities: the server's folder (1226) and its date and time (1078).
void RegisterShellMethods(TMethodTable& table);
// The operation log of the list windows (1324): write, list and delete.
void RegisterWorkLogMethods(TMethodTable& table);
// Reading vouchers for the voucher window: paging and locating, the account check, header and
// lines (5016, 5017, 5038, 5039), and the SQL function of a line's current balance.
void RegisterVoucherReadMethods(TMethodTable& table);
// The cash-flow items and the allocation of a voucher (5019, 5031, 5033).
void RegisterCashFlowMethods(TMethodTable& table);
// The cash-flow windows of the statements: items and their openings, the vouchers to allocate
// and the allocation lock (5008, 5020, 5028, 5034).
void RegisterCashFlowPreparationMethods(TMethodTable& table);
// The summary-phrase library (5010, 5027, 5051).
void RegisterSummaryPhraseMethods(TMethodTable& table);
// Vouchers: saving, replacement and deletion, numbering, review states (5000, 5002, 5003, 5018,
// 5045).
void RegisterVoucherMethods(TMethodTable& table);

// The account-set databases: the backup list, backup and its deletion, restore, creation and
// deletion of a set (1082, 1216, 1217, 1208, 1055).
void RegisterAccountSetMethods(TMethodTable& table);
// 5056 (opening the books and reversing the opening).
void RegisterOpeningMethods(TMethodTable& table);
// The period end: closing and reopening a period (5029).
void RegisterPeriodEndMethods(TMethodTable& table);
// The account books: the subject summary and balance tables (5030), an account's months (5041)
// and the operator list (5042).
void RegisterBookMethods(TMethodTable& table);
// 5057 (the account books' print settings).
void RegisterBookPrintMethods(TMethodTable& table);
// The cashier books: a book's balance, the next serial, one line, deleting a line (5067, 5074,
// 5075, 5079).
void RegisterCashierMethods(TMethodTable& table);
// The cashier's registers and reports: bank bills, cheques, the balance reconciliation statement
// and the daily fund report.
void RegisterCashierRegisterMethods(TMethodTable& table);
// Payroll: the pay items, the base wages, the month's wage records and the piece-rate totals.
void RegisterPayrollMethods(TMethodTable& table);
// The payroll vouchers: a bill's header, a payment line and the commit.
void RegisterPayrollVoucherMethods(TMethodTable& table);
// The piece-rate wages: work types, procedures, records and templates (5099 to 5119).
void RegisterWorkRateMethods(TMethodTable& table);
// The financial statements: the period figures of a report (3075, 5005, 5032, 5047).
void RegisterStatementMethods(TMethodTable& table);
// The fixed assets: basic items, equipment, the withdrawal of a card's voucher, the operations
// list, the depreciation run and its reversal, decreases and workloads (5080 to 5094).
void RegisterFixedAssetMethods(TMethodTable& table);
// The operators of the open account set: adding, passwords, rights, deleting and the supervisor
// (5025).
void RegisterOperatorMethods(TMethodTable& table);
