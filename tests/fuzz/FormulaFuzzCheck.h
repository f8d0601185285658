#pragma once
// What every formula must come to, whatever its text: a finite value, the literal text back, or
// an error or message of the language. The fuzz target aborts on anything else, and the corpus
// test replays the inputs it found through the same check.

#include "statements/core/CellOrder.h"
#include "statements/core/FormulaCalc.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cmath>

namespace formula_fuzz {

inline bool IsLanguageError(const QString& text)
{
    using namespace FormulaMessages;
    return text == Syntax || text == Syntax + "\r\n" + SyHint || text == Syntax + "\r\n" + XjllHint
           || text == Syntax + "\r\n" + ZcfzHint || text == NegativeRoot || text == LogOfZero
           || text == DivideByZero || text == IntegerDivideByZero || text == InvalidOperation
           || text == Overflow || (text.startsWith(Invalid + " \"") && text.endsWith("\"."));
}

inline bool IsCellMessage(const QString& text)
{
    return text == FormulaMessages::OutOfRange || text == FormulaMessages::Invalid;
}

inline bool IsNumberText(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

// Hooks that answer from the code: one gives a figure, one answers false, one a large figure.
inline TAccountHooks Hooks()
{
    TAccountHooks hooks;
    hooks.Sy = [](double& value, const QString& code, const QString&) {
        value = double(code.size()) * 1.5;
        return true;
    };
    hooks.Xjll = [](double& value, const QString&, const QString&) {
        value = 99;
        return false;
    };
    hooks.Zcfz = [](double& value, const QString& code, const QString& keyword) {
        value = code.endsWith(u'9') ? 1e300 : double(keyword.size());
        return true;
    };
    return hooks;
}

// Empty when the text came to an allowed outcome; otherwise what went wrong.
inline QString Violation(const QByteArray& input)
{
    const QString text = QString::fromUtf8(input);
    const TAccountHooks hooks = Hooks();
    QStringList problems;

    try {
        double value = 0;
        EvaluateFormula(text, value, &hooks);
        if (!std::isfinite(value))
            problems << "EvaluateFormula gave a value that is not finite";
    } catch (const EFormulaError& error) {
        if (!IsLanguageError(error.Text()))
            problems << "EvaluateFormula: unexpected error " + error.Text();
    }

    // The text as a cell of a small grid, and the lines of the text as the cells of a table.
    TPlainFormulaTable grid(5, 4);
    grid.SetCell(1, 1, "12.5");
    grid.SetCell(2, 1, "-3");
    grid.SetCell(3, 2, "=A1+B1");
    grid.SetCell(4, 3, "资产");
    QStringList shown;
    const TFormulaContext context{&hooks, [&shown](const QString& message) { shown << message; }};
    const QString cellText = text.startsWith(u'=') ? text : "=" + text;
    try {
        const QString result = CalcCell(grid, cellText, context);
        if (result != cellText && !IsNumberText(result))
            problems << "CalcCell gave " + result;
    } catch (const EFormulaError& error) {
        if (!IsLanguageError(error.Text()))
            problems << "CalcCell: unexpected error " + error.Text();
    }
    const QStringList lines = text.split(u'\n');
    TPlainFormulaTable table(4, 4);
    for (int i = 0; i < lines.size() && i < 9; ++i)
        table.SetCell(1 + i % 3, 1 + i / 3, lines.at(i));
    for (const TCellFailure& failure : ComputeCells(table, context))
        if (!IsLanguageError(failure.Message) && !failure.Message.startsWith(QStringLiteral("公式循环引用：")))
            problems << "ComputeCells: unexpected failure " + failure.Message;
    for (const QString& message : shown)
        if (!IsCellMessage(message))
            problems << "unexpected message " + message;
    return problems.join(u'\n');
}

}  // namespace formula_fuzz
