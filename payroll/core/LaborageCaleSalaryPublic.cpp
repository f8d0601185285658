#include "payroll/core/LaborageCaleSalaryPublic.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <unordered_map>

ECale::ECale(const QString& message) : Text(message), Utf8(message.toUtf8()) {}

QString CaleTrim(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 32)
        ++first;
    while (last > first && text[last - 1].unicode() <= 32)
        --last;
    return (first == 0 && last == text.size()) ? text : text.mid(first, last - first);
}

void TCaleStringList::Add(const QString& line)
{
    Items.append(CaleTrim(line));
    ++Changes;
}

void TCaleStringList::Clear()
{
    Items.clear();
    ++Changes;
}

QStringList CaleTextLines(const QString& text)
{
    if (text.isEmpty())
        return {};
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (normalized.endsWith(QLatin1Char('\n')))
        normalized.chop(1);
    return normalized.split(QLatin1Char('\n'));
}

void TCaleStringList::SetText(const QString& text)
{
    Items.clear();
    for (const QString& line : CaleTextLines(text))
        Items.append(CaleTrim(line));
    ++Changes;
}

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Digits, an optional "." with digits, an optional exponent; at least one digit before the exponent.
bool IsNumberText(const QString& token)
{
    qsizetype i = 0;
    const qsizetype n = token.size();
    qsizetype digits = 0;
    while (i < n && IsDigit(token[i]))
        ++i, ++digits;
    if (i < n && token[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && IsDigit(token[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < n && (token[i] == QLatin1Char('e') || token[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (token[i] == QLatin1Char('+') || token[i] == QLatin1Char('-')))
            ++i;
        const qsizetype exponentStart = i;
        while (i < n && IsDigit(token[i]))
            ++i;
        if (i == exponentStart)
            return false;
    }
    return i == n;
}

locale_t CLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

} // namespace

bool TryParseNumber(const QString& token, TCaleValue& value)
{
    if (!IsNumberText(token))
        return false;
    const QByteArray text = token.toLatin1();
    errno = 0;
    const TCaleValue parsed = strtold_l(text.constData(), nullptr, CLocale());
    if (std::isinf(parsed))
        return false;
    value = parsed;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The engine: lines read once into a form of their own, expressions reduced once per way their
// names resolve, into a small program of nodes that a run evaluates without any text work.

namespace {

enum class TKind : quint8 {
    Number,
    Function,
    Add,
    Sub,
    Time,
    Div,
    Above,
    Less,
    Equal,
    AboveEqual,
    LessEqual,
    NotEqual,
    Comma,
    And,
    Or,
    BracketLeft,
    BracketRight,
    Name, // a token still to be resolved: an earlier result or a function
};

bool IsData(TKind kind)
{
    return kind == TKind::Number || kind == TKind::Function;
}

int PriorityOf(TKind kind)
{
    switch (kind) {
    case TKind::Number:
    case TKind::Name:
        return 0;
    case TKind::Function:
    case TKind::BracketLeft:
    case TKind::BracketRight:
        return 5;
    case TKind::Add:
    case TKind::Sub:
        return 3;
    case TKind::Time:
    case TKind::Div:
        return 4;
    case TKind::And:
    case TKind::Or:
        return 1;
    default:
        return 2;
    }
}

QString FoldName(const QString& name)
{
    QString folded = name;
    for (QChar& c : folded)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return folded;
}

// The separators, each a token of its own; quoted text is not cut; CR and LF end a token.
std::vector<QString> SplitTokens(const QString& text)
{
    static const QString separators = QStringLiteral("&()*+,-/<=>|");
    std::vector<QString> tokens;
    QString current;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                if (!current.isEmpty())
                    tokens.push_back(current);
                current.clear();
                continue;
            }
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            current += c;
            continue;
        }
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || separators.contains(c)) {
            if (!current.isEmpty())
                tokens.push_back(current);
            current.clear();
            if (separators.contains(c))
                tokens.push_back(QString(c));
            continue;
        }
        current += c;
    }
    if (!current.isEmpty())
        tokens.push_back(current);
    return tokens;
}

enum class TNodeOp : quint8 { Const, Result, Call, Add, Sub, Neg, Time, Div, Above, Less, Equal, AboveEqual, LessEqual, NotEqual, And, Or };

struct TNode {
    TNodeOp Op = TNodeOp::Const;
    int A = -1; // left operand node, or the first argument's index in Args
    int B = -1; // right operand node, or the number of arguments
    int NameId = -1;
    TCaleValue Constant = 0;
};

// One item of the list being reduced: data carries the node of its value (a function not yet
// called its name), an operator only its kind.
struct TSym {
    TKind Kind;
    int Node = -1;
    int NameId = -1;
    TCaleValue Constant = 0; // of a number read from the text, before its node exists
};

enum class TOutcome : quint8 { Value, False, Error };

struct TPlan {
    // Per name of the expression, whether it is a function (else an earlier result); the first 64
    // as bits, all of them as the list.
    quint64 FunctionMask = 0;
    std::vector<bool> Functions;
    TOutcome Outcome = TOutcome::Value;
    QString Error;
    std::vector<TNode> Nodes;
    std::vector<int> Args;
    std::vector<int> Order;          // the nodes a run computes, operands first; constants are set once
    std::vector<TCaleValue> Values;  // the node values, constants filled in
    int Root = -1;
};

// The tokens of an expression with their static reading: symbols merged, numbers read; names
// stay names until a run resolves them.
struct TExpression {
    bool NoTokens = false;
    bool TooDeep = false;
    std::vector<TSym> Items;
    std::vector<int> NameIds; // of the names, first to last
    std::vector<TPlan> Plans;
};

struct TReduced {
    bool Ok;
    int Node;
};

// Reduces an item list into nodes exactly as the language evaluates it; nothing depends on a
// value, so the same program serves every run whose names resolve the same way.
class TPlanBuilder {
public:
    explicit TPlanBuilder(TPlan& plan) : Plan(plan) {}

    TReduced Reduce(std::vector<TSym> items)
    {
        for (;;) {
            if (items.empty())
                throw ECale(kCaleSyntaxError);
            if (items.size() == 1) {
                if (!IsData(items[0].Kind))
                    throw ECale(kCaleSyntaxError);
                return {true, DataNode(items[0])};
            }
            const bool anyOperator = std::any_of(items.begin(), items.end(),
                                                 [](const TSym& item) { return !IsData(item.Kind); });
            if (items.size() == 2 || !anyOperator)
                throw ECale(kCaleSyntaxError);
            const size_t top = FindTopItem(items);
            const size_t low = FindLowItem(items);
            const TKind topKind = items[top].Kind;
            if (topKind == TKind::BracketRight)
                return {false, -1};
            if (topKind == TKind::Function) {
                CallLeadingFunction(items);
                continue;
            }
            if (topKind == TKind::BracketLeft) {
                ReduceBracketGroup(items, top);
                continue;
            }
            if (PriorityOf(topKind) != PriorityOf(items[low].Kind)) {
                if (!ReduceRun(items, top))
                    return {false, -1};
                continue;
            }
            return {true, ChainNode(items)};
        }
    }

private:
    TPlan& Plan;

    int AddNode(TNode node)
    {
        Plan.Nodes.push_back(node);
        return int(Plan.Nodes.size()) - 1;
    }

    int CallNode(int nameId, const std::vector<int>& args)
    {
        TNode node;
        node.Op = TNodeOp::Call;
        node.NameId = nameId;
        node.A = int(Plan.Args.size());
        node.B = int(args.size());
        Plan.Args.insert(Plan.Args.end(), args.begin(), args.end());
        return AddNode(node);
    }

    int DataNode(const TSym& item) { return item.Kind == TKind::Function ? CallNode(item.NameId, {}) : item.Node; }

    static TSym NumberOf(int node) { return TSym{TKind::Number, node, -1}; }

    // The first of the highest-priority operators; a function only in first place.
    static size_t FindTopItem(const std::vector<TSym>& items)
    {
        size_t top = 0;
        for (size_t i = 1; i < items.size(); ++i)
            if (!IsData(items[i].Kind) && PriorityOf(items[i].Kind) > PriorityOf(items[top].Kind))
                top = i;
        return top;
    }

    // The last operator of the lowest priority.
    static size_t FindLowItem(const std::vector<TSym>& items)
    {
        size_t low = 0;
        for (size_t i = 1; i < items.size(); ++i) {
            if (IsData(items[i].Kind))
                continue;
            if (IsData(items[low].Kind) || PriorityOf(items[low].Kind) >= PriorityOf(items[i].Kind))
                low = i;
        }
        return low;
    }

    // The function in first place, called with the arguments of the bracket that follows it.
    void CallLeadingFunction(std::vector<TSym>& items)
    {
        const int nameId = items[0].NameId;
        items.erase(items.begin());
        std::vector<int> args;
        if (!items.empty() && items[0].Kind == TKind::BracketLeft) {
            items.erase(items.begin());
            if (!items.empty() && items[0].Kind == TKind::BracketRight) {
                items.erase(items.begin()); // empty brackets: a call without arguments
            } else {
                ReadArguments(items, args);
            }
        }
        items.insert(items.begin(), NumberOf(CallNode(nameId, args)));
    }

    // Arguments end at a comma of their own bracket depth or at the closing bracket; an empty
    // argument is a syntax error; each is reduced as it is read.
    void ReadArguments(std::vector<TSym>& items, std::vector<int>& args)
    {
        int depth = 1;
        size_t start = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            const TKind kind = items[i].Kind;
            if (kind == TKind::BracketLeft) {
                ++depth;
                continue;
            }
            const bool closes = kind == TKind::BracketRight && --depth == 0;
            if (!closes && !(kind == TKind::Comma && depth == 1))
                continue;
            if (i == start)
                throw ECale(kCaleSyntaxError);
            const TReduced argument = Reduce(std::vector<TSym>(items.begin() + start, items.begin() + i));
            if (argument.Ok)
                args.push_back(argument.Node);
            start = i + 1;
            if (closes) {
                items.erase(items.begin(), items.begin() + i + 1);
                return;
            }
        }
        throw ECale(kCaleSyntaxError);
    }

    void ReduceBracketGroup(std::vector<TSym>& items, size_t open)
    {
        int depth = 1;
        size_t close = open + 1;
        for (; close < items.size(); ++close) {
            if (items[close].Kind == TKind::BracketLeft)
                ++depth;
            else if (items[close].Kind == TKind::BracketRight && --depth == 0)
                break;
        }
        if (close >= items.size())
            throw ECale(kCaleSyntaxError);
        const TReduced inner = Reduce(std::vector<TSym>(items.begin() + open + 1, items.begin() + close));
        if (!inner.Ok)
            throw ECale(kCaleSyntaxError);
        items.erase(items.begin() + open + 1, items.begin() + close + 1);
        items[open] = NumberOf(inner.Node);
    }

    // The top operator with its left item and every item up to the next operator of another
    // priority, reduced on its own. A run that would be the whole list never ends, so it is
    // refused as the syntax error it is.
    bool ReduceRun(std::vector<TSym>& items, size_t top)
    {
        const int priority = PriorityOf(items[top].Kind);
        const auto differs = [&](const TSym& item) { return !IsData(item.Kind) && PriorityOf(item.Kind) != priority; };
        if (top == 0 || top + 1 >= items.size() || differs(items[top + 1]))
            throw ECale(kCaleSyntaxError);
        size_t end = top + 1;
        while (end < items.size() && !differs(items[end]))
            ++end;
        const size_t begin = top - 1;
        if (begin == 0 && end == items.size())
            throw ECale(kCaleSyntaxError);
        const TReduced run = Reduce(std::vector<TSym>(items.begin() + begin, items.begin() + end));
        if (!run.Ok)
            return false;
        items.erase(items.begin() + begin + 1, items.begin() + end);
        items[begin] = NumberOf(run.Node);
        return true;
    }

    static TNodeOp NodeOpOf(TKind kind)
    {
        switch (kind) {
        case TKind::Add: return TNodeOp::Add;
        case TKind::Sub: return TNodeOp::Sub;
        case TKind::Time: return TNodeOp::Time;
        case TKind::Div: return TNodeOp::Div;
        case TKind::Above: return TNodeOp::Above;
        case TKind::Less: return TNodeOp::Less;
        case TKind::Equal: return TNodeOp::Equal;
        case TKind::AboveEqual: return TNodeOp::AboveEqual;
        case TKind::LessEqual: return TNodeOp::LessEqual;
        case TKind::NotEqual: return TNodeOp::NotEqual;
        case TKind::And: return TNodeOp::And;
        default: return TNodeOp::Or;
        }
    }

    // A chain of operators of one level: every operator takes the item two before it (or the one
    // before) and the one after; the last operator's value is the chain's. Operators that take
    // each other in a circle would never finish, so they are a syntax error.
    int ChainNode(const std::vector<TSym>& items)
    {
        const int n = int(items.size());
        int last = -1;
        for (int i = 0; i < n; ++i) {
            if (items[i].Kind == TKind::Comma)
                throw ECale(kCaleCannotAssign);
            if (!IsData(items[i].Kind))
                last = i;
        }
        const auto leftOf = [](int i) { return i >= 2 ? i - 2 : i - 1; };
        const auto rightOf = [n](int i) { return i + 1 < n ? i + 1 : -1; };
        std::vector<int> nodeOf(n, -1);
        std::vector<quint8> state(n, 0); // 0 not seen, 1 its operands being built, 2 built
        std::vector<int> stack{last};
        while (!stack.empty()) {
            const int i = stack.back();
            if (state[i] == 2) {
                stack.pop_back();
                continue;
            }
            if (IsData(items[i].Kind)) {
                nodeOf[i] = DataNode(items[i]);
                state[i] = 2;
                stack.pop_back();
                continue;
            }
            if (state[i] == 0) {
                state[i] = 1;
                for (const int operand : {leftOf(i), rightOf(i)}) {
                    if (operand < 0 || state[operand] == 2)
                        continue;
                    if (state[operand] == 1)
                        throw ECale(kCaleSyntaxError);
                    stack.push_back(operand);
                }
                continue;
            }
            TNode node;
            node.Op = NodeOpOf(items[i].Kind);
            node.A = leftOf(i) >= 0 ? nodeOf[leftOf(i)] : -1;
            node.B = rightOf(i) >= 0 ? nodeOf[rightOf(i)] : -1;
            nodeOf[i] = AddNode(node);
            state[i] = 2;
            stack.pop_back();
        }
        return nodeOf[last];
    }
};

