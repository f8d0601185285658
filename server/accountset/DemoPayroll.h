#pragma once
// The demo's pay items, written through the payroll engine.

struct sqlite3;

// Additions 岗位津贴, 绩效奖金 and 加班费; deductions 养老保险, 医疗保险, 失业保险, 住房公积金 and
// 其他扣款 after the income-tax item; every item taxable but 其他扣款 and the tax itself. The
// monthly income-tax table with the threshold 5000 and taxable piece-rate wages, and the saved
// first month of the employees in service; the second month is left for the sheet. The caller
// holds the transaction.
void WriteDemoPayroll(sqlite3* db);
