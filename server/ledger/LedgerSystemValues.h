#pragma once
// The system values the ledger's rules read. The opening flag (INIOVER) and the year-end mark
// (CheckOut12) are the ledger's alone: opening the books and closing periods write them. The
// current period, the period and date the books were opened in, the voucher-type group and the
// link with the inventory side are the set-up windows' to write until the books are opened, and
// then change only through the ledger's own calls (closing and reopening periods). The cashier's
// state follows the cashier engine's rules (CashierSystemValueRefusal).

#include <sqlite3.h>

#include <QString>

// Why `name` may not be given `value` by the client's SetSysValue now (empty: it may). Writing a
// value as it is stored changes nothing and is never refused.
QString SystemValueRefusal(sqlite3* db, const QString& name, const QString& value);