// The static reading of an expression's tokens.
TExpression ReadExpression(const QString& text, const std::function<int(const QString&)>& intern)
{
    TExpression expression;
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    const std::vector<QString> tokens = SplitTokens(compact);
    if (tokens.empty()) {
        expression.NoTokens = true;
        return expression;
    }
    const auto is = [&](size_t i, char symbol) { return i < tokens.size() && tokens[i] == QLatin1Char(symbol); };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens[i];
        TKind kind = TKind::Name;
        if (token.size() == 1) {
            switch (token[0].toLatin1()) {
            case '+': kind = TKind::Add; break;
            case '-': kind = TKind::Sub; break;
            case '*': kind = TKind::Time; break;
            case '/': kind = TKind::Div; break;
            case '=': kind = TKind::Equal; break;
            case '(': kind = TKind::BracketLeft; break;
            case ')': kind = TKind::BracketRight; break;
            case ',': kind = TKind::Comma; break;
            case '>':
                kind = is(i + 1, '=') ? (++i, TKind::AboveEqual) : TKind::Above;
                break;
            case '<':
                kind = is(i + 1, '=') ? (++i, TKind::LessEqual)
                                      : is(i + 1, '>') ? (++i, TKind::NotEqual) : TKind::Less;
                break;
            case '&':
            case '|':
                if (!is(i + 1, token[0].toLatin1()))
                    continue; // a single "&" or "|" is dropped
                kind = token[0] == QLatin1Char('&') ? TKind::And : TKind::Or;
                ++i;
                break;
            default:
                break;
            }
        }
        TSym item{kind};
        if (kind == TKind::Name && TryParseNumber(token, item.Constant)) {
            item.Kind = TKind::Number;
        } else if (kind == TKind::Name) {
            item.NameId = intern(token);
            expression.NameIds.push_back(item.NameId);
        }
        expression.Items.push_back(item);
    }
    int depth = 0;
    for (const TSym& item : expression.Items) {
        if (item.Kind == TKind::BracketLeft && ++depth > kCaleMaxNesting)
            expression.TooDeep = true;
        else if (item.Kind == TKind::BracketRight)
            --depth;
    }
    return expression;
}

} // namespace

