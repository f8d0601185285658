#pragma once
// Registration of every stored procedure, grouped by subsystem (one Register* per file).

class TProcedureTable;

void RegisterAllProcedures(TProcedureTable& table);

// AAAABED (generic select) and AAAABDT (password check).
void RegisterSystemProcedures(TProcedureTable& table);

// AAAABGP (account of a fixed role) and AAAABIH (password change).
void RegisterOperatorProcedures(TProcedureTable& table);
