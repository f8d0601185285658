/*
 * Runs a script of assignments and IF blocks in the most literal way, as the yardstick for a
 * faster interpreter. RunBlock takes lines off the front of a list and calls itself for the body
 * of a branch; EvaluateExpression cuts the text into tokens, binds each to an item and lets
 * ReduceItems replace one part after another by its number until one value is left. Results
 * collect in RunResults, where later lines look names up. Errors travel as ECale to the caller of
 * ExecuteScript, and the results gathered until then stay. Functions and context must be set
 * before the run.
 */
#include "CaleReference.h"

#include <memory>

namespace {

// Folds only A to Z, by adding 32, so X matches x; letters outside ASCII must be identical.
bool SameName(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        QChar x = a[i], y = b[i];
        if (x >= QLatin1Char('A') && x <= QLatin1Char('Z'))
            x = QChar(x.unicode() + 32);
        if (y >= QLatin1Char('A') && y <= QLatin1Char('Z'))
            y = QChar(y.unicode() + 32);
        if (x != y)
            return false;
    }
    return true;
}

// One item of an expression. What an item cannot do throws by default. Priorities decide what is
// reduced first: numbers 0, && and || 1, comparisons and the comma 2, + and - 3, * and / 4,
// brackets and functions 5.
struct TBase {
    explicit TBase(int priority) : Priority(priority) {}
    virtual ~TBase() = default;
    virtual void SetValue(TCaleValue) { throw ECale(kCaleCannotAssign); }
    virtual TCaleValue GetValue() { throw ECale(kCaleCannotRead); }
    // Positive when this item binds tighter than the other.
    int Compare(const TBase& other) const { return Priority - other.Priority; }
    virtual bool IsData() const { return false; }
    virtual bool IsOperator() const { return false; }
    int Priority;
};

struct TNumber : TBase {
    explicit TNumber(TCaleValue value) : TBase(0), Value(value) {}
    void SetValue(TCaleValue value) override { Value = value; }
    TCaleValue GetValue() override { return Value; }
    bool IsData() const override { return true; }
    TCaleValue Value;
};

// Counts as data although it has the priority of a bracket: as the first item it is called by
// CallFunction with its arguments, and in "1+F" it is called when the + reads its operand, with
// Args empty.
struct TFunction : TBase {
    TFunction(TCaleFunction function, const TCaleStringList& context) : TBase(5), Function(std::move(function)), Context(context) {}
    TCaleValue GetValue() override { return Function(Context, Args); }
    bool IsData() const override { return true; }
    TCaleFunction Function;
    const TCaleStringList& Context;
    std::vector<TCaleValue> Args;
};

// Operand 0 is the left side, 1 the right; a missing one is null. The pointers do not own their
// items, the arena does.
struct TOperator : TBase {
    using TBase::TBase;
    bool IsOperator() const override { return true; }
    virtual TBase* GetOperand(int index)
    {
        return index >= 0 && index < int(Operands.size()) ? Operands[index] : nullptr;
    }
    virtual void SetOperand(int index, TBase* item)
    {
        while (int(Operands.size()) <= index)
            Operands.push_back(nullptr);
        Operands[index] = item;
    }
    // Operators wired into a circle would evaluate each other for ever.
    TCaleValue GetValue() final
    {
        // "1+++2" makes such a circle: the third + reads the first on its left, the first reads
        // the second on its right, and the second reads the third again.
        if (Evaluating)
            throw ECale(kCaleSyntaxError);
        // A throw from Value leaves the flag set. Nothing in the evaluation catches it, so the
        // items are destroyed before anyone could read them again.
        Evaluating = true;
        const TCaleValue value = Value();
        Evaluating = false;
        return value;
    }
    virtual TCaleValue Value() { return TBase::GetValue(); }
    bool Has(int index) { return GetOperand(index) != nullptr; }
    TCaleValue Operand(int index, TCaleValue absent) { return Has(index) ? GetOperand(index)->GetValue() : absent; }
    std::vector<TBase*> Operands;
    bool Evaluating = false;
};