namespace {

enum class TLineKind : quint8 { Branch, Else, Assignment, Ignored };
// What a line counts as while the lines of a block are scanned for its end.
enum class TScanKind : quint8 { If, Else, End, Other };

struct TLine {
    TLineKind Kind = TLineKind::Ignored;
    TScanKind Scan = TScanKind::Other;
    QString Text; // the condition or the expression
    QString Name; // of an assignment
    int NameId = -1;
    std::unique_ptr<TExpression> Expression; // read when the line first runs
};

} // namespace

struct TCale::TEngine {
    explicit TEngine(TCale& owner) : Owner(owner) {}

    TCale& Owner;
    std::unordered_map<QString, int> NameIds; // by the name with ASCII letters folded
    std::vector<int> FirstResult;              // per name: its first result of the run
    std::vector<quint32> FirstResultRun;       // per name: the run that FirstResult belongs to
    quint32 RunNumber = 1;
    std::vector<int> FunctionOfName; // per name: its first registered function, or -1
    std::vector<TCaleFunction> Functions;

    quint64 ReadVersion = ~quint64(0);
    std::vector<TLine> Lines;
    std::vector<int> Terminator; // from a line on: the first line that ends a branch there, or -1
    std::vector<int> SkipEnd;    // from a line on: the line after the END that closes the block
    std::unordered_map<QString, std::unique_ptr<TExpression>> Expressions; // evaluated on their own

