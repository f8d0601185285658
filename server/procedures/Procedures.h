#pragma once
// Registration of every stored procedure, grouped by subsystem (one Register* per file).

class TProcedureTable;

void RegisterAllProcedures(TProcedureTable& table);

// AAAABED (generic select) and AAAABDT (password check).
void RegisterSystemProcedures(TProcedureTable& table);

// AAAABGP (account of a fixed role), AAAABIH (password change), AAAABHF (a record of a book).
void RegisterShellProcedures(TProcedureTable& table);

// AAAABEX and AAAABHO (add and change an account), AAAABDN (account in use), AAAABET (switches).
void RegisterSetupProcedures(TProcedureTable& table);

// AAAABHD (voucher search list and its voucher types), AAAABDS (an import line's records).
void RegisterVoucherSearchProcedures(TProcedureTable& table);
// AAAABIO (the account mapping of the exchange files and the lines an export writes).
void RegisterVoucherExchangeProcedures(TProcedureTable& table);
// The set-up windows: switches, the system-values table, department, settlement and project
// cards, the unit check, custom items, currencies and rates.
void RegisterSetupWindowProcedures(TProcedureTable& table);
// AAAABFN (a voucher line), AAAABIL (red reversal), AAAABDW (copy to drafts), AAAABEA (delete a
// draft or a red-reversed voucher).
void RegisterVoucherProcedures(TProcedureTable& table);
// AAAABGJ (the detail ledger's account lists and entry rows), AAAABEM (opening figures), AAAABGQ
// (the general ledger).
void RegisterBookProcedures(TProcedureTable& table);
// AAAABGU (the operators' multi-column books: definitions and rows).
void RegisterMultiColumnBookProcedures(TProcedureTable& table);
// AAAABFW (opening balances of the chart).
void RegisterOpeningProcedures(TProcedureTable& table);
// The period end: the carry-forward of profit and loss (AAAABFT).
void RegisterPeriodEndProcedures(TProcedureTable& table);
// The cashier books: the lines of a book (AAAABIW), saving a line (AAAABJP), the voucher pick
// (AAAABJJ).
void RegisterCashierProcedures(TProcedureTable& table);
// Payroll: the pay items, the base wages, the month's wage records and the piece-rate totals.
void RegisterPayrollProcedures(TProcedureTable& table);
// The payroll vouchers: allocation lines, the hand-over, the markers, the undo, the re-opening and
// the actual wage total.
void RegisterPayrollVoucherProcedures(TProcedureTable& table);
// The fixed assets: basic items, cards and addition vouchers (AAAABKC, AAAABKS, AAAABKD,
// AAAABKF, AAAABKT, AAAABFS).
void RegisterFixedAssetProcedures(TProcedureTable& table);
// The asset list and the business accounting subjects (AAAABKM, AAAABFX, AAAABKA, AAAABHR).
void RegisterFixedAssetListProcedures(TProcedureTable& table);
// The card family, changes and devaluations: AAAABKB, AAAABKJ, AAAABKE, AAAABKO, AAAABJZ.
void RegisterFixedAssetChangeProcedures(TProcedureTable& table);
// The account set's maintenance: the internal reconciliation (AAAABFE).
void RegisterMaintenanceProcedures(TProcedureTable& table);
// The financial analyses' basic figures (AAAABEF).
void RegisterFinancialAnalysisProcedures(TProcedureTable& table);