enum class TSymbol { Add, Sub, Time, Div, Above, Less, Equal, AboveEqual, LessEqual, NotEqual, Comma, And, Or, Left, Right };

struct TSymbolOperator : TOperator {
    TSymbolOperator(TSymbol symbol, int priority) : TOperator(priority), Symbol(symbol) {}
    TCaleValue Value() override
    {
        // These four treat a missing operand in their own way; the symbols after this switch read
        // it as 0.
        switch (Symbol) {
        case TSymbol::Add: {
            TCaleValue v = 0;
            if (Has(0))
                v = v + Operand(0, 0);
            if (Has(1))
                v = v + Operand(1, 0);
            return v;
        }
        case TSymbol::Sub:
            // Without a left side this is a sign: in "-5+3" the - gives -5 and the + reads that as
            // its left operand, which makes -2.
            if (!Has(0))
                return -Operand(1, 0);
            {
                // Reading the left side into a variable first fixes the order of host function
                // calls, which C++ leaves open for the two sides of a minus.
                const TCaleValue l = Operand(0, 0);
                return (0 + l) - Operand(1, 0);
            }
        case TSymbol::Time: {
            TCaleValue v = 1;
            if (Has(0))
                v = v * Operand(0, 1);
            if (Has(1))
                v = v * Operand(1, 1);
            return v;
        }
        case TSymbol::Div: {
            const TCaleValue l = Operand(0, 0);
            const TCaleValue r = Operand(1, 0);
            // Dividing by nought, or with a side missing, gives 0 and no error. Both sides have
            // been read by then, so an error inside them still comes out.
            return (Has(0) && Has(1) && r != 0) ? l / r : 0;
        }
        default:
            break;
        }
        // Both sides are always read, for && and || too: "0&&F" still calls F.
        const TCaleValue l = Operand(0, 0);
        const TCaleValue r = Operand(1, 0);
        switch (Symbol) {
        case TSymbol::Above: return l > r ? 1 : 0;
        case TSymbol::Less: return l < r ? 1 : 0;
        case TSymbol::Equal: return l == r ? 1 : 0;
        case TSymbol::AboveEqual: return l >= r ? 1 : 0;
        case TSymbol::LessEqual: return l <= r ? 1 : 0;
        case TSymbol::NotEqual: return l != r ? 1 : 0;
        case TSymbol::And: return (l != 0 && r != 0) ? 1 : 0;
        case TSymbol::Or: return (l != 0 || r != 0) ? 1 : 0;
        default: return TBase::GetValue();
        }
    }
    TSymbol Symbol;
};

// Commas are meant to be used up by CallFunction. One left over, as in "1,2", reaches ReduceChain,
// and wiring its operands throws kCaleCannotAssign.
struct TComma : TSymbolOperator {
    TComma() : TSymbolOperator(TSymbol::Comma, 2) {}
    TBase* GetOperand(int) override { throw ECale(kCaleCannotRead); }
    void SetOperand(int, TBase*) override { throw ECale(kCaleCannotAssign); }
};

using TItems = std::vector<TBase*>;

// The items of one evaluation, owned until it ends.
struct TArena {
    std::vector<std::unique_ptr<TBase>> Owned;
    template <typename T, typename... A>
    T* Make(A&&... args)
    {
        // Growing the vector moves the owning pointers, not the items, so the raw pointers held in
        // item lists and operands stay valid.
        Owned.push_back(std::make_unique<T>(std::forward<A>(args)...));
        return static_cast<T*>(Owned.back().get());
    }
};

bool IsSymbol(const TBase* item, TSymbol symbol)
{
    const auto* op = dynamic_cast<const TSymbolOperator*>(item);
    return op && op->Symbol == symbol;
}

