/*
 * Gives the figures of a reconciliation list: a signed opening balance, each line's debit and
 * credit sorted into increase and decrease, and the balance text after each line.
 */
#include "books/core/ReconcileRows.h"

#include "shell/core/Conversions.h"

namespace {

constexpr int kAmount = 3;

}  // namespace

double ReconcileOpening(const QString& direction, double debitOpening, double creditOpening)
{
    const bool debitAccount = direction.trimmed().compare(QLatin1String("d"), Qt::CaseInsensitive) == 0;
    double opening = 0;
    if (debitOpening > 0)
        opening = debitAccount ? debitOpening : -debitOpening;
    // Runs even when the debit figure was taken and replaces it. On a debit account a credit
    // figure of 80 gives -80; if neither figure is positive the opening is 0.
    if (creditOpening > 0)
        opening = debitAccount ? -creditOpening : creditOpening;
    return opening;
}

TReconcileMovement ReconcileMovement(const QString& lineDirection, const QString& debit, const QString& credit)
{
    if (lineDirection.trimmed().toUpper() == QLatin1String("D"))
        return {debit, credit};
    return {credit, debit};
}

QStringList ReconcileBalances(double opening, const std::vector<TReconcileMovement>& lines)
{
    QStringList balances;
    double previous = opening;
    // The opening gets no text of its own, so there is one balance per line.
    for (const TReconcileMovement& line : lines) {
        // Each balance is read back from its text, as the grid holds it, so no sub-fen drift.
        const QString balance = RoundByKind(kAmount, previous + StrToFloatSafe(kAmount, line.Increase)
                                                         - StrToFloatSafe(kAmount, line.Decrease));
        balances << balance;
        previous = StrToFloatSafe(kAmount, balance);
    }
    return balances;
}
