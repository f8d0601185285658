#pragma once
// What SQL text from a client (5011, 1225, AAAABED, EXEC inside a text) may write among the
// server's own tables. Every table of the master database and of an account set is read-only to
// client text, for the administrator too, except what a window's own text writes: those tables,
// or only the named column where the window changes no more, are listed in ClientWritePolicy.cpp
// with the window that needs each. Tables the text makes for itself (temporary tables, SELECT ...
// INTO) are the client's own and stay writable.
//
// The engines write their tables through their own calls, which check the operator's rights and
// the books' rules; client text reaches the tables directly, so it may write only where no
// engine's rule is at stake.

#include <QString>

// Whether client text may insert into or delete from table (a server table, any case).
bool ClientMayInsertOrDelete(const char* table);

// Whether client text may change column of table.
bool ClientMayUpdate(const char* table, const char* column);

// The refusal of a write outside the list: it names the table (and the column of an update).
QString ClientWriteRefusal(const char* table, const char* column);
