#pragma once
// What the two opening-balance dialogs share: the first leaf account of a pattern, the amount
// boxes and saving an opening through the server.
#include <QString>

class QLineEdit;
class QWidget;
class TSubjectList;

// Reads the first leaf account whose id matches the pattern (SQL LIKE) into the list (id, name,
// code), with its cash opening when withCashOpening; false after the message when
// the server could not be read.
bool LoadFirstCashierAccount(const QString& pattern, bool withCashOpening, TSubjectList& account, double& cashOpening);
// The pattern of the dialog's account: the chosen one, else the system account's id and "%".
QString CashierAccountPattern(const TSubjectList& account, const char* systemAccount);
// Digits and one decimal point, at most fourteen characters: no sign can be typed.
void MakeOpeningAmountBox(QLineEdit* box);
// Sends the opening (kind 0 cash, 1 bank journal, 2 bank statement) and says why it failed; true
// when saved.
bool SaveCashierOpening(int kind, const QString& accountId, const QString& accountName, double amount);
// Asks "数据已改变，是否存盘？": 1 save, 0 go on without saving, -1 stay.
int AskSaveChangedOpening();