    std::vector<bool> Resolution; // scratch: per name of an expression, whether it is a function
    quint64 ResolutionMask = 0;   // the same for its first 64 names

    int Intern(const QString& name)
    {
        const QString key = FoldName(name);
        const auto [it, inserted] = NameIds.try_emplace(key, int(NameIds.size()));
        if (inserted) {
            FirstResult.push_back(-1);
            FirstResultRun.push_back(0);
            FunctionOfName.push_back(-1);
            const auto& results = Owner.RunResults;
            for (size_t i = 0; i < ResultCount; ++i) {
                if (FoldName(results[i].Name) == key) {
                    FirstResult.back() = int(i);
                    FirstResultRun.back() = RunNumber;
                    break;
                }
            }
        }
        return it->second;
    }

    bool HasResult(int nameId) const { return FirstResultRun[nameId] == RunNumber; }

    // The results of a run take the places of the last run's, so that a name the same line gave
    // last time is not copied again; the run's end cuts the list to what it made.
    size_t ResultCount = 0;

    void StartRun()
    {
        ResultCount = 0;
        if (++RunNumber == 0) {
            std::fill(FirstResultRun.begin(), FirstResultRun.end(), 0);
            RunNumber = 1;
        }
    }

    void AppendResult(const TLine& line, TCaleValue value)
    {
        auto& results = Owner.RunResults;
        if (ResultCount < results.size()) {
            TCaleResult& slot = results[ResultCount];
            if (!slot.Name.isSharedWith(line.Name))
                slot.Name = line.Name;
            slot.Value = value;
        } else {
            results.push_back({line.Name, value});
        }
        ++ResultCount;
        if (!HasResult(line.NameId)) {
            FirstResultRun[line.NameId] = RunNumber;
            FirstResult[line.NameId] = int(ResultCount) - 1;
        }
    }

