#pragma once
// The figures of the subject reconciliation list: the balance before the range from the account's
// two opening figures, the increase and decrease columns of a line, and the running balance.
#include <QString>
#include <QStringList>

#include <vector>

// The balance before the range on the account's own side ("d" a debit account): the debit figure
// when positive, then the credit figure when positive (so the credit figure decides when both are).
double ReconcileOpening(const QString& direction, double debitOpening, double creditOpening);

// One line's movement as the list shows it: the side of the line's account direction ("D" debit)
// is the increase.
struct TReconcileMovement {
    QString Increase;
    QString Decrease;
};
TReconcileMovement ReconcileMovement(const QString& lineDirection, const QString& debit, const QString& credit);

// The running balance texts (amounts rounded to the fen) of the lines from the opening balance.
QStringList ReconcileBalances(double opening, const std::vector<TReconcileMovement>& lines);
