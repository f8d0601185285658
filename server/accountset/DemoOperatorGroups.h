#pragma once
// The demo's user groups and their members: 会计主管组 (every right), 记账员 (voucher entry and
// the books), 出纳 (the cashier) and 工资管理员 (payroll), 记账员 and 出纳 exclusive. The
// supervisor (employee 002) is in 会计主管组, the bookkeeper (003) in 记账员 and 工资管理员, the
// cashier (004) in 出纳; the account set's triggers store each operator's union. The caller holds
// the transaction.

struct sqlite3;

void WriteDemoOperatorGroups(sqlite3* db);
