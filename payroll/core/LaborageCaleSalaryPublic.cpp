#include "payroll/core/LaborageCaleSalaryPublic.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <locale.h>
#include <unordered_map>

#include <QHash>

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

// One computed node of a plan as a run executes it: its operands and its place are addresses, so
// a constant, an earlier result and a computed value are read alike.
struct TStep {
    TNodeOp Op;
    int Call = -1; // of a call: its entry in TPlan::Calls
    const TCaleValue* A = nullptr;
    const TCaleValue* B = nullptr;
    TCaleValue* Out = nullptr;
    const TCaleValue* const* Result = nullptr; // of an earlier result: where its first value is
};

struct TCallStep {
    int Function = -1;
    std::vector<const TCaleValue*> From; // the arguments' values
    std::vector<TCaleValue> Args;        // filled per call, sized once
};

// The same nodes as a tree of closures, for expressions of a modest depth: each node computes its
// operands by calling them or reading them where they are, so a value passes from node to node
// without being stored on the way.
struct TExec;
using TExecFunction = TCaleValue (*)(const TExec& node);

struct TCallExec {
    // The host function and the context it is given, held directly: the engine keeps its
    // functions where they are once added.
    const TCaleFunction* Function = nullptr;
    const TCaleStringList* Context = nullptr;
    std::vector<const TExec*> Args;
    mutable std::vector<TCaleValue> Values; // the arguments of a call, sized once
};

// How a closure gets an operand: it computes it, reads a constant, reads an earlier result
// through the engine's pointer to that result's first value, or calls a host function without
// arguments itself (the commonest operand of a salary formula: one call, not two).
enum TOperandKind { kComputed, kConstant, kEarlierResult, kHostCall };

// Constant-initialised, so a call reads it without a guard.
const std::vector<TCaleValue> kNoArguments;

struct TExec {
    TExecFunction Run = nullptr;
    const TExec* NodeA = nullptr;
    const TExec* NodeB = nullptr;
    const TCaleValue* ConstantA = nullptr;
    const TCaleValue* ConstantB = nullptr;
    const TCaleValue* const* ResultA = nullptr;
    const TCaleValue* const* ResultB = nullptr;
    const TCallExec* Call = nullptr;
    const TCaleFunction* FunctionA = nullptr;
    const TCaleFunction* FunctionB = nullptr;
    const TCaleStringList* Context = nullptr; // of FunctionA and FunctionB
};

// After the engine, whose functions they call.
TCaleValue ExecCall(const TExec& node);
TCaleValue ExecCallWithoutArguments(const TExec& node);

template <int Kind>
TCaleValue OperandA(const TExec& node)
{
    if constexpr (Kind == kComputed)
        return node.NodeA->Run(*node.NodeA);
    else if constexpr (Kind == kConstant)
        return *node.ConstantA;
    else if constexpr (Kind == kHostCall)
        return (*node.FunctionA)(*node.Context, kNoArguments);
    else
        return **node.ResultA;
}

template <int Kind>
TCaleValue OperandB(const TExec& node)
{
    if constexpr (Kind == kComputed)
        return node.NodeB->Run(*node.NodeB);
    else if constexpr (Kind == kConstant)
        return *node.ConstantB;
    else if constexpr (Kind == kHostCall)
        return (*node.FunctionB)(*node.Context, kNoArguments);
    else
        return **node.ResultB;
}

template <int Kind>
TCaleValue ExecLeaf(const TExec& node)
{
    return OperandA<Kind>(node);
}

