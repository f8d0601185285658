/*
 * Turns a cell formula into grid rows and joins such rows back into formula text. Reading cuts the
 * text into runs of operator characters and runs of anything else, and a cursor drops them
 * alternately into operator and code cells, while a recognised account call becomes a row of its
 * own. Building walks the rows in order and writes each operator, then its operand or call. A row
 * holds only a keyword's index, so it must be built with the mode and function it was read with.
 */
#include "statements/core/FormulaWizardTerms.h"

#include <algorithm>

namespace {

// Comma and decimal point are not among them, so "1.5" stays one operand.
const QString kOperatorChars = QStringLiteral("!%&()*+-/<>^|~");

bool IsOperatorChar(QChar c)
{
    return kOperatorChars.contains(c);
}

// Where the next operator or plain operand goes: the operator or the code cell of a row.
struct TCursor {
    int Row = 0;
    bool OnCode = true;
};

TWizardTerm& RowAt(QList<TWizardTerm>& terms, int row)
{
    while (terms.size() <= row)
        terms.append(TWizardTerm{});
    return terms[row];
}

// Alternates whatever the token is: in "=-5" row 1 already has "=", so "-" becomes the code of row
// 1 and "5" the operator of row 2. Building joins the cells in the same order and gets "=-5" back.
void PutInNextCell(QList<TWizardTerm>& terms, TCursor& at, const QString& text)
{
    TWizardTerm& term = RowAt(terms, at.Row);
    if (at.OnCode) {
        term.Code = text;
        ++at.Row;
        at.OnCode = false;
    } else {
        term.Operator = text;
        at.OnCode = true;
    }
}

// The function of an account term, or empty when the operand names none of the wizard's.
QString TermFunction(const QString& operand, TWizardMode mode, const QString& function)
{
    const QString name = operand.toLower();
    if (mode == TWizardMode::OneFunction)
        return name == function.toLower() ? name : QString();
    // An xjll call is no term in this mode and is split into plain operands and operators.
    return name == QLatin1String("zcfz") || name == QLatin1String("sy") ? name : QString();
}

QString KeywordIndex(const QString& function, const QString& keyword)
{
    // An unknown keyword gives -1, which becomes 0, the same as no keyword.
    const qsizetype index = WizardKeywords(function).indexOf(keyword);
    return QString::number(std::max<qsizetype>(0, index));
}

}  // namespace

const QStringList& WizardKeywords(const QString& function)
{
    // Rows store the position in these lists, so the order carries meaning: 期初借方 is 1 for zcfz but
    // 3 for xjll.
    static const QStringList balance = {QString(), "期初借方", "期初贷方", "期末借方", "期末贷方"};
    static const QStringList movement = {QString(), "本期借方累计", "本期贷方累计", "本年借方累计", "本年贷方累计"};
    static const QStringList cashFlow = {QString(), "流入", "流出", "期初借方", "期初贷方", "期末借方", "期末贷方"};
    static const QStringList none = {QString()};
    const QString name = function.toLower();
    return name == QLatin1String("zcfz") ? balance
           : name == QLatin1String("sy") ? movement
           : name == QLatin1String("xjll") ? cashFlow
                                          : none;
}

QString WizardFunctionOf(int reportTag)
{
    switch (reportTag) {
    case -1: return QStringLiteral("zcfz");
    case -2: return QStringLiteral("sy");
    case -3: return QStringLiteral("xjll");
    default: return QString();
    }
}

QList<TWizardTerm> ReadWizardTerms(const QString& formula, TWizardMode mode, const QString& function,
                                   const std::function<QString(const QString&)>& codeOfId)
{
    QList<TWizardTerm> terms(2);  // row 0 is the caption row
    QString text = formula.trimmed();
    if (text.startsWith(u'=')) {
        text.remove(0, 1);
        terms[1].Operator = QStringLiteral("=");
    }
    TCursor at{1, true};
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype end = i;
        const bool operatorRun = IsOperatorChar(text.at(i));
        while (end < text.size() && IsOperatorChar(text.at(end)) == operatorRun)
            ++end;
        const QString token = text.mid(i, end - i);
        const QString termFunction = operatorRun ? QString() : TermFunction(token, mode, function);
        // In "=zcfz(101,期初借方)-5" the call fills row 1 with code 101 and amount "1"; the cursor
        // then stands on the operator of row 2, which takes "-", and "5" becomes its code.
        if (!termFunction.isEmpty() && end < text.size() && text.at(end) == u'(') {
            const qsizetype close = text.indexOf(u')', end + 1);
            // An unclosed call takes the rest of the text. A comma beyond the closing bracket
            // belongs to a later term and separates no keyword here.
            const qsizetype stop = close < 0 ? text.size() : close;
            const qsizetype comma = text.indexOf(u',', end + 1);
            const bool hasKeyword = comma >= 0 && comma < stop;
            QString code = text.mid(end + 1, (hasKeyword ? comma : stop) - end - 1);
            const QString keyword = hasKeyword ? text.mid(comma + 1, stop - comma - 1) : QString();
            if (codeOfId) {
                const QString shown = codeOfId(code);
                if (!shown.isEmpty())
                    code = shown;
            }
            TWizardTerm& term = RowAt(terms, at.Row);
            term.Code = code;
            term.AmountType = KeywordIndex(termFunction, keyword);
            if (mode == TWizardMode::BalanceOrMovement)
                term.CalcType = termFunction == QLatin1String("zcfz") ? QStringLiteral("1") : QStringLiteral("2");
            ++at.Row;
            at.OnCode = false;
            i = close < 0 ? text.size() : close + 1;
            continue;
        }
        PutInNextCell(terms, at, token);
        i = end;
    }
    return terms;
}

QString BuildWizardFormula(const QList<TWizardTerm>& terms, TWizardMode mode, const QString& function)
{
    QString result;
    for (qsizetype row = 1; row < terms.size(); ++row) {
        const TWizardTerm& term = terms[row];
        result += term.Operator;
        if (term.Code.trimmed().isEmpty())
            continue;
        const int amount = term.AmountType.toInt();
        if (mode == TWizardMode::OneFunction) {
            if (amount <= 0) {
                result += term.Code;
                continue;
            }
            const QStringList& keywords = WizardKeywords(function);
            // An index past the end takes the last keyword: 9 for zcfz writes 期末贷方.
            result += function.toLower() + u'(' + term.Code + u',' + keywords.at(std::min<qsizetype>(amount, keywords.size() - 1)) + u')';
            continue;
        }
        bool isNumber = false;
        const int type = term.CalcType.toInt(&isNumber);
        // Without a type of 1 or more the code is a plain operand, such as a number or a cell, and
        // is written as it stands.
        if (!isNumber || type < 1) {
            result += term.Code;
            continue;
        }
        if (amount <= 0)
            continue;
        const QString termFunction = type == 1 ? QStringLiteral("zcfz") : QStringLiteral("sy");
        const QStringList& keywords = WizardKeywords(termFunction);
        result += termFunction + u'(' + term.Code + u',' + keywords.at(std::min<qsizetype>(amount, keywords.size() - 1)) + u')';
    }
    return result;
}
