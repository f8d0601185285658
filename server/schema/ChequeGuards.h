#pragma once
// The cheque register's rules in the database, for every writer: a bank account's cheque number
// is registered once (live or deleted), only by the server's purchase; a cheque's status moves
// only as its state table allows (unused to drawn, written off or void; drawn to written off or
// void; written off and void only saved again as they are); only an unused cheque is deleted, by
// its mark, and no row is ever removed but by the server; the amount used never exceeds the
// limit; no use is dated before the purchase; what identifies a cheque never changes; client
// text writes the uses only for an operator with the register's right.

#include <string>

std::string ChequeGuardsMigration();
