#pragma once
// The terms of the formula wizards: a cell formula read into rows of an operator, an account
// code (or any operand) and the kind of amount wanted, and the formula text built back from the
// rows. One wizard serves a statement with one account function (zcfz, sy or xjll): its amount
// column holds the keyword's index. The other chooses per row between a balance (zcfz, type "1")
// and a movement (sy, type "2"), with the keyword's index of that function's list.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

enum class TWizardMode { OneFunction, BalanceOrMovement };

// One row of the term grid, as its cells hold it.
struct TWizardTerm {
    QString Operator;
    QString Code;
    QString CalcType;    // BalanceOrMovement: "1" balance, "2" movement, other none
    QString AmountType;  // the keyword's index, "0" or empty for none
};

// The keywords of a function ("zcfz", "sy", "xjll"), index 0 the empty entry "no keyword".
const QStringList& WizardKeywords(const QString& function);
// The one function of a system statement's wizard (-1 zcfz, -2 sy, -3 xjll); empty for others.
QString WizardFunctionOf(int reportTag);

// The rows of the formula (row 1 first). codeOfId shows an account id as the account's code
// (the stored formulas carry ids); an empty answer keeps the text as written.
QList<TWizardTerm> ReadWizardTerms(const QString& formula, TWizardMode mode, const QString& function,
                                   const std::function<QString(const QString&)>& codeOfId = {});
// The formula text of the rows, the function names in lower case.
QString BuildWizardFormula(const QList<TWizardTerm>& terms, TWizardMode mode, const QString& function);