    static bool StartsWith(const QString& line, const char* prefix) { return line.startsWith(QLatin1String(prefix)); }

    TLine ReadLine(const QString& text)
    {
        TLine line;
        if (StartsWith(text, "IF ")) {
            line.Kind = TLineKind::Branch;
            line.Scan = TScanKind::If;
            line.Text = text.mid(3);
            return line;
        }
        if (StartsWith(text, "ELSE IF ")) {
            line.Kind = TLineKind::Branch;
            line.Scan = TScanKind::Else;
            line.Text = text.mid(8);
            return line;
        }
        if (StartsWith(text, "ELSE")) {
            line.Kind = TLineKind::Else;
            line.Scan = TScanKind::Else;
            return line;
        }
        line.Scan = StartsWith(text, "END") ? TScanKind::End : TScanKind::Other;
        const qsizetype equal = text.indexOf(QLatin1Char('='));
        if (equal >= 1 && equal + 1 < text.size() && text[equal + 1] != QLatin1Char('=')) {
            line.Kind = TLineKind::Assignment;
            // A blank before "=" is no part of the name: no reference could ever reach it.
            line.Name = CaleTrim(text.left(equal));
            line.NameId = Intern(line.Name);
            line.Text = text.mid(equal + 1);
        }
        return line;
    }

