#pragma once
// The SQL functions through which an account set's triggers keep operators' rights: the union of
// rights strings, their form, the code page 936 length of a text, and the rights of the session
// whose connection runs the statement.
//
// QUILL_SESSION_RIGHT(n) answers for the session the connection is bound to; a connection that no
// session has bound (set-up, tests of the schema) has no rights, so client text run on it writes
// none of the guarded tables.

#include <functional>

struct sqlite3;

// Registers QUILL_RIGHTS_UNION(limit) (aggregate; empty text over no rows),
// QUILL_RIGHTS_WELL_FORMED(limit), QUILL_GBK_BYTES(text) and an unbound QUILL_SESSION_RIGHT(n).
void RegisterOperatorRightsFunctions(sqlite3* db);

// Binds QUILL_SESSION_RIGHT(n) of the connection to the session's rights test, which must outlive
// the binding (until the connection closes or another binding replaces it).
void BindSessionRights(sqlite3* db, const std::function<bool(int)>* hasRight);
