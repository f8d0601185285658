#pragma once
// The payroll formula script: lines of assignments ("name=expression") and conditional blocks
// ("IF ", "ELSE IF ", "ELSE", "END") over extended-precision numbers. The host loads the script
// once, registers the functions that read the current employee's figures, fills the context and
// runs the script once per employee; the named results go back into its grid.
//
// Each line is read into a form of its own the first time it runs, so a run over many employees
// does no text work. Names are still resolved as each run meets them: a name is an earlier result
// when one exists at that moment, else a registered function, so a name that only one branch
// assigns resolves differently from one employee to the next.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

using TCaleValue = long double;

// The interpreter's error; its text is one of the language's four messages.
class ECale : public std::exception {
public:
    explicit ECale(const QString& message);
    const QString& Message() const { return Text; }
    const char* what() const noexcept override { return Utf8.constData(); }

private:
    QString Text;
    QByteArray Utf8;
};

inline const QString kCaleSyntaxError = QStringLiteral("语法错误，请检查");
inline const QString kCaleUndefinedItem = QStringLiteral("语法错误，发现未定义项目，请检查");
inline const QString kCaleCannotAssign = QStringLiteral("元素不能赋值，请检查");
inline const QString kCaleCannotRead = QStringLiteral("元素不能取值，请检查");

// How deep brackets and conditional blocks may nest; deeper is a syntax error, not a stack
// overflow.
inline constexpr int kCaleMaxNesting = 256;

// A list of lines, each held trimmed of every character of code 32 or below at both ends.
class TCaleStringList {
public:
    void Add(const QString& line);
    void Clear();
    // Replaces the lines with those of the text, each added through Add.
    void SetText(const QString& text);
    const QStringList& Lines() const { return Items; }
    int Count() const { return int(Items.size()); }
    const QString& operator[](int index) const { return Items[index]; }
    // Changes with every edit, so a reader can tell that its copy is stale.
    quint64 Version() const { return Changes; }

private:
    QStringList Items;
    quint64 Changes = 0;
};

// A host function: the interpreter's context and the call's arguments give its value.
using TCaleFunction = std::function<TCaleValue(const TCaleStringList& context, const std::vector<TCaleValue>& args)>;

struct TCaleResult {
    QString Name;
    TCaleValue Value = 0;
};

// The trimming of TCaleStringList.Add: every character of code 32 or below removed at both ends.
QString CaleTrim(const QString& text);

// The lines of a text: CR LF, CR and LF each end one; a final line break starts no empty line.
QStringList CaleTextLines(const QString& text);

// The number a whole token is: digits with an optional "." fraction and an optional exponent.
// A number too large for the value type is no number.
bool TryParseNumber(const QString& token, TCaleValue& value);

class TCale {
public:
    TCale();
    ~TCale();
    TCale(const TCale&) = delete;
    TCale& operator=(const TCale&) = delete;

    TCaleStringList Script;
    TCaleStringList Context;

    // Names are looked up without regard to ASCII letter case; the first registered match wins.
    void AddFunction(const QString& name, TCaleFunction function);

    // Clears the results and runs the script; false when a line failed without a message. An
    // ECale leaves it as it is; the results made before a failure stay.
    bool ExecuteScript();
    // Evaluates one expression against the results of the last run and the functions.
    bool EvaluateExpression(const QString& text, TCaleValue& value);

    // The assignments of the last run in the order they ran, a name assigned twice listed twice.
    const std::vector<TCaleResult>& Results() const { return RunResults; }
    bool FindResult(const QString& name, TCaleValue& value) const;
    bool FindFunction(const QString& name, TCaleFunction* function = nullptr) const;

    struct TEngine;

private:
    std::vector<TCaleResult> RunResults;
    std::unique_ptr<TEngine> Engine;
};