    // Reads the script's lines once it changed, with where each branch ends and each skip stops.
    void ReadScript()
    {
        if (ReadVersion == Owner.Script.Version())
            return;
        const int n = Owner.Script.Count();
        Lines.clear();
        Lines.reserve(n);
        for (int i = 0; i < n; ++i)
            Lines.push_back(ReadLine(Owner.Script[i]));
        std::vector<int> matchingEnd(n, -1);
        std::vector<int> open;
        for (int i = 0; i < n; ++i) {
            if (Lines[i].Scan == TScanKind::If) {
                open.push_back(i);
            } else if (Lines[i].Scan == TScanKind::End && !open.empty()) {
                matchingEnd[open.back()] = i;
                open.pop_back();
            }
        }
        Terminator.assign(n + 1, -1);
        SkipEnd.assign(n + 1, n);
        for (int i = n - 1; i >= 0; --i) {
            switch (Lines[i].Scan) {
            case TScanKind::If:
                Terminator[i] = matchingEnd[i] < 0 ? -1 : Terminator[matchingEnd[i] + 1];
                SkipEnd[i] = matchingEnd[i] < 0 ? n : SkipEnd[matchingEnd[i] + 1];
                break;
            case TScanKind::Else:
                Terminator[i] = i;
                SkipEnd[i] = SkipEnd[i + 1];
                break;
            case TScanKind::End:
                Terminator[i] = i;
                SkipEnd[i] = i + 1;
                break;
            case TScanKind::Other:
                Terminator[i] = Terminator[i + 1];
                SkipEnd[i] = SkipEnd[i + 1];
                break;
            }
        }
        ReadVersion = Owner.Script.Version();
    }

    bool RunBlock(int begin, int end, int level)
    {
        if (level > kCaleMaxNesting)
            throw ECale(kCaleSyntaxError);
        int pos = begin;
        while (pos < end) {
            TLine& line = Lines[pos];
            if (line.Kind == TLineKind::Branch || line.Kind == TLineKind::Else) {
                TCaleValue condition = 1;
                if (line.Kind == TLineKind::Branch && !EvaluateLine(line, condition))
                    return false;
                ++pos;
                const int terminator = Terminator[pos];
                if (terminator < 0 || terminator >= end)
                    continue; // no end of the branch: the lines below run as they stand
                if (condition != 0) {
                    if (terminator > pos)
                        RunBlock(pos, terminator, level + 1); // a failure ends that branch only
                    pos = std::min(SkipEnd[terminator], end);
                } else {
                    pos = terminator;
                }
                continue;
            }
            if (line.Kind == TLineKind::Assignment) {
                TCaleValue value = 0;
                if (!EvaluateLine(line, value))
                    return false;
                AppendResult(line, value);
            }
            ++pos;
        }
        return true;
    }

    TExpression& Read(const QString& text)
    {
        auto& expression = Expressions[text];
        if (!expression)
            expression = std::make_unique<TExpression>(ReadExpression(text, [this](const QString& name) { return Intern(name); }));
        return *expression;
    }

    bool EvaluateLine(TLine& line, TCaleValue& value)
    {
        if (!line.Expression)
            line.Expression = std::make_unique<TExpression>(
                ReadExpression(line.Text, [this](const QString& name) { return Intern(name); }));
        return Evaluate(*line.Expression, value);
    }