// Cuts at each separator and keeps it as a token of its own, so ">=" comes out as two tokens for
// EvaluateExpression to join. Between quotes separators are plain text: 'a+b' is one token, quotes
// included. An unclosed quote therefore swallows the operators after it.
std::vector<QString> SplitTokens(const QString& text)
{
    const QString separators = QStringLiteral("&()*+,-/<=>|");
    std::vector<QString> tokens;
    QString token;
    bool inSingle = false, inDouble = false;
    const auto flush = [&] {
        if (!token.isEmpty())
            tokens.push_back(token);
        token.clear();
    };
    for (const QChar c : text) {
        // A line break ends the token even inside quotes, but leaves the quote open.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            flush();
            continue;
        }
        if (c == QLatin1Char('\'') && !inDouble)
            inSingle = !inSingle;
        else if (c == QLatin1Char('"') && !inSingle)
            inDouble = !inDouble;
        else if (!inSingle && !inDouble && separators.contains(c)) {
            flush();
            tokens.push_back(QString(c));
            continue;
        }
        token += c;
    }
    flush();
    return tokens;
}

class TEvaluation {
public:
    TArena Arena;

    // Picks the next step from the tightest item and calls itself with the shortened list; the
    // list is a copy because the steps erase from it. Bad syntax throws, while false means that a
    // closing bracket came before any opening one, as in "1)+(2".
    bool ReduceItems(TItems items, TCaleValue& value)
    {
        if (items.empty())
            throw ECale(kCaleSyntaxError);
        if (items.size() == 1) {
            if (!items[0]->IsData())
                throw ECale(kCaleSyntaxError);
            value = items[0]->GetValue();
            return true;
        }
        bool anyOperator = false;
        for (TBase* item : items)
            anyOperator = anyOperator || item->IsOperator();
        // Two items never make an expression, so "-5" by itself is an error. Without any operator
        // ReduceChain would find no last one to read.
        if (items.size() == 2 || !anyOperator)
            throw ECale(kCaleSyntaxError);
        // The leftmost item of the highest priority, as only a strictly higher one replaces it.
        // Data after the first item is passed over, so a function is chosen only at the front.
        size_t top = 0;
        for (size_t i = 1; i < items.size(); ++i)
            if (!items[i]->IsData() && items[i]->Compare(*items[top]) > 0)
                top = i;
        // The operator of the lowest priority. If it equals the top one, all operators are of one
        // level and can be wired in one go.
        size_t low = 0;
        for (size_t i = 1; i < items.size(); ++i) {
            if (!items[i]->IsOperator())
                continue;
            if (!items[low]->IsOperator() || items[low]->Compare(*items[i]) >= 0)
                low = i;
        }
        TBase* topItem = items[top];
        if (IsSymbol(topItem, TSymbol::Right))
            return false;
        if (auto* function = dynamic_cast<TFunction*>(topItem))
            return CallFunction(items, function, value);
        if (IsSymbol(topItem, TSymbol::Left))
            return ReduceBracket(items, top, value);
        // In "1+2*3" the top is * and the lowest +, so 2*3 is reduced to 6 first and the list
        // becomes "1+6".
        if (topItem->Compare(*items[low]) != 0)
            return ReduceRun(items, top, value);
        return ReduceChain(items, value);
    }

private:
    // Expects the function at the front. Takes it and its bracket off the list, puts its value
    // there and reduces the rest: "G(1,2)+3" becomes the value of G, then +3. Without a bracket
    // the function is called with no arguments.
    bool CallFunction(TItems& items, TFunction* function, TCaleValue& value)
    {
        function->Args.clear();
        items.erase(items.begin());
        if (!items.empty() && IsSymbol(items[0], TSymbol::Left)) {
            items.erase(items.begin());
            if (!items.empty() && IsSymbol(items[0], TSymbol::Right)) {
                items.erase(items.begin());
            } else {
                // The opening bracket is already gone, so counting starts at 1. Commas in inner
                // brackets, at depth 2 and more, belong to inner calls and do not end an argument.
                int depth = 1;
                bool closed = false;
                size_t i = 0;
                while (i < items.size()) {
                    if (IsSymbol(items[i], TSymbol::Left)) {
                        ++depth;
                        ++i;
                        continue;
                    }
                    bool ends = false;
                    if (IsSymbol(items[i], TSymbol::Right)) {
                        --depth;
                        ends = depth == 0;
                    } else if (IsSymbol(items[i], TSymbol::Comma) && depth == 1) {
                        ends = true;
                    }
                    if (!ends) {
                        ++i;
                        continue;
                    }
                    // An empty argument, as in "G(,1)" or "G(1,)"; "G()" was dealt with above.
                    if (i == 0)
                        throw ECale(kCaleSyntaxError);
                    TItems argument(items.begin(), items.begin() + i);
                    items.erase(items.begin(), items.begin() + i);
                    TCaleValue argumentValue = 0;
                    if (ReduceItems(argument, argumentValue))
                        function->Args.push_back(argumentValue);
                    // With the argument erased, the comma or bracket that ended it is now the
                    // first item.
                    const bool closing = IsSymbol(items[0], TSymbol::Right) && depth == 0;
                    items.erase(items.begin());
                    i = 0;
                    if (closing) {
                        closed = true;
                        break;
                    }
                }
                if (!closed)
                    throw ECale(kCaleSyntaxError);
            }
        }
        items.insert(items.begin(), Arena.Make<TNumber>(function->GetValue()));
        return ReduceItems(items, value);
    }

