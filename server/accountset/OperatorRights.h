#pragma once
// The SQL functions through which an account set's triggers keep operators' rights: the union of
// rights strings, their form and the code page 936 length of a text. The rights of the operator
// whose text runs are QUILL_CLIENT_RIGHT(n) (server/sql/ClientRights.h).

struct sqlite3;

// Registers QUILL_RIGHTS_UNION(limit) (aggregate; empty text over no rows),
// QUILL_RIGHTS_WELL_FORMED(limit) and QUILL_GBK_BYTES(text).
void RegisterOperatorRightsFunctions(sqlite3* db);
