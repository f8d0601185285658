#pragma once
#include <string>

// The payroll bills (an allocation's or a payment's voucher as payroll keeps it), their lines,
// and the counter their ids are drawn from. They are the payroll engine's: client text reads them
// and writes none of them.
std::string PayrollBillTablesMigration();