    // Replaces the bracket at open by its value: in "2*(3+4)" the items from the bracket on become
    // 7, and "2*7" is reduced next. An empty bracket fails in ReduceItems.
    bool ReduceBracket(TItems& items, size_t open, TCaleValue& value)
    {
        items.erase(items.begin() + open);
        int depth = 1;
        // The opening bracket has been erased, so open is now the index of the first item inside.
        size_t close = open;
        for (; close < items.size(); ++close) {
            if (IsSymbol(items[close], TSymbol::Left))
                ++depth;
            else if (IsSymbol(items[close], TSymbol::Right) && --depth == 0)
                break;
        }
        if (close >= items.size())
            throw ECale(kCaleSyntaxError);
        TItems inner(items.begin() + open, items.begin() + close);
        TCaleValue innerValue = 0;
        if (!ReduceItems(inner, innerValue))
            throw ECale(kCaleSyntaxError);
        items.erase(items.begin() + open, items.begin() + close + 1);
        items.insert(items.begin() + open, Arena.Make<TNumber>(innerValue));
        return ReduceItems(items, value);
    }

    // Reduces the tightest run, from the item before the top operator up to the next operator of
    // another priority. In "1+2*3*4-5" that is 2*3*4, which leaves "1+24-5".
    bool ReduceRun(TItems& items, size_t top, TCaleValue& value)
    {
        const int priority = items[top]->Priority;
        const auto otherOperator = [&](size_t i) { return items[i]->IsOperator() && items[i]->Priority != priority; };
        // A tight operator needs an item on its left and no looser operator on its right: "2*-3"
        // is a syntax error.
        if (top == 0 || top + 1 >= items.size() || otherOperator(top + 1))
            throw ECale(kCaleSyntaxError);
        size_t end = top + 1;
        while (end < items.size() && !otherOperator(end))
            ++end;
        // The item before is taken unchecked. In "-*3" it is an operator itself, and the run is
        // then the whole list.
        const size_t begin = top - 1;
        if (begin == 0 && end == items.size())
            throw ECale(kCaleSyntaxError); // the run would be reduced as itself for ever
        TItems run(items.begin() + begin, items.begin() + end);
        TCaleValue runValue = 0;
        if (!ReduceItems(run, runValue))
            return false;
        items.erase(items.begin() + begin, items.begin() + end);
        items.insert(items.begin() + begin, Arena.Make<TNumber>(runValue));
        return ReduceItems(items, value);
    }

    // All operators here are of one priority. Each takes the item after it as its right side and
    // the item two before, normally the previous operator, as its left; the first takes the item
    // just before. Reading the last one thus works from left to right: "10-3-2" is (10-3)-2 = 5.
    bool ReduceChain(TItems& items, TCaleValue& value)
    {
        TOperator* last = nullptr;
        for (size_t i = 0; i < items.size(); ++i) {
            auto* op = dynamic_cast<TOperator*>(items[i]);
            if (!op)
                continue;
            if (i >= 2)
                op->SetOperand(0, items[i - 2]);
            else if (i >= 1)
                op->SetOperand(0, items[i - 1]);
            if (i + 1 < items.size())
                op->SetOperand(1, items[i + 1]);
            last = op;
        }
        value = last->GetValue();
        return true;
    }
};

} // namespace

