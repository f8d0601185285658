#pragma once
// The entry functions of the account books subsystem. Each opens its book window as an MDI
// child and returns at once, except the book printing selection, which is modal.
#include <QChar>
#include <QString>

// The detail ledger, optionally on one account.
void OpenDetailLedger(int module, const QString& accountId, const QString& accountText, bool flag);
void ShowAccountLedger(int module);
// "Y" the subject balance table, "H" the subject summary.
void ShowSubjectGather(QChar mode, int module);
void ShowBalanceTable(int module);
// "C" the cash journal, "B" the bank journal.
void ShowEveryDayCash(int module, QChar kind);
void ShowMoreColumnBook(int module);
void OpenBookPrint(QChar kind);
// An auxiliary-accounting book: the record kind (D, E, C, S, M) followed by the book form
// (XK, KX, SL, DL, FX, YE).
void OpenAuxiliaryBook(int module, const QString& bookCode);
