#pragma once
// The report formula language: a cell text that begins with "=" (blanks ignored) is a formula over
// numbers, operators, one-argument maths functions, the account functions sy, xjll and zcfz and
// references to other cells of the same grid; any other text is literal. The evaluator computes
// while it parses. Its state belongs to one evaluation, and the account functions are handed to
// each evaluation, so two reports never read each other's figures.
//
// Every failure is an EFormulaError: ECalculate for what the formula says wrongly (its texts are
// the ones users see), EFormulaArithmetic for an arithmetic fault ("Division by zero", "Invalid
// floating point operation", "Floating point overflow"). No value is ever NaN or infinite.

#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>

class EFormulaError {
public:
    explicit EFormulaError(QString message) : Message(std::move(message)) {}
    virtual ~EFormulaError() = default;
    const QString& Text() const { return Message; }

private:
    QString Message;
};

class ECalculate : public EFormulaError {
public:
    using EFormulaError::EFormulaError;
};

class EFormulaArithmetic : public EFormulaError {
public:
    using EFormulaError::EFormulaError;
};

// The messages of the language.
namespace FormulaMessages {
inline const QString Syntax = QStringLiteral("语法错误，请检查");
inline const QString NegativeRoot = QStringLiteral("负数不能求根");
inline const QString LogOfZero = QStringLiteral("零不能求对数");
inline const QString Invalid = QStringLiteral("公式无效：");
inline const QString DivideByZero = QStringLiteral("除数不能为零。");
inline const QString OutOfRange = QStringLiteral("行值或列值超出范围。");
inline const QString SyHint = QStringLiteral("正确语法：=..+SY(101,本期借方累计)+..");
inline const QString XjllHint = QStringLiteral("正确语法：=..+XJLL(101,流入)+..");
inline const QString ZcfzHint = QStringLiteral("正确语法：=..+ZCFZ(101,期初借方)+..");
inline const QString IntegerDivideByZero = QStringLiteral("Division by zero");
inline const QString InvalidOperation = QStringLiteral("Invalid floating point operation");
inline const QString Overflow = QStringLiteral("Floating point overflow");
// The unknown-name message: "公式无效：", a blank, the name in double quotes and a full stop.
QString UnknownName(const QString& name);
}  // namespace FormulaMessages

// An account function: stores the figure of the code and keyword in value and answers true, or
// answers false (the formula then takes 0). A hook must not evaluate formulas: one that tries
// gets an ECalculate and the evaluation it serves goes on undisturbed.
using TAccountFunction = std::function<bool(double& value, const QString& code, const QString& keyword)>;

// The hooks of sy, xjll and zcfz; an empty one makes its name unknown.
struct TAccountHooks {
    TAccountFunction Sy;
    TAccountFunction Xjll;
    TAccountFunction Zcfz;
};

// The cells a formula's references read: columns and rows count the fixed title column 0 and the
// header row 0. The report window's grid and a plain table both serve.
class TFormulaCells {
public:
    virtual ~TFormulaCells() = default;
    virtual int ColCount() const = 0;
    virtual int RowCount() const = 0;
    virtual QString Cell(int col, int row) const = 0;
};

// What a cell evaluation needs besides its grid: the hooks, and where reference messages go
// (the window shows them in the standard message box, caption "错误", stop icon).
struct TFormulaContext {
    const TAccountHooks* Hooks = nullptr;
    std::function<void(const QString& message)> Diagnostic;
};

// Equal texts, compared in line: the names, keywords and codes a formula's terms compare are a
// few characters each, and a formula compares several per term.
inline bool SameShortText(QStringView a, QStringView b)
{
    return a.size() == b.size() && std::equal(a.utf16(), a.utf16() + a.size(), b.utf16());
}

// The text with every blank (character 32) removed; tabs and other characters stay.
QString RemoveBlanks(const QString& text);

// Evaluates a formula without its leading "=". False with value 0 when nothing is left after the
// blanks are removed; otherwise true with the value. Errors are thrown.
bool EvaluateFormula(const QString& text, double& value, const TAccountHooks* hooks = nullptr);

// One cell reference of a formula: column (A is 1), row, and its place in the blank-free text.
struct TCellReference {
    int Col = 0;
    int Row = 0;
    int Position = 0;
    int Length = 0;
};

// The references of a blank-free formula text (beginning with "=") in the order they stand.
// False when one of them falls outside the grid or is followed by a character that is no
// operator; the message of that failure (none for row 0) goes to the context's diagnostic.
bool ScanCellReferences(const QString& formula, int colCount, int rowCount,
                        QList<TCellReference>& references, const TFormulaContext& context);

// The cell text with a formula replaced by the text of its value (two decimals, the shortest
// text); any other text unchanged. A bad reference leaves the text as it was (see
// ScanCellReferences); an evaluation error is thrown.
QString CalcCell(const TFormulaCells& grid, const QString& cellText, const TFormulaContext& context);