void TReferenceCale::AddFunction(const QString& name, TCaleFunction function)
{
    Functions.push_back({name, std::move(function)});
}

// The first match wins, ignoring case: after A=1 and A=2, reading A gives 1. The pointer holds
// only until the next result is added.
const TCaleResult* TReferenceCale::FindResult(const QString& name) const
{
    for (const TCaleResult& result : RunResults)
        if (SameName(result.Name, name))
            return &result;
    return nullptr;
}

// Of two functions with one name the one added first is found.
const TReferenceCale::TDefFun* TReferenceCale::FindFunction(const QString& name) const
{
    for (const TDefFun& function : Functions)
        if (SameName(function.Name, name))
            return &function;
    return nullptr;
}

// False means there is no value, either because the text is blank or because ReduceItems gave up.
// Blanks go before anything else, even inside names and quotes, so "> =" reads as ">=".
bool TReferenceCale::EvaluateExpression(const QString& text, TCaleValue& value)
{
    value = 0;
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    const std::vector<QString> tokens = SplitTokens(compact);
    if (tokens.empty())
        return false;
    TEvaluation evaluation;
    TArena& arena = evaluation.Arena;
    TItems items;
    const auto symbol = [&](TSymbol s, int priority) -> TBase* {
        if (s == TSymbol::Comma)
            return arena.Make<TComma>();
        return arena.Make<TSymbolOperator>(s, priority);
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const QString& t = tokens[i];
        const QString next = i + 1 < tokens.size() ? tokens[i + 1] : QString();
        // Two-character operators are tested before their first character alone, and ++i skips the
        // second token. A single & or | is dropped, which leaves "1&2" as two numbers and so a
        // syntax error.
        if (t == "+") items.push_back(symbol(TSymbol::Add, 3));
        else if (t == "-") items.push_back(symbol(TSymbol::Sub, 3));
        else if (t == "*") items.push_back(symbol(TSymbol::Time, 4));
        else if (t == "/") items.push_back(symbol(TSymbol::Div, 4));
        else if (t == ">" && next == "=") { items.push_back(symbol(TSymbol::AboveEqual, 2)); ++i; }
        else if (t == ">") items.push_back(symbol(TSymbol::Above, 2));
        else if (t == "<" && next == "=") { items.push_back(symbol(TSymbol::LessEqual, 2)); ++i; }
        else if (t == "<" && next == ">") { items.push_back(symbol(TSymbol::NotEqual, 2)); ++i; }
        else if (t == "<") items.push_back(symbol(TSymbol::Less, 2));
        else if (t == "=") items.push_back(symbol(TSymbol::Equal, 2));
        else if (t == "(") items.push_back(symbol(TSymbol::Left, 5));
        else if (t == ")") items.push_back(symbol(TSymbol::Right, 5));
        else if (t == ",") items.push_back(symbol(TSymbol::Comma, 2));
        else if (t == "&" && next == "&") { items.push_back(symbol(TSymbol::And, 1)); ++i; }
        else if (t == "|" && next == "|") { items.push_back(symbol(TSymbol::Or, 1)); ++i; }
        else if (t == "&" || t == "|") continue;
        else {
            // The order gives precedence: a number, then a result, then a function, so an assigned
            // X hides the host's X. An unknown name throws here, before any syntax is checked.
            TCaleValue number = 0;
            if (TryParseNumber(t, number))
                items.push_back(arena.Make<TNumber>(number));
            else if (const TCaleResult* result = FindResult(t))
                items.push_back(arena.Make<TNumber>(result->Value));
            else if (const TDefFun* function = FindFunction(t))
                items.push_back(arena.Make<TFunction>(function->Function, Context));
            else
                throw ECale(kCaleUndefinedItem);
        }
    }
    // Each bracket costs a level of recursion in ReduceItems, so the depth is checked before
    // reducing starts.
    int depth = 0;
    for (TBase* item : items) {
        if (IsSymbol(item, TSymbol::Left) && ++depth > kCaleMaxNesting)
            throw ECale(kCaleSyntaxError);
        if (IsSymbol(item, TSymbol::Right))
            --depth;
    }
    return evaluation.ReduceItems(items, value);
}

