#pragma once
// The bank deposit balance reconciliation statement of bank accounts at a cut-off date. On the
// enterprise's side the bank journal's balance at the cut-off, plus the statement's receipts the
// journal lacks ("银收企未收"), less the statement's payments it lacks ("银付企未付"); on the bank's
// side the statement's balance, plus the journal's receipts the statement lacks ("企收银未收"),
// less its payments ("企付银未付"). A line is lacking while it is not reconciled by the cut-off:
// unreconciled, or reconciled with a check date after it; opening items count like any line.

#include "platform/DataPacket.h"
#include "server/ledger/Money.h"

#include <QString>
#include <QStringList>

class TLedger;

// One item of a side: its text and amount.
struct TBalanceAdjustmentItem {
    QString Text;
    TFen Amount = 0;
};

struct TBankBalanceAdjustment {
    // Each side: its book's balance first, then the receipts, then the payments, each in date
    // order.
    QList<TBalanceAdjustmentItem> Enterprise, Bank;
    TFen EnterpriseAdjusted = 0, BankAdjusted = 0;

    // The rows CoItem, CoTotal, BankItem, BankTotal: the two sides side by side, the adjusted
    // balances in the last row.
    TDataPacket Rows() const;
};

// Raises ELedgerError for a cut-off that is no date "YYYY-MM-DD", or one before the cashier's
// start.
TBankBalanceAdjustment BankBalanceAdjustment(TLedger& ledger, const QStringList& accountIds, const QString& cutOff);
