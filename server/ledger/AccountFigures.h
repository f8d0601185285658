#pragma once
// The figures of one account that a voucher line's current balance shows, read from the kept
// balances (AAAAAIM: period 0 the opening, periods 1-12 the posted movements), so each costs a
// lookup however many lines the books hold. SQL text reaches them as dbo.AAAAAOJ(account,
// range, figure, 0, period).
//
//   range 0: the opening balance; 1: the period; 2: the opening and every period up to the period.
//   figure 0: balance on the debit side (debit minus credit), 1: on the credit side,
//          2: debit total, 3: credit total (the totals of range 2 leave the opening out).
//
// So (0,0)/(0,1) is the opening balance, (1,2)/(1,3) the period's debit and credit, (2,2)/(2,3)
// the year's debit and credit to date and (2,0)/(2,1) the current balance.

#include <QString>

struct sqlite3;

// In whole fen; throws std::invalid_argument for a range or figure outside the table.
qint64 AccountFigureFen(sqlite3* db, const QString& accountId, int range, int figure, int period);

// Makes dbo.AAAAAOJ available to the SQL text of every account-set connection opened afterwards.
void RegisterAccountFigureFunction();
