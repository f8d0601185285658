#pragma once
// Registration of every server method, grouped by subsystem (one Register* per file).

class TMethodTable;

void RegisterAllMethods(TMethodTable& table);

// The connection path: version check, system check, opening a database, the account-set list,
// SQL text, system values and the operator list.
void RegisterConnectionMethods(TMethodTable& table);