// RunBlock uses up the list it is given, so it gets a copy and Script can be run again.
bool TReferenceCale::ExecuteScript()
{
    RunResults.clear();
    QStringList lines = Script.Lines();
    return RunBlock(lines, 0);
}

// Runs lines until the list is empty. False means an expression gave no value and stops this block
// at that line.
bool TReferenceCale::RunBlock(QStringList& lines, int level)
{
    if (level > kCaleMaxNesting)
        throw ECale(kCaleSyntaxError);
    while (!lines.isEmpty()) {
        const QString line = lines.first();
        QString condition;
        bool branch = true, always = false;
        // Only prefixes count, and "ELSE IF " must be tested before "ELSE". An ELSE gets here only
        // when no branch before it was taken, or when it has no IF, and then counts as true.
        if (line.startsWith("IF "))
            condition = line.mid(3);
        else if (line.startsWith("ELSE IF "))
            condition = line.mid(8);
        else if (line.startsWith("ELSE"))
            always = true;
        else
            branch = false;
        if (branch) {
            TCaleValue value = 1;
            if (!always && !EvaluateExpression(condition, value))
                return false;
            lines.removeFirst();
            // Looks for the ELSE or END that closes this branch. Inner IFs raise the depth and
            // their ENDs lower it; an inner ELSE is passed over.
            int depth = 0;
            int terminator = -1;
            for (int i = 0; i < lines.size(); ++i) {
                const QString& scan = lines[i];
                if (scan.startsWith("IF ")) {
                    ++depth;
                } else if (depth == 0 && (scan.startsWith("ELSE") || scan.startsWith("END"))) {
                    terminator = i;
                    break;
                } else if (scan.startsWith("END")) {
                    --depth;
                }
            }
            // With no closing line the condition has no effect, and the lines that follow run as
            // part of this block.
            if (terminator < 0)
                continue;
            if (value != 0) {
                if (terminator > 0) {
                    // The body runs on a list of its own. If it stops early, only the body ends,
                    // and this block goes on after its END.
                    QStringList nested = lines.mid(0, terminator);
                    lines.erase(lines.begin(), lines.begin() + terminator);
                    RunBlock(nested, level + 1);
                }
                // Drops the remaining branches up to and including the END of this IF, counting
                // inner blocks on the way.
                int skipDepth = 0;
                while (!lines.isEmpty()) {
                    const QString skipped = lines.takeFirst();
                    if (skipped.startsWith("IF "))
                        ++skipDepth;
                    else if (skipped.startsWith("END") && skipDepth > 0)
                        --skipDepth;
                    else if (skipped.startsWith("END"))
                        break;
                }
            } else {
                // The closing line stays at the front for the next round: an ELSE IF tests its own
                // condition, an ELSE runs, and a plain END, having no '=', is simply removed.
                lines.erase(lines.begin(), lines.begin() + terminator);
            }
            continue;
        }
        // As an index, p points just behind the first '='. For "A=B=C" it is 2, so the name is A
        // and "B=C" a comparison. "=5", "A=" and "A==1" fail the test and are passed over without
        // an error.
        const qsizetype p = line.indexOf('=') + 1; // counted from 1
        if (p > 1 && p < line.size() && line[p] != QLatin1Char('=')) {
            TCaleResult result{CaleTrim(line.left(p - 1)), 0};
            TCaleValue value = 0;
            if (!EvaluateExpression(line.mid(p), value))
                return false;
            result.Value = value;
            // Added only after its expression is evaluated, so "A=A+1" cannot see itself and is an
            // undefined item unless A is known from before.
            RunResults.push_back(result);
        }
        lines.removeFirst();
    }
    return true;
}