// The arithmetic of each operator, the same as the flat run's.
template <TNodeOp Op>
TCaleValue Apply(TCaleValue a, TCaleValue b)
{
    if constexpr (Op == TNodeOp::Add) return (0 + a) + b;
    else if constexpr (Op == TNodeOp::Sub) return (0 + a) - b;
    else if constexpr (Op == TNodeOp::Time) return (1 * a) * b;
    else if constexpr (Op == TNodeOp::Div) return b != 0 ? a / b : 0;
    else if constexpr (Op == TNodeOp::Above) return a > b ? 1 : 0;
    else if constexpr (Op == TNodeOp::Less) return a < b ? 1 : 0;
    else if constexpr (Op == TNodeOp::Equal) return a == b ? 1 : 0;
    else if constexpr (Op == TNodeOp::AboveEqual) return a >= b ? 1 : 0;
    else if constexpr (Op == TNodeOp::LessEqual) return a <= b ? 1 : 0;
    else if constexpr (Op == TNodeOp::NotEqual) return a != b ? 1 : 0;
    else if constexpr (Op == TNodeOp::And) return (a != 0 && b != 0) ? 1 : 0;
    else return (a != 0 || b != 0) ? 1 : 0;
}

template <TNodeOp Op, int KindA, int KindB>
TCaleValue ExecBinary(const TExec& node)
{
    const TCaleValue a = OperandA<KindA>(node);
    return Apply<Op>(a, OperandB<KindB>(node));
}

template <int KindB>
TCaleValue ExecNeg(const TExec& node)
{
    return -OperandB<KindB>(node);
}

template <TNodeOp Op, int KindA>
TExecFunction BinaryFor(int kindB)
{
    switch (kindB) {
    case kComputed: return &ExecBinary<Op, KindA, kComputed>;
    case kConstant: return &ExecBinary<Op, KindA, kConstant>;
    case kHostCall: return &ExecBinary<Op, KindA, kHostCall>;
    default: return &ExecBinary<Op, KindA, kEarlierResult>;
    }
}

template <TNodeOp Op>
TExecFunction BinaryFor(int kindA, int kindB)
{
    switch (kindA) {
    case kComputed: return BinaryFor<Op, kComputed>(kindB);
    case kConstant: return BinaryFor<Op, kConstant>(kindB);
    case kHostCall: return BinaryFor<Op, kHostCall>(kindB);
    default: return BinaryFor<Op, kEarlierResult>(kindB);
    }
}

TExecFunction ExecFor(TNodeOp op, int kindA, int kindB)
{
    switch (op) {
    case TNodeOp::Add: return BinaryFor<TNodeOp::Add>(kindA, kindB);
    case TNodeOp::Sub: return BinaryFor<TNodeOp::Sub>(kindA, kindB);
    case TNodeOp::Neg:
        switch (kindB) {
        case kComputed: return &ExecNeg<kComputed>;
        case kConstant: return &ExecNeg<kConstant>;
        case kHostCall: return &ExecNeg<kHostCall>;
        default: return &ExecNeg<kEarlierResult>;
        }
    case TNodeOp::Time: return BinaryFor<TNodeOp::Time>(kindA, kindB);
    case TNodeOp::Div: return BinaryFor<TNodeOp::Div>(kindA, kindB);
    case TNodeOp::Above: return BinaryFor<TNodeOp::Above>(kindA, kindB);
    case TNodeOp::Less: return BinaryFor<TNodeOp::Less>(kindA, kindB);
    case TNodeOp::Equal: return BinaryFor<TNodeOp::Equal>(kindA, kindB);
    case TNodeOp::AboveEqual: return BinaryFor<TNodeOp::AboveEqual>(kindA, kindB);
    case TNodeOp::LessEqual: return BinaryFor<TNodeOp::LessEqual>(kindA, kindB);
    case TNodeOp::NotEqual: return BinaryFor<TNodeOp::NotEqual>(kindA, kindB);
    case TNodeOp::And: return BinaryFor<TNodeOp::And>(kindA, kindB);
    case TNodeOp::Or: return BinaryFor<TNodeOp::Or>(kindA, kindB);
    default: return nullptr;
    }
}

// How deep a tree of closures may be; a deeper expression runs as flat steps, so that a long
// chain cannot exhaust the stack.
constexpr int kCaleMaxTreeDepth = 128;