    // Each name is an earlier result when one exists now, else a function, else undefined.
    void Resolve(const TExpression& expression)
    {
        const size_t count = expression.NameIds.size();
        const bool wide = count > 64;
        if (wide)
            Resolution.assign(count, false);
        ResolutionMask = 0;
        for (size_t i = 0; i < count; ++i) {
            const int nameId = expression.NameIds[i];
            if (HasResult(nameId))
                continue;
            if (FunctionOfName[nameId] < 0)
                throw ECale(kCaleUndefinedItem);
            if (i < 64)
                ResolutionMask |= quint64(1) << i;
            if (wide)
                Resolution[i] = true;
        }
    }

    bool IsFunction(const TExpression& expression, size_t slot) const
    {
        return expression.NameIds.size() > 64 ? bool(Resolution[slot]) : (ResolutionMask >> slot) & 1;
    }

    TPlan BuildPlan(const TExpression& expression)
    {
        TPlan plan;
        plan.FunctionMask = ResolutionMask;
        if (expression.NameIds.size() > 64)
            plan.Functions = Resolution;
        try {
            std::vector<TSym> items;
            items.reserve(expression.Items.size());
            size_t slot = 0;
            for (const TSym& item : expression.Items) {
                TSym sym = item;
                TNode node;
                if (item.Kind == TKind::Number) {
                    node.Constant = item.Constant;
                    plan.Nodes.push_back(node);
                    sym.Node = int(plan.Nodes.size()) - 1;
                } else if (item.Kind == TKind::Name && IsFunction(expression, slot++)) {
                    sym.Kind = TKind::Function;
                } else if (item.Kind == TKind::Name) {
                    node.Op = TNodeOp::Result;
                    node.NameId = item.NameId;
                    plan.Nodes.push_back(node);
                    sym.Kind = TKind::Number;
                    sym.Node = int(plan.Nodes.size()) - 1;
                }
                items.push_back(sym);
            }
            const TReduced reduced = TPlanBuilder(plan).Reduce(std::move(items));
            if (reduced.Ok) {
                plan.Root = reduced.Node;
                FillAbsentOperands(plan);
            } else {
                plan.Outcome = TOutcome::False;
            }
        } catch (const ECale& error) {
            plan.Outcome = TOutcome::Error;
            plan.Error = error.Message();
            plan.Nodes.clear();
            plan.Args.clear();
        }
        return plan;
    }

    // An absent operand counts as nought, or one in a product; a quotient without both is nought
    // and a difference without its left side the negated right. Putting constants in their place
    // leaves a run nothing to test.
    static void FillAbsentOperands(TPlan& plan)
    {
        const auto constant = [&plan](TCaleValue value) {
            TNode node;
            node.Constant = value;
            plan.Nodes.push_back(node);
            return int(plan.Nodes.size()) - 1;
        };
        const int zero = constant(0);
        const int one = constant(1);
        for (TNode& node : plan.Nodes) {
            if (node.Op <= TNodeOp::Call)
                continue;
            if (node.Op == TNodeOp::Div && (node.A < 0 || node.B < 0)) {
                node = TNode{};
                continue;
            }
            if (node.Op == TNodeOp::Sub && node.A < 0)
                node.Op = TNodeOp::Neg;
            const int absent = node.Op == TNodeOp::Time ? one : zero;
            if (node.A < 0)
                node.A = absent;
            if (node.B < 0)
                node.B = absent;
        }
        plan.Values.assign(plan.Nodes.size(), 0);
        for (size_t i = 0; i < plan.Nodes.size(); ++i) {
            if (plan.Nodes[i].Op == TNodeOp::Const)
                plan.Values[i] = plan.Nodes[i].Constant;
            else
                plan.Order.push_back(int(i));
        }
    }

    TPlan& PlanFor(TExpression& expression)
    {
        const bool wide = expression.NameIds.size() > 64;
        for (TPlan& plan : expression.Plans)
            if (plan.FunctionMask == ResolutionMask && (!wide || plan.Functions == Resolution))
                return plan;
        expression.Plans.push_back(BuildPlan(expression));
        return expression.Plans.back();
    }

    bool Evaluate(TExpression& expression, TCaleValue& value)
    {
        if (expression.NoTokens)
            return false;
        Resolve(expression);
        if (expression.TooDeep)
            throw ECale(kCaleSyntaxError);
        TPlan& plan = PlanFor(expression);
        if (plan.Outcome == TOutcome::Error)
            throw ECale(plan.Error);
        if (plan.Outcome == TOutcome::False)
            return false;
        value = Run(plan);
        return true;
    }

