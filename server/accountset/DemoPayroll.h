#pragma once
// The demo's payroll, written through the payroll engine.

#include "server/payroll/PayrollVouchers.h"

#include <QList>
#include <QString>

class TLedger;
struct sqlite3;

// Additions 岗位津贴, 绩效奖金 and 加班费; deductions 养老保险, 医疗保险, 失业保险, 住房公积金 and
// 其他扣款 after the income-tax item, withheld under other payables and the income tax payable;
// every item taxable but 其他扣款 and the tax itself. The monthly income-tax table with the
// threshold 5000 and taxable piece-rate wages, and the saved first and second months of the
// employees in service (the second with the piece-rate records, written before). The caller
// holds the transaction.
void WriteDemoPayroll(sqlite3* db);

// A wage month's allocation or payment as its window makes it: the header with the handler, the
// lines with the summary as their text, the commit, the hand-over and the month's marker. An
// allocation must credit wages payable with the month's actual wage total. Returns the ledger
// voucher.
struct TDemoPayrollVoucher {
    enum TKind { Allocation, Payment } Kind = Allocation;
    int Month = 0;
    QString Date, HandlerID, Summary;
    QList<TPayrollBillLine> Lines;
};
qint64 WriteDemoPayrollVoucher(sqlite3* db, TLedger& maker, const TDemoPayrollVoucher& voucher);