struct TPlan {
    // Per name of the expression, whether it is a function (else an earlier result); the first 64
    // as bits, all of them as the list.
    quint64 FunctionMask = 0;
    std::vector<bool> Functions;
    TOutcome Outcome = TOutcome::Value;
    QString Error;
    std::vector<TNode> Nodes;
    std::vector<int> Args;
    std::vector<TCaleValue> Values;  // the node values, constants filled in; never resized once built
    std::vector<TStep> Steps;        // the nodes a run computes, operands first
    std::vector<TCallStep> Calls;
    const TCaleValue* Root = nullptr;
    std::vector<TExec> Execs; // the tree, when it is shallow enough; never resized once built
    std::vector<TCallExec> CallExecs;
    const TExec* Tree = nullptr;
};

// The tokens of an expression with their static reading: symbols merged, numbers read; names
// stay names until a run resolves them.
struct TExpression {
    bool NoTokens = false;
    bool TooDeep = false;
    std::vector<TSym> Items;
    std::vector<int> NameIds; // of the names, first to last
    std::vector<TPlan> Plans;
    size_t LastPlan = 0; // the plan the last run took, tried first
    // A name no line of the script assigns can be no result of a run, so whether it is a
    // function is known ahead; only the others are looked at per run. Good while ChecksStamp is
    // the engine's ResolveStamp, and only when every such name is a function.
    quint64 ChecksStamp = ~quint64(0);
    bool ChecksKnown = false;
    quint64 FunctionsAhead = 0;
    struct TCheckedName {
        int NameId;
        quint64 Bit;
    };
    std::vector<TCheckedName> CheckedNames;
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
    // Per name: where its first result's value is in Results; plans read it there. Results
    // holds at most one result per line and room for them is made when the script is read, so
    // these places do not move during a run.
    std::deque<const TCaleValue*> FirstValue;
    quint32 RunNumber = 1;
    std::vector<int> FunctionOfName; // per name: its first registered function, or -1
    std::vector<bool> AssignedName;  // per name: whether a line of the script assigns it
    quint64 ResolveStamp = 0;        // changes with the script's lines and the functions
    std::deque<TCaleFunction> Functions; // a deque: the closures' calls hold their places

    quint64 ReadVersion = ~quint64(0);
    std::vector<TLine> Lines;
    std::vector<int> Terminator; // from a line on: the first line that ends a branch there, or -1
    std::vector<int> SkipEnd;    // from a line on: the line after the END that closes the block