    TCaleValue Call(const TPlan& plan, const TNode& node)
    {
        static const std::vector<TCaleValue> noArguments;
        const TCaleFunction& function = Functions[FunctionOfName[node.NameId]];
        if (node.B == 0)
            return function(Owner.Context, noArguments);
        std::vector<TCaleValue> args(node.B);
        for (int k = 0; k < node.B; ++k)
            args[k] = plan.Values[plan.Args[node.A + k]];
        return function(Owner.Context, args);
    }

    TCaleValue Run(TPlan& plan)
    {
        TCaleValue* values = plan.Values.data();
        for (const int i : plan.Order) {
            const TNode& node = plan.Nodes[i];
            TCaleValue& v = values[i];
            switch (node.Op) {
            case TNodeOp::Const: break;
            case TNodeOp::Result: v = Owner.RunResults[FirstResult[node.NameId]].Value; break;
            case TNodeOp::Call: v = Call(plan, node); break;
            case TNodeOp::Add: v = (0 + values[node.A]) + values[node.B]; break;
            case TNodeOp::Sub: v = (0 + values[node.A]) - values[node.B]; break;
            case TNodeOp::Neg: v = -values[node.B]; break;
            case TNodeOp::Time: v = (1 * values[node.A]) * values[node.B]; break;
            case TNodeOp::Div: v = values[node.B] != 0 ? values[node.A] / values[node.B] : 0; break;
            case TNodeOp::Above: v = values[node.A] > values[node.B] ? 1 : 0; break;
            case TNodeOp::Less: v = values[node.A] < values[node.B] ? 1 : 0; break;
            case TNodeOp::Equal: v = values[node.A] == values[node.B] ? 1 : 0; break;
            case TNodeOp::AboveEqual: v = values[node.A] >= values[node.B] ? 1 : 0; break;
            case TNodeOp::LessEqual: v = values[node.A] <= values[node.B] ? 1 : 0; break;
            case TNodeOp::NotEqual: v = values[node.A] != values[node.B] ? 1 : 0; break;
            case TNodeOp::And: v = (values[node.A] != 0 && values[node.B] != 0) ? 1 : 0; break;
            case TNodeOp::Or: v = (values[node.A] != 0 || values[node.B] != 0) ? 1 : 0; break;
            }
        }
        return values[plan.Root];
    }
};

TCale::TCale() : Engine(std::make_unique<TEngine>(*this)) {}

TCale::~TCale() = default;

void TCale::AddFunction(const QString& name, TCaleFunction function)
{
    const int nameId = Engine->Intern(name);
    Engine->Functions.push_back(std::move(function));
    if (Engine->FunctionOfName[nameId] < 0)
        Engine->FunctionOfName[nameId] = int(Engine->Functions.size()) - 1;
}

bool TCale::ExecuteScript()
{
    Engine->ReadScript();
    Engine->StartRun();
    struct TEndOfRun {
        TEngine& Engine;
        ~TEndOfRun() { Engine.Owner.RunResults.resize(Engine.ResultCount); }
    } endOfRun{*Engine};
    return Engine->RunBlock(0, int(Engine->Lines.size()), 0);
}

bool TCale::EvaluateExpression(const QString& text, TCaleValue& value)
{
    return Engine->Evaluate(Engine->Read(text), value);
}

bool TCale::FindResult(const QString& name, TCaleValue& value) const
{
    const auto it = Engine->NameIds.find(FoldName(name));
    if (it == Engine->NameIds.end() || !Engine->HasResult(it->second))
        return false;
    value = RunResults[Engine->FirstResult[it->second]].Value;
    return true;
}

bool TCale::FindFunction(const QString& name, TCaleFunction* function) const
{
    const auto it = Engine->NameIds.find(FoldName(name));
    if (it == Engine->NameIds.end() || Engine->FunctionOfName[it->second] < 0)
        return false;
    if (function)
        *function = Engine->Functions[Engine->FunctionOfName[it->second]];
    return true;
}
