#pragma once
// The cheque register's purchases: each purchased number becomes a live, unused cheque of its
// bank account, once. The uses (drawing, writing off, voiding) and the delete mark are written by
// the register's own SQL text; the database keeps their state table for every writer
// (ChequeGuards.h).

#include <QString>

class TLedger;

struct TChequePurchase {
    QString BankName;
    QString PurchaseTime;  // "YYYY-MM-DD hh-nn-ss"
    QString Number;        // digits, the width kept
    QString Buyer;
    int Kind = 0;  // 0 cash cheque, 1 transfer cheque
    QString BankID;
};

class TCashierCheques {
public:
    explicit TCashierCheques(TLedger& ledger);

    // Registers the number; false, registering nothing, when the bank account already has it
    // (live or deleted). Raises ELedgerError for a bad purchase or without the register's right.
    bool Purchase(const TChequePurchase& purchase);

private:
    TLedger& Ledger;
};