    // A run of assignments with no block line between them. Whether each of its names is an
    // earlier result follows from which of a few names have results when the run starts, so a
    // run is checked once on entry and its lines then go straight to their trees.
    struct TRunShape {
        quint64 Entry = 0; // the entry names that have results
        bool Usable = false;
        std::vector<const TExec*> Trees; // per assignment of the run
    };
    struct TStraightRun {
        int End = 0;                  // the line after the run
        std::vector<int> Assignments; // its assignment lines
        quint64 Stamp = ~quint64(0);  // the ResolveStamp its entry names were found for
        bool Usable = false;          // false: its lines run one by one
        std::vector<int> EntryNames;  // names a line of the script assigns, read before the run assigns them
        std::vector<TRunShape> Shapes;
        size_t LastShape = 0;
    };
    std::vector<TStraightRun> Runs; // per line: the run that starts there (End 0: none)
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
            FirstValue.push_back(nullptr);
            FunctionOfName.push_back(-1);
            AssignedName.push_back(false);
            const auto& results = Owner.RunResults;
            for (size_t i = 0; i < ResultCount; ++i) {
                if (FoldName(results[i].Name) == key) {
                    FirstResult.back() = int(i);
                    FirstResultRun.back() = RunNumber;
                    FirstValue.back() = &results[i].Value;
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

    // The place of the next result, named before its value is computed: the value then goes
    // straight into it, with no call in between that would make it wait in memory. A line that
    // fails leaves the place beyond the count, and the run's end cuts it off.
    TCaleResult& NextResultSlot(const TLine& line)
    {
        auto& results = Owner.RunResults;
        if (ResultCount < results.size()) {
            TCaleResult& slot = results[ResultCount];
            if (!slot.Name.isSharedWith(line.Name))
                slot.Name = line.Name;
            return slot;
        }
        results.push_back({line.Name, 0});
        return results.back();
    }

    void AppendResult(const TLine& line, TCaleResult& slot, TCaleValue value)
    {
        slot.Value = value;
        ++ResultCount;
        if (!HasResult(line.NameId)) {
            FirstResultRun[line.NameId] = RunNumber;
            FirstResult[line.NameId] = int(ResultCount) - 1;
            FirstValue[line.NameId] = &slot.Value;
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
        std::fill(AssignedName.begin(), AssignedName.end(), false);
        size_t assignments = 0;
        ShareEqualNames();
        FindStraightRuns();
        for (const TLine& line : Lines) {
            if (line.Kind == TLineKind::Assignment) {
                AssignedName[line.NameId] = true;
                ++assignments;
            }
        }
        // A run takes each line at most once: its results never outgrow this room.
        Owner.RunResults.reserve(assignments);
        ++ResolveStamp;
        ReadVersion = Owner.Script.Version();
    }

    // Lines that assign the same name hold one copy of it, so that a result slot a branch hands
    // from one line to another keeps its name without a copy.
    void ShareEqualNames()
    {
        QHash<QString, QString> names;
        for (TLine& line : Lines) {
            if (line.Kind != TLineKind::Assignment)
                continue;
            const auto found = names.constFind(line.Name);
            if (found == names.cend())
                names.insert(line.Name, line.Name);
            else
                line.Name = *found;
        }
    }

    static bool InStraightRun(const TLine& line)
    {
        return line.Scan == TScanKind::Other && (line.Kind == TLineKind::Assignment || line.Kind == TLineKind::Ignored);
    }

    // Every run of two assignments or more, kept at its first assignment. A block always starts
    // at a run's first line or at a block line, and ends at a block line, so a run is only ever
    // entered at its start; lines that assign nothing before its first assignment do nothing.
    void FindStraightRuns()
    {
        const int n = int(Lines.size());
        Runs.assign(n, TStraightRun{});
        for (int i = 0; i < n;) {
            if (!InStraightRun(Lines[i])) {
                ++i;
                continue;
            }
            int end = i;
            std::vector<int> assignments;
            while (end < n && InStraightRun(Lines[end])) {
                if (Lines[end].Kind == TLineKind::Assignment)
                    assignments.push_back(end);
                ++end;
            }
            if (assignments.size() >= 2) {
                TStraightRun& run = Runs[assignments.front()];
                run.End = end;
                run.Assignments = std::move(assignments);
            }
            i = end;
        }
    }

    // The run's entry names, once per script and set of functions; a run that reads a name that
    // is neither assigned nor a function, or too many entry names, runs line by line.
    void PrepareRun(TStraightRun& run)
    {
        run.Stamp = ResolveStamp;
        run.Shapes.clear();
        run.LastShape = 0;
        run.EntryNames.clear();
        run.Usable = true;
        std::vector<int> assigned;
        const auto has = [](const std::vector<int>& names, int name) {
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        for (const int index : run.Assignments) {
            TLine& line = Lines[index];
            TExpression& expression = ExpressionOf(line);
            if (expression.NoTokens || expression.TooDeep || expression.NameIds.size() > 64) {
                run.Usable = false;
                return;
            }
            for (const int name : expression.NameIds) {
                if (AssignedName[name]) {
                    if (!has(assigned, name) && !has(run.EntryNames, name))
                        run.EntryNames.push_back(name);
                } else if (FunctionOfName[name] < 0) {
                    run.Usable = false;
                    return;
                }
            }
            assigned.push_back(line.NameId);
        }
        run.Usable = run.EntryNames.size() <= 64;
    }

    // How the run's names resolve from the entry state on: its lines' trees, or not usable when a
    // line would fail, give no value or need the flat steps.
    TRunShape BuildShape(const TStraightRun& run, quint64 entry)
    {
        TRunShape shape;
        shape.Entry = entry;
        std::vector<int> results;
        for (size_t k = 0; k < run.EntryNames.size(); ++k)
            if ((entry >> k) & 1)
                results.push_back(run.EntryNames[k]);
        for (const int index : run.Assignments) {
            TLine& line = Lines[index];
            TExpression& expression = *line.Expression;
            quint64 mask = 0;
            for (size_t i = 0; i < expression.NameIds.size(); ++i) {
                const int name = expression.NameIds[i];
                if (std::find(results.begin(), results.end(), name) != results.end())
                    continue;
                if (FunctionOfName[name] < 0)
                    return shape;
                mask |= quint64(1) << i;
            }
            ResolutionMask = mask;
            const TPlan& plan = PlanFor(expression);
            if (plan.Outcome != TOutcome::Value || !plan.Tree)
                return shape;
            shape.Trees.push_back(plan.Tree);
            results.push_back(line.NameId);
        }
        shape.Usable = true;
        return shape;
    }

    const TRunShape& ShapeFor(TStraightRun& run, quint64 entry)
    {
        if (run.LastShape < run.Shapes.size() && run.Shapes[run.LastShape].Entry == entry)
            return run.Shapes[run.LastShape];
        for (size_t i = 0; i < run.Shapes.size(); ++i) {
            if (run.Shapes[i].Entry == entry) {
                run.LastShape = i;
                return run.Shapes[i];
            }
        }
        run.Shapes.push_back(BuildShape(run, entry));
        run.LastShape = run.Shapes.size() - 1;
        return run.Shapes.back();
    }

    // Runs the straight run that starts at pos, if it has one that can run as one; false leaves
    // its lines to run one by one.
    bool RunStraight(int pos, int& next)
    {
        TStraightRun& run = Runs[pos];
        if (run.End == 0)
            return false;
        if (run.Stamp != ResolveStamp)
            PrepareRun(run);
        if (!run.Usable)
            return false;
        quint64 entry = 0;
        for (size_t k = 0; k < run.EntryNames.size(); ++k)
            if (HasResult(run.EntryNames[k]))
                entry |= quint64(1) << k;
        const TRunShape& shape = ShapeFor(run, entry);
        if (!shape.Usable)
            return false;
        for (size_t k = 0; k < shape.Trees.size(); ++k) {
            const TLine& line = Lines[run.Assignments[k]];
            TCaleResult& slot = NextResultSlot(line);
            const TExec& tree = *shape.Trees[k];
            AppendResult(line, slot, tree.Run(tree));
        }
        next = run.End;
        return true;
    }

    bool RunBlock(int begin, int end, int level)
    {
        if (level > kCaleMaxNesting)
            throw ECale(kCaleSyntaxError);
        int pos = begin;
        while (pos < end) {
            TLine& line = Lines[pos];
            if (line.Kind == TLineKind::Branch || line.Kind == TLineKind::Else) {
                bool ok = true;
                const TCaleValue condition = line.Kind == TLineKind::Branch ? EvaluateLine(line, ok) : 1;
                if (!ok)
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
                if (RunStraight(pos, pos))
                    continue;
                TCaleResult& slot = NextResultSlot(line);
                bool ok = true;
                const TCaleValue value = EvaluateLine(line, ok);
                if (!ok)
                    return false;
                AppendResult(line, slot, value);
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

    TExpression& ExpressionOf(TLine& line)
    {
        if (!line.Expression)
            line.Expression = std::make_unique<TExpression>(
                ReadExpression(line.Text, [this](const QString& name) { return Intern(name); }));
        return *line.Expression;
    }

    [[gnu::always_inline]] TCaleValue EvaluateLine(TLine& line, bool& ok) { return Evaluate(ExpressionOf(line), ok); }

    // Each name is an earlier result when one exists now, else a function, else undefined.
    [[gnu::always_inline]] void Resolve(TExpression& expression)
    {
        if (expression.NameIds.size() > 64 || !ResolveQuickly(expression))
            ResolveEveryName(expression);
    }

    void ResolveEveryName(const TExpression& expression)
    {
        const size_t count = expression.NameIds.size();
        const bool wide = count > 64;
        if (wide)
            Resolution.assign(count, false);
        quint64 mask = 0;
        for (size_t i = 0; i < count; ++i) {
            const int nameId = expression.NameIds[i];
            if (HasResult(nameId))
                continue;
            if (FunctionOfName[nameId] < 0)
                throw ECale(kCaleUndefinedItem);
            if (i < 64)
                mask |= quint64(1) << i;
            if (wide)
                Resolution[i] = true;
        }
        ResolutionMask = mask;
    }

    [[gnu::noinline]] void PrepareChecks(TExpression& expression)
    {
        expression.ChecksStamp = ResolveStamp;
        expression.ChecksKnown = true;
        expression.FunctionsAhead = 0;
        expression.CheckedNames.clear();
        for (size_t i = 0; i < expression.NameIds.size(); ++i) {
            const int nameId = expression.NameIds[i];
            if (AssignedName[nameId])
                expression.CheckedNames.push_back({nameId, quint64(1) << i});
            else if (FunctionOfName[nameId] >= 0)
                expression.FunctionsAhead |= quint64(1) << i;
            else
                expression.ChecksKnown = false; // undefined: the full look-up gives the message
        }
    }

    // The look-up of Resolve over only the names that a run may have made results.
    [[gnu::always_inline]] bool ResolveQuickly(TExpression& expression)
    {
        if (expression.ChecksStamp != ResolveStamp)
            PrepareChecks(expression);
        if (!expression.ChecksKnown)
            return false;
        quint64 mask = expression.FunctionsAhead;
        for (const auto& [nameId, bit] : expression.CheckedNames) {
            if (HasResult(nameId))
                continue;
            if (FunctionOfName[nameId] < 0)
                throw ECale(kCaleUndefinedItem);
            mask |= bit;
        }
        ResolutionMask = mask;
        return true;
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
                FillAbsentOperands(plan);
                CompileSteps(plan, reduced.Node);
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

    // The nodes a run computes, in their order (operands come first), each with the addresses of
    // its operands: a constant's own value, an earlier result's first value, a computed node's.
    void CompileSteps(TPlan& plan, int root)
    {
        const auto addressOf = [&](int node) -> const TCaleValue* { return &plan.Values[node]; };
        for (size_t i = 0; i < plan.Nodes.size(); ++i) {
            const TNode& node = plan.Nodes[i];
            if (node.Op == TNodeOp::Const)
                continue;
            TStep step{node.Op};
            step.Out = &plan.Values[i];
            if (node.Op == TNodeOp::Result) {
                step.Result = &FirstValue[node.NameId];
            } else if (node.Op == TNodeOp::Call) {
                TCallStep call;
                call.Function = FunctionOfName[node.NameId];
                for (int k = 0; k < node.B; ++k)
                    call.From.push_back(addressOf(plan.Args[node.A + k]));
                call.Args.resize(call.From.size());
                step.Call = int(plan.Calls.size());
                plan.Calls.push_back(std::move(call));
            } else {
                step.A = addressOf(node.A);
                step.B = addressOf(node.B);
            }
            plan.Steps.push_back(step);
        }
        plan.Root = addressOf(root);
        CompileTree(plan, root);
    }

    // The tree of closures over the nodes, unless it would be deeper than a stack should carry.
    void CompileTree(TPlan& plan, int root)
    {
        const size_t n = plan.Nodes.size();
        std::vector<int> depth(n, 0);
        const auto computed = [&](int node) { return plan.Nodes[node].Op != TNodeOp::Const && plan.Nodes[node].Op != TNodeOp::Result; };
        size_t calls = 0;
        for (size_t i = 0; i < n; ++i) {
            const TNode& node = plan.Nodes[i];
            if (!computed(int(i)))
                continue;
            int below = 0;
            if (node.Op == TNodeOp::Call) {
                ++calls;
                for (int k = 0; k < node.B; ++k)
                    below = std::max(below, depth[plan.Args[node.A + k]]);
            } else {
                below = std::max(depth[node.A], depth[node.B]);
            }
            depth[i] = below + 1;
            if (depth[i] > kCaleMaxTreeDepth)
                return;
        }
        // Every node and one leaf per argument or root at most: nothing moves once pointed to.
        plan.Execs.reserve(n + plan.Args.size() + 1);
        plan.CallExecs.reserve(calls);
        std::vector<const TExec*> execOf(n, nullptr);
        const auto kindOf = [&](int node) {
            const TNode& operand = plan.Nodes[node];
            if (operand.Op == TNodeOp::Call && operand.B == 0)
                return kHostCall;
            return computed(node) ? kComputed : operand.Op == TNodeOp::Result ? kEarlierResult : kConstant;
        };
        // The operand of the closure as its kind reads it.
        const auto setOperand = [&](int node, const TExec*& computedNode, const TCaleValue*& constant,
                                    const TCaleValue* const*& result, const TCaleFunction*& function) {
            switch (kindOf(node)) {
            case kComputed: computedNode = execOf[node]; break;
            case kConstant: constant = &plan.Values[node]; break;
            case kHostCall: function = &Functions[FunctionOfName[plan.Nodes[node].NameId]]; break;
            default: result = &FirstValue[plan.Nodes[node].NameId]; break;
            }
        };
        const auto asExec = [&](int node) -> const TExec* {
            if (execOf[node])
                return execOf[node];
            TExec leaf;
            leaf.Run = kindOf(node) == kConstant ? &ExecLeaf<kConstant> : &ExecLeaf<kEarlierResult>;
            setOperand(node, leaf.NodeA, leaf.ConstantA, leaf.ResultA, leaf.FunctionA);
            plan.Execs.push_back(leaf);
            return &plan.Execs.back();
        };
        for (size_t i = 0; i < n; ++i) {
            const TNode& node = plan.Nodes[i];
            if (!computed(int(i)))
                continue;
            TExec exec;
            if (node.Op == TNodeOp::Call) {
                TCallExec call;
                call.Function = &Functions[FunctionOfName[node.NameId]];
                call.Context = &Owner.Context;
                for (int k = 0; k < node.B; ++k)
                    call.Args.push_back(asExec(plan.Args[node.A + k]));
                call.Values.resize(call.Args.size());
                plan.CallExecs.push_back(std::move(call));
                exec.Run = node.B == 0 ? &ExecCallWithoutArguments : &ExecCall;
                exec.Call = &plan.CallExecs.back();
            } else {
                exec.Run = ExecFor(node.Op, kindOf(node.A), kindOf(node.B));
                exec.Context = &Owner.Context;
                setOperand(node.A, exec.NodeA, exec.ConstantA, exec.ResultA, exec.FunctionA);
                setOperand(node.B, exec.NodeB, exec.ConstantB, exec.ResultB, exec.FunctionB);
            }
            plan.Execs.push_back(exec);
            execOf[i] = &plan.Execs.back();
        }
        plan.Tree = asExec(root);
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
        for (size_t i = 0; i < plan.Nodes.size(); ++i)
            if (plan.Nodes[i].Op == TNodeOp::Const)
                plan.Values[i] = plan.Nodes[i].Constant;
    }

    bool Fits(const TExpression& expression, const TPlan& plan) const
    {
        return plan.FunctionMask == ResolutionMask && (expression.NameIds.size() <= 64 || plan.Functions == Resolution);
    }

    // Moving a plan keeps its values where they are, so the addresses its steps hold stay good.
    [[gnu::always_inline]] TPlan& PlanFor(TExpression& expression)
    {
        if (expression.LastPlan < expression.Plans.size() && Fits(expression, expression.Plans[expression.LastPlan]))
            return expression.Plans[expression.LastPlan];
        return OtherPlanFor(expression);
    }

    TPlan& OtherPlanFor(TExpression& expression)
    {
        for (size_t i = 0; i < expression.Plans.size(); ++i) {
            if (Fits(expression, expression.Plans[i])) {
                expression.LastPlan = i;
                return expression.Plans[i];
            }
        }
        expression.Plans.push_back(BuildPlan(expression));
        expression.LastPlan = expression.Plans.size() - 1;
        return expression.Plans.back();
    }

    // The value, or ok false when the expression fails without a message. The value comes back
    // as the function's result, not through memory: an extended value stored and read again at
    // once is a slow round trip on x86-64.
    [[gnu::always_inline]] TCaleValue Evaluate(TExpression& expression, bool& ok)
    {
        ok = false;
        if (expression.NoTokens)
            return 0;
        Resolve(expression);
        if (expression.TooDeep)
            throw ECale(kCaleSyntaxError);
        TPlan& plan = PlanFor(expression);
        if (plan.Outcome == TOutcome::Error)
            throw ECale(plan.Error);
        if (plan.Outcome == TOutcome::False)
            return 0;
        ok = true;
        return plan.Tree ? plan.Tree->Run(*plan.Tree) : Run(plan);
    }

    TCaleValue Call(TCallStep& call)
    {
        for (size_t k = 0; k < call.From.size(); ++k)
            call.Args[k] = *call.From[k];
        return Functions[call.Function](Owner.Context, call.Args);
    }

    TCaleValue Run(TPlan& plan)
    {
        for (const TStep& step : plan.Steps) {
            const TCaleValue* a = step.A;
            const TCaleValue* b = step.B;
            TCaleValue& v = *step.Out;
            switch (step.Op) {
            case TNodeOp::Const: break;
            case TNodeOp::Result: v = **step.Result; break;
            case TNodeOp::Call: v = Call(plan.Calls[step.Call]); break;
            case TNodeOp::Add: v = (0 + *a) + *b; break;
            case TNodeOp::Sub: v = (0 + *a) - *b; break;
            case TNodeOp::Neg: v = -*b; break;
            case TNodeOp::Time: v = (1 * *a) * *b; break;
            case TNodeOp::Div: v = *b != 0 ? *a / *b : 0; break;
            case TNodeOp::Above: v = *a > *b ? 1 : 0; break;
            case TNodeOp::Less: v = *a < *b ? 1 : 0; break;
            case TNodeOp::Equal: v = *a == *b ? 1 : 0; break;
            case TNodeOp::AboveEqual: v = *a >= *b ? 1 : 0; break;
            case TNodeOp::LessEqual: v = *a <= *b ? 1 : 0; break;
            case TNodeOp::NotEqual: v = *a != *b ? 1 : 0; break;
            case TNodeOp::And: v = (*a != 0 && *b != 0) ? 1 : 0; break;
            case TNodeOp::Or: v = (*a != 0 || *b != 0) ? 1 : 0; break;
            }
        }
        return *plan.Root;
    }
};

namespace {

TCaleValue ExecCallWithoutArguments(const TExec& node)
{
    const TCallExec& call = *node.Call;
    return (*call.Function)(*call.Context, kNoArguments);
}

TCaleValue ExecCall(const TExec& node)
{
    const TCallExec& call = *node.Call;
    for (size_t k = 0; k < call.Args.size(); ++k)
        call.Values[k] = call.Args[k]->Run(*call.Args[k]);
    return (*call.Function)(*call.Context, call.Values);
}

} // namespace

TCale::TCale() : Engine(std::make_unique<TEngine>(*this)) {}

TCale::~TCale() = default;

void TCale::AddFunction(const QString& name, TCaleFunction function)
{
    const int nameId = Engine->Intern(name);
    Engine->Functions.push_back(std::move(function));
    if (Engine->FunctionOfName[nameId] < 0) {
        Engine->FunctionOfName[nameId] = int(Engine->Functions.size()) - 1;
        ++Engine->ResolveStamp;
    }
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
    bool ok = false;
    const TCaleValue result = Engine->Evaluate(Engine->Read(text), ok);
    if (ok)
        value = result;
    return ok;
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
