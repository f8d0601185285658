/*
 * Evaluates the formula text of a cell by recursive descent. CalcCell removes blanks, has
 * ScanCellReferences find the cell references, puts the cells' rounded values in their place and
 * passes the text on to EvaluateFormula. There TFormulaEvaluator reads one token at a time with
 * Next, and each grammar method calls the next tighter level, from FormulaList down to Primary.
 * Errors travel as exceptions, and a flag per thread keeps an account hook from starting another
 * evaluation.
 */
#include "statements/core/FormulaCalc.h"

#include "shell/core/Conversions.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Parentheses, prefix operators and function arguments nest at most this deep; a deeper formula
// is a syntax error instead of a stack exhausted.
constexpr int kMaxNesting = 200;
constexpr int kMaxNameLength = 32;
// A decimal exponent beyond this is an overflow or an underflow to 0 whatever follows.
constexpr int kExponentCap = 100000;

// The numbering matters: Product takes the range tkMultiply to tkPercent and Comparison the range
// tkLess to tkGreater, so a new token must not land inside a range it does not belong to.
enum TToken {
    tkEnd = 0, tkInvalid = 1, tkAssign = 2, tkComma = 3, tkOpen = 5, tkClose = 6, tkNumber = 7,
    tkName = 8, tkSemicolon = 9, tkPower = 10, tkComplement = 11, tkNot = 12, tkMultiply = 13,
    tkDivide = 14, tkModulo = 15, tkPercent = 16, tkPlus = 17, tkMinus = 18, tkLess = 19,
    tkLessEqual = 20, tkEqual = 21, tkNotEqual = 22, tkGreaterEqual = 23, tkGreater = 24,
    tkOr = 25, tkXor = 26, tkAnd = 27
};

// What follows a name decides its kind: "(" makes a call, "=" an assignment, anything else a plain
// name.
enum class TNameKind { Name, Assignment, Call };

// One evaluation while it runs on this thread; set while a hook is called, so that a hook that
// evaluates is refused.
thread_local bool tInsideHook = false;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsHexDigit(char16_t c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
int DigitValue(char16_t c)
{
    // Expects a hexadecimal digit. Setting bit 0x20 lowers a letter's case, so F and f both give
    // 15.
    if (IsDigit(c))
        return c - u'0';
    return (c | 0x20) - u'a' + 10;
}

[[noreturn]] void Syntax() { throw ECalculate(FormulaMessages::Syntax); }
[[noreturn]] void Unknown(QStringView name) { throw ECalculate(FormulaMessages::UnknownName(name.toString())); }

// Every value leaves an operation finite: infinity is an overflow, NaN an invalid operation.
double Checked(double value)
{
    if (std::isnan(value))
        throw EFormulaArithmetic(FormulaMessages::InvalidOperation);
    if (std::isinf(value))
        throw EFormulaArithmetic(FormulaMessages::Overflow);
    return value;
}

// The value truncated toward zero as a 64-bit integer; beyond that range an invalid operation.
qint64 Truncated(double value)
{
    const double t = std::trunc(value);
    // The upper bound is exclusive because 2 to the 63rd is a valid double but no qint64. Written
    // as a negated test, the check refuses NaN as well.
    if (!(t >= -9223372036854775808.0 && t < 9223372036854775808.0))
        throw EFormulaArithmetic(FormulaMessages::InvalidOperation);
    return qint64(t);
}

// (a + b) mod b, the remainder taking the sign of the dividend, computed wide so that no sum
// overflows.
double Modulo(double left, double right)
{
    const qint64 a = Truncated(left);
    const qint64 b = Truncated(right);
    if (b == 0)
        throw EFormulaArithmetic(FormulaMessages::IntegerDivideByZero);
    // The sign follows the sum, not the left operand: 7 and 3 give 10 % 3 = 1, -1 and 3 give 2 % 3
    // = 2, and -7 and 3 give -4 % 3 = -1.
    const __int128 sum = __int128(a) + __int128(b);
    return double(qint64(sum % __int128(b)));
}

double Power(double base, double exponent)
{
    if (base == 0)
        return 1;
    // The logarithm below has no value for a negative base, so (-2)**2 is refused too, although
    // its exponent is whole.
    if (base < 0)
        throw EFormulaArithmetic(FormulaMessages::InvalidOperation);
    return Checked(std::exp(exponent * std::log(base)));
}

double LogarithmArgument(double value)
{
    // Only zero gets its own message. A negative argument goes on to the logarithm, comes back as
    // NaN and is turned into an invalid operation by Checked.
    if (value == 0)
        throw ECalculate(FormulaMessages::LogOfZero);
    return value;
}

bool CallFunction(QStringView name, double& value)
{
    constexpr double pi = std::numbers::pi;
    const double x = value;
    // Some functions differ in their details. round follows the current rounding mode, by default
    // to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. round and trunc fail beyond 64 bits,
    // while int does not. For -3, sign, sgn and xsgn give -1, 0 and 0; for 3 they give 1, 1 and 3.
    double r = 0;
    if (name == u"abs") r = std::fabs(x);
    else if (name == u"sqr") r = x * x;
    else if (name == u"sqrt") {
        if (x < 0)
            throw ECalculate(FormulaMessages::NegativeRoot);
        r = std::sqrt(x);
    }
    else if (name == u"round") r = double(Truncated(std::nearbyint(x)));
    else if (name == u"trunc") r = double(Truncated(x));
    else if (name == u"int") r = std::trunc(x);
    else if (name == u"frac") r = x - std::trunc(x);
    else if (name == u"sin") r = std::sin(x);
    else if (name == u"cos") r = std::cos(x);
    else if (name == u"tan") r = std::tan(x);
    else if (name == u"asin") r = std::asin(x);
    else if (name == u"acos") r = std::acos(x);
    else if (name == u"atan") r = std::atan(x);
    else if (name == u"ln") r = std::log(LogarithmArgument(x));
    else if (name == u"exp") r = std::exp(x);
    else if (name == u"sign") r = x > 0 ? 1 : (x < 0 ? -1 : 0);
    else if (name == u"sgn") r = x > 0 ? 1 : 0;
    else if (name == u"xsgn") r = x >= 0 ? x : 0;
    else if (name == u"log10") r = std::log10(LogarithmArgument(x));
    else if (name == u"log2") r = std::log2(LogarithmArgument(x));
    else if (name == u"sinh") r = std::sinh(x);
    else if (name == u"asinh") r = std::asinh(x);
    else if (name == u"ceil") r = std::ceil(x);
    else if (name == u"floor") r = std::floor(x);
    else if (name == u"lnxp1") r = std::log1p(x);
    else if (name == u"degtorad") r = x * pi / 180;
    else if (name == u"radtodeg") r = x * 180 / pi;
    else if (name == u"gradtorad") r = x * pi / 200;
    else if (name == u"radtograd") r = x * 200 / pi;
    else if (name == u"cycletorad") r = x * 2 * pi;
    else if (name == u"radtocycle") r = x / (2 * pi);
    else return false;
    // Arguments outside a function's domain, such as asin(2), show up here as NaN and throw before
    // value is overwritten.
    value = Checked(r);
    return true;
}

// One account function: Hook selects the member of TAccountHooks to call, Keywords lists the
// accepted second arguments, and Hint points to the text added to the error when none of them
// matches.
struct TAccountName {
    QStringView Name;
    const TAccountFunction TAccountHooks::*Hook;
    QStringList Keywords;
    const QString* Hint;
};

const TAccountName* AccountName(QStringView name)
{
    static const TAccountName names[] = {
        {u"sy", &TAccountHooks::Sy, {"本期借方累计", "本年借方累计", "本期贷方累计", "本年贷方累计"},
         &FormulaMessages::SyHint},
        {u"xjll", &TAccountHooks::Xjll, {"流入", "流出", "期末借方", "期初借方", "期末贷方", "期初贷方"},
         &FormulaMessages::XjllHint},
        {u"zcfz", &TAccountHooks::Zcfz, {"期末借方", "期初借方", "期末贷方", "期初贷方"},
         &FormulaMessages::ZcfzHint},
    };
    for (const TAccountName& entry : names)
        if (SameShortText(name, entry.Name))
            return &entry;
    return nullptr;
}

// Calls a hook with the evaluation guarded against re-entry.
bool CallHook(const TAccountFunction& hook, double& value, const QString& code, const QString& keyword)
{
    // The destructor clears the flag even when the hook throws; otherwise this thread would refuse
    // every later evaluation.
    struct TInsideHook {
        TInsideHook() { tInsideHook = true; }
        ~TInsideHook() { tInsideHook = false; }
    } inside;
    return hook(value, code, keyword);
}

// One evaluation: the text (blank-free, lower-cased), the position and the current token.
class TFormulaEvaluator {
public:
    // Text, Data and the Name views refer to the caller's string, which must outlive the evaluator
    // and stay unchanged while it runs.
    TFormulaEvaluator(const QString& text, const TAccountHooks* hooks)
        : Text(text), Data(reinterpret_cast<const char16_t*>(text.constData())), Size(int(text.size())),
          Hooks(hooks)
    {
    }

    double Run()
    {
        Next();
        const double value = FormulaList();
        // A comma ends a formula as the end of the text does, and what follows it is not read:
        // 1+2,5 gives 3.
        if (Token != tkEnd && Token != tkComma)
            Syntax();
        return value;
    }

private:
    const QString& Text;
    const char16_t* Data;
    int Size;
    const TAccountHooks* Hooks;
    int Pos = 0;
    TToken Token = tkEnd;
    double Number = 0;
    QStringView Name;  // within Text
    QString Code;      // the account code of the function being read
    int Depth = 0;

    // Past the end this yields a null character, so the tokenizer can look ahead without checking
    // the size first.
    char16_t At(int i) const { return i < Size ? Data[i] : u'\0'; }

    // Guards one level of nesting for the life of a parse step.
    struct TNest {
        explicit TNest(int& depth) : D(depth)
        {
            // 200 levels pass and the next one throws. The destructor does not run after a throw
            // from the constructor, so Depth stays raised, but the evaluation ends there.
            if (++D > kMaxNesting)
                Syntax();
        }
        ~TNest() { --D; }
        int& D;
    };

    // --- tokenizer ---
    void Next()
    {
        // Spaces are gone already; this skips tabs, line breaks and other control characters. A
        // null character is not skipped and ends up as an invalid token.
        while (Pos < Size && Data[Pos] >= 1 && Data[Pos] <= 32)
            ++Pos;
        if (Pos >= Size) {
            Token = tkEnd;
            return;
        }
        const char16_t c = Data[Pos];
        if (IsDigit(c) || c == u'$')
            Token = ReadNumber();
        else if (IsLetter(c) || c == u'_')
            ReadName();
        else
            Token = ReadOperator();
    }

    void ReadName()
    {
        const int start = Pos++;
        // A name stops after 32 characters, and whatever follows starts a token of its own. An
        // underscore is accepted only as the first character.
        while (Pos < Size && Pos - start < kMaxNameLength && (IsLetter(Data[Pos]) || IsDigit(Data[Pos])))
            ++Pos;
        Name = QStringView(Text).mid(start, Pos - start);
        Token = tkName;
    }

    TToken ReadOperator()
    {
        const char16_t c = Data[Pos];
        const char16_t n = At(Pos + 1);
        // Both helpers move Pos past the operator before handing its token back, which lets the
        // switch decide on a single look at the next character.
        auto two = [this](TToken t) { Pos += 2; return t; };
        auto one = [this](TToken t) { Pos += 1; return t; };
        switch (c) {
        case u'=': return n == u'=' ? two(tkEqual) : one(tkAssign);
        case u',': return one(tkComma);
        case u'(': return one(tkOpen);
        case u')': return one(tkClose);
        case u';': return one(tkSemicolon);
        case u'*': return n == u'*' ? two(tkPower) : one(tkMultiply);
        case u'~': return one(tkComplement);
        case u'!': return n == u'=' ? two(tkNotEqual) : one(tkNot);
        case u'/': return one(tkDivide);
        case u'%': return n == u'%' ? two(tkPercent) : one(tkModulo);
        case u'+': return one(tkPlus);
        case u'-': return one(tkMinus);
        case u'<':
            if (n == u'=') return two(tkLessEqual);
            if (n == u'>') return two(tkNotEqual);
            return one(tkLess);
        case u'>':
            if (n == u'=') return two(tkGreaterEqual);
            if (n == u'<') return two(tkNotEqual);
            return one(tkGreater);
        case u'|': return one(tkOr);
        case u'^': return one(tkXor);
        case u'&': return one(tkAnd);
        // Pos stays where it is. No grammar level consumes an invalid token, so it ends in a
        // syntax error.
        default: return tkInvalid;
        }
    }

    // Digits of the base from the position on, accumulated from the left.
    double Accumulate(int from, int to, int base) const
    {
        // An empty run gives 0, so a lone "$" reads as 0. Summing in a double means a long run
        // loses precision instead of wrapping round.
        double value = 0;
        for (int i = from; i < to; ++i)
            value = value * base + DigitValue(Data[i]);
        return value;
    }

    // "$" or "0x" and a run of hexadecimal digits, in which G or H is an error.
    TToken ReadPrefixedHex(int runStart)
    {
        int end = runStart;
        // G and H are taken into the run so that $1g is rejected as a whole, not split into a
        // number and a name.
        while (end < Size && (IsHexDigit(Data[end]) || (Data[end] | 0x20) == u'g' || (Data[end] | 0x20) == u'h'))
            ++end;
        for (int i = runStart; i < end; ++i)
            if (!IsHexDigit(Data[i]))
                return tkInvalid;
        Number = Accumulate(runStart, end, 16);
        Pos = end;
        return ReadFraction();
    }

    TToken ReadNumber()
    {
        const char16_t c = Data[Pos];
        const char16_t x = At(Pos + 1) | 0x20;
        if (c == u'$')
            return ReadPrefixedHex(Pos + 1);
        if (c == u'0' && x == u'x')
            return ReadPrefixedHex(Pos + 2);
        if (c == u'0' && x == u'b') {
            int end = Pos + 2;
            while (end < Size && (Data[end] == u'0' || Data[end] == u'1'))
                ++end;
            Number = Accumulate(Pos + 2, end, 2);
            Pos = end;
            return ReadFraction();
        }
        int end = Pos;
        // The base is not known until the end of the run, so hexadecimal digits are collected
        // first: 1ah is 26, 12 is 12, and 1a without the h is invalid.
        while (end < Size && IsHexDigit(Data[end]))
            ++end;
        if ((At(end) | 0x20) == u'h') {
            Number = Accumulate(Pos, end, 16);
            Pos = end + 1;
            return ReadFraction();
        }
        // Because e is a hexadecimal digit, 2e3 fails here. An exponent needs a decimal point
        // before it, and 2.0e3 gives 2000.
        for (int i = Pos; i < end; ++i)
            if (!IsDigit(Data[i]))
                return tkInvalid;
        Number = Accumulate(Pos, end, 10);
        Pos = end;
        if (At(Pos) == u'`')
            return ReadDegrees();
        return ReadFraction();
    }

    int DecimalRunEnd(int from) const
    {
        while (from < Size && IsDigit(Data[from]))
            ++from;
        return from;
    }

    TToken ReadFraction()
    {
        // Hexadecimal and binary numbers come through here too, and their fraction is read in
        // decimal: $f.5 is 15.5.
        if (At(Pos) == u'.') {
            ++Pos;
            double scale = 0.1;
            for (; Pos < Size && IsDigit(Data[Pos]); ++Pos, scale /= 10)
                Number += DigitValue(Data[Pos]) * scale;
            if ((At(Pos) | 0x20) == u'e')
                return ReadExponent();
        }
        return Finished();
    }

    TToken ReadExponent()
    {
        int i = Pos + 1;
        bool negative = false;
        if (At(i) == u'+' || At(i) == u'-')
            negative = Data[i++] == u'-';
        const int digitsEnd = DecimalRunEnd(i);
        // At least one digit must follow the "e" and its sign.
        if (digitsEnd == i)
            return tkInvalid;
        int n = 0;
        // Capping at each step keeps n from overflowing however many digits follow, and 10 to the
        // power of the cap is infinite as a double anyway.
        for (; i < digitsEnd; ++i)
            n = std::min(kExponentCap, n * 10 + DigitValue(Data[i]));
        Pos = digitsEnd;
        // Zero stays zero: multiplied by an infinite scale it would become NaN and fail. For other
        // numbers 1.0e400 is an overflow and 1.0e-400 becomes 0.
        if (Number != 0) {
            const double scale = std::pow(10.0, n);
            Number = negative ? Number / scale : Number * scale;
        }
        return Finished();
    }

    // Degrees ` minutes [` seconds], in radians taken down to less than one turn.
    TToken ReadDegrees()
    {
        const double degrees = Number;
        int end = DecimalRunEnd(Pos + 1);
        const double minutes = Accumulate(Pos + 1, end, 10);
        double seconds = 0;
        Pos = end;
        if (At(Pos) == u'`') {
            end = DecimalRunEnd(Pos + 1);
            seconds = Accumulate(Pos + 1, end, 10);
            Pos = end;
        }
        constexpr double turn = 2 * std::numbers::pi;
        const double x = Checked((degrees + minutes / 60 + seconds / 3600) * std::numbers::pi / 180);
        // Whole turns are taken off toward zero: 450 degrees is about 7.854, and less one turn of
        // 6.283 leaves 1.571. Missing minutes or seconds count as 0.
        Number = x - std::trunc(x / turn) * turn;
        return Finished();
    }

    TToken Finished()
    {
        Checked(Number);
        return tkNumber;
    }

    // --- grammar, lowest level first ---
    double FormulaList()
    {
        double value = Bitwise();
        // The last part gives the value, so 1;2;3 is 3, but an error in an earlier part still ends
        // the evaluation. Brackets start at Bitwise, so a semicolon inside them is a syntax error.
        while (Token == tkSemicolon) {
            Next();
            value = Bitwise();
        }
        return value;
    }

    double Bitwise()
    {
        double value = Comparison();
        // The three operators share one level and run from left to right: 1|2&2 is (1|2)&2 = 2.
        // Operands are truncated first, so 5.9|2 is 7.
        while (Token == tkOr || Token == tkXor || Token == tkAnd) {
            const TToken op = Token;
            Next();
            const qint64 a = Truncated(value);
            const qint64 b = Truncated(Comparison());
            value = double(op == tkOr ? (a | b) : op == tkXor ? (a ^ b) : (a & b));
        }
        return value;
    }

    double Comparison()
    {
        double value = Sum();
        // Comparisons chain on their results of 1 and 0: 3>2>1 becomes 1>1, which is 0.
        while (Token >= tkLess && Token <= tkGreater) {
            const TToken op = Token;
            Next();
            const double right = Sum();
            bool result = false;
            switch (op) {
            case tkLess: result = value < right; break;
            case tkLessEqual: result = value <= right; break;
            case tkEqual: result = value == right; break;
            case tkNotEqual: result = value != right; break;
            case tkGreaterEqual: result = value >= right; break;
            default: result = value > right; break;
            }
            value = result ? 1 : 0;
        }
        return value;
    }

    double Sum()
    {
        double value = Product();
        while (Token == tkPlus || Token == tkMinus) {
            const TToken op = Token;
            Next();
            const double right = Product();
            value = Checked(op == tkPlus ? value + right : value - right);
        }
        return value;
    }

    double Product()
    {
        double value = Prefix();
        while (Token >= tkMultiply && Token <= tkPercent) {
            const TToken op = Token;
            Next();
            const double right = Prefix();
            switch (op) {
            case tkMultiply: value = Checked(value * right); break;
            case tkDivide:
                // Division by zero is caught here to give it a message of its own; left to Checked
                // it would appear as an overflow or an invalid operation.
                if (right == 0)
                    throw ECalculate(FormulaMessages::DivideByZero);
                value = Checked(value / right);
                break;
            // Both sides are truncated before the test for zero, so a right side of 0.5 counts as
            // an integer division by zero.
            case tkModulo: value = Modulo(value, right); break;
            // The "%%" operator takes a percentage: 200%%15 is 200 * 15 / 100 = 30.
            default: value = Checked(value * right / 100); break;
            }
        }
        return value;
    }

    double Prefix()
    {
        if (Token != tkComplement && Token != tkNot && Token != tkPlus && Token != tkMinus)
            return PowerLevel();
        // Next overwrites Token, so the operator is kept first. Each prefix operator costs one
        // nesting level, which bounds a long run of signs.
        const TToken op = Token;
        TNest nest(Depth);
        Next();
        // Prefix operators stand outside the power, so -2**2 is -(2**2) = -4.
        const double value = Prefix();
        switch (op) {
        case tkComplement: return double(~Truncated(value));
        // Only the lowest byte of the truncated value is compared with 1: !1 and !257 give 0,
        // while !0 and !2 give 1.
        case tkNot: return (Truncated(value) & 0xFF) == 1 ? 0 : 1;
        case tkMinus: return -value;
        default: return value;
        }
    }

    double PowerLevel()
    {
        const double base = Primary();
        if (Token != tkPower)
            return base;
        Next();
        // The exponent is a Primary and there is no loop, so 2**-1 and 2**3**2 are syntax errors;
        // 2**(-1) and (2**3)**2 can be read.
        return Power(base, Primary());
    }

    double Primary()
    {
        switch (Token) {
        case tkNumber: {
            // Number belongs to the current token, and Next may overwrite it with the following
            // one.
            const double value = Number;
            Next();
            return value;
        }
        case tkOpen: {
            const double value = Parenthesised();
            // Parenthesised stops with ")" still the current token, so its callers have to step
            // over it.
            Next();
            return value;
        }
        case tkName: return NamePrimary();
        default: Syntax();
        }
    }

    // "(" expression ")": from the "(" as the current token to the ")" as the current token.
    double Parenthesised()
    {
        TNest nest(Depth);
        Next();
        const double value = Bitwise();
        if (Token != tkClose)
            Syntax();
        return value;
    }

    double NamePrimary()
    {
        // Name is replaced whenever Next reads another name, for instance inside the brackets, so
        // this view of it is kept.
        const QStringView name = Name;  // the text is lower-cased already
        Next();
        double value = 0;
        if (Token == tkOpen) {
            // Account functions branch off before the bracket is parsed, because their arguments
            // are a code and a keyword taken from the text itself, not expressions. Pos already
            // stands just behind the "(".
            if (const TAccountName* account = AccountName(name))
                return AccountFunction(*account);
            value = Parenthesised();
            Next();
            Resolve(TNameKind::Call, name, value);
        } else if (Token == tkAssign) {
            TNest nest(Depth);
            Next();
            // The right side is evaluated first, so an error in it is reported ahead of the name,
            // which Resolve refuses in any assignment.
            value = Bitwise();
            Resolve(TNameKind::Assignment, name, value);
        } else {
            Resolve(TNameKind::Name, name, value);
        }
        return value;
    }

    void Resolve(TNameKind kind, QStringView name, double& value) const
    {
        if (kind == TNameKind::Name) {
            if (name == u"pi")
                value = std::numbers::pi;
            else if (name == u"e")
                value = std::numbers::e;
            else
                Unknown(name);
        } else if (kind == TNameKind::Assignment || !CallFunction(name, value)) {
            Unknown(name);
        }
    }

    // name "(" code "," keyword ")" with "(" the current token.
    double AccountFunction(const TAccountName& account)
    {
        // The code must be digits only, and it is handed on as text, so leading zeros survive.
        const int codeEnd = DecimalRunEnd(Pos);
        if (codeEnd == Pos)
            Syntax();
        // One text for the codes of all terms: a hook that keeps a code shares it, and the next
        // term then writes a copy of its own.
        Code.resize(codeEnd - Pos);
        std::copy(Data + Pos, Data + codeEnd, reinterpret_cast<char16_t*>(Code.data()));
        const QString& code = Code;
        Pos = codeEnd;
        Next();
        if (Token != tkComma)
            Syntax();
        QString keyword;
        // A keyword counts only when the ")" follows it directly, so one with extra characters
        // behind it fails with the function's hint. The hook receives the table's spelling.
        for (const QString& candidate : account.Keywords)
            if (At(Pos + int(candidate.size())) == u')' && SameShortText(QStringView(Text).mid(Pos, candidate.size()), candidate)) {
                keyword = candidate;
                break;
            }
        if (keyword.isEmpty())
            throw ECalculate(FormulaMessages::Syntax + "\r\n" + *account.Hint);
        // Steps over the keyword and its ")", then reads the token behind the call. NamePrimary
        // returns this result without another Next.
        Pos += int(keyword.size()) + 1;
        Next();
        const TAccountFunction* hook = Hooks ? &(Hooks->*account.Hook) : nullptr;
        // Without hooks, or with this one left unset, the function is reported like any unknown
        // name.
        if (!hook || !*hook)
            Unknown(account.Name);
        double value = 0;
        // When the hook returns false the term counts as 0, whatever the hook wrote into value.
        if (!CallHook(*hook, value, code, keyword))
            return 0;
        return Checked(value);
    }
};

// The text with its ASCII letters in one case; Chinese and other characters stay.
QString AsciiCase(const QString& text, bool upper)
{
    const char16_t from = upper ? u'a' : u'A';
    const int shift = upper ? -32 : 32;
    // Letters are changed one for one, so positions found in the converted copy also hold in the
    // original text; CalcCell relies on that for its replacements.
    QString result = text;
    for (QChar& c : result)
        if (c.unicode() >= from && c.unicode() <= from + 25)
            c = QChar(c.unicode() + shift);
    return result;
}

// The text as the evaluator reads it: blanks removed, ASCII letters in lower case, in one pass.
QString LowerWithoutBlanks(const QString& text)
{
    QString result(text.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (const QChar c : text) {
        if (c == u' ')
            continue;
        const char16_t u = c.unicode();
        *out++ = u >= u'A' && u <= u'Z' ? QChar(u + 32) : c;
    }
    // The buffer was allocated at full length and left unfilled; this cuts off the tail that the
    // removed blanks left unwritten.
    result.truncate(out - result.constData());
    return result;
}

// The characters after which a letter and digits are a reference, and which may follow one.
bool IsReferenceBoundary(char16_t c)
{
    // "=" is not in the set, so a reference followed by "==" is refused. The position right after
    // the leading "=" is admitted by the scanner itself.
    return QStringView(u"!%&()*+-/<>^|~").contains(QChar(c));
}

void Tell(const TFormulaContext& context, const QString& message)
{
    if (context.Diagnostic)
        context.Diagnostic(message);
}

// The value of a formula text without its "=", as the cell shows it.
QString ValueText(const QString& text, const TAccountHooks* hooks)
{
    double value = 0;
    // A cell holding just "=" leaves an empty text here; the evaluation then returns false and the
    // 0 it set is what the cell shows.
    EvaluateFormula(text, value, hooks);
    return RoundByKind(3, value);
}

}  // namespace

QString FormulaMessages::UnknownName(const QString& name)
{
    return Invalid + " \"" + name + "\".";
}

QString RemoveBlanks(const QString& text)
{
    QString result = text;
    result.remove(u' ');
    return result;
}

bool EvaluateFormula(const QString& text, double& value, const TAccountHooks* hooks)
{
    value = 0;
    // The flag belongs to the thread, so a hook may not evaluate from its own thread, while other
    // threads carry on unhindered.
    if (tInsideHook)
        throw ECalculate(QStringLiteral("An account function may not evaluate a formula"));
    const QString formula = LowerWithoutBlanks(text);
    if (formula.isEmpty())
        return false;
    value = TFormulaEvaluator(formula, hooks).Run();
    return true;
}

bool ScanCellReferences(const QString& formula, int colCount, int rowCount,
                        QList<TCellReference>& references, const TFormulaContext& context)
{
    // After a false return the list may still hold the references found before the bad one.
    references.clear();
    const QString upper = AsciiCase(formula, true);
    const int size = int(upper.size());
    // Position 0 is taken to be the leading "=", so the scan starts behind it.
    for (int i = 1; i < size; ++i) {
        const char16_t c = upper.at(i).unicode();
        const char16_t before = upper.at(i - 1).unicode();
        // A letter behind another letter, a digit, a point or "$" starts no reference, which
        // leaves log10, 1.5e3 and $a1 alone.
        if (c < u'A' || c > u'Z' || !(i == 1 || IsReferenceBoundary(before)))
            continue;
        int end = i + 1;
        qint64 row = 0;
        // All the digits are consumed, but the value stops at the largest int, so an overlong row
        // number fails the range check below instead of wrapping into a valid row.
        for (; end < size && IsDigit(upper.at(end).unicode()); ++end)
            row = std::min<qint64>(row * 10 + (upper.at(end).unicode() - u'0'), std::numeric_limits<int>::max());
        if (end == i + 1)
            continue;
        const int col = c - u'A' + 1;
        // The counts include column 0 and row 0, so a table of 4 columns accepts the letters A to
        // C.
        if (col > colCount - 1) {
            Tell(context, FormulaMessages::OutOfRange);
            return false;
        }
        // Row 0 is refused without telling the Diagnostic, unlike the other failures.
        if (row == 0)
            return false;
        if (row > rowCount - 1) {
            Tell(context, FormulaMessages::OutOfRange);
            return false;
        }
        if (end < size && !IsReferenceBoundary(upper.at(end).unicode())) {
            Tell(context, FormulaMessages::Invalid);
            return false;
        }
        references.append({col, int(row), i, end - i});
        // The loop's own step then moves on to the character behind the reference.
        i = end - 1;
    }
    return true;
}

QString CalcCell(const TFormulaCells& grid, const QString& cellText, const TFormulaContext& context)
{
    if (cellText.isEmpty())
        return cellText;
    const QString formula = RemoveBlanks(cellText);
    // Text that is no formula goes back as it came, blanks included.
    if (!formula.startsWith(u'='))
        return cellText;
    QList<TCellReference> references;
    // A bad reference returns the cell's text unchanged and throws nothing, whereas errors during
    // the evaluation reach the caller as exceptions.
    if (!ScanCellReferences(formula, grid.ColCount(), grid.RowCount(), references, context))
        return cellText;
    QString substituted = AsciiCase(formula, true);
    // Replacing from right to left keeps the earlier positions valid. In =A1+B2 the text at 4 goes
    // first, then the one at 1; with 1.5 and 2 the sum comes to 3.5. The values enter as rounded
    // text, so the formula works with the rounded figures.
    for (auto ref = references.crbegin(); ref != references.crend(); ++ref)
        substituted.replace(ref->Position, ref->Length,
                            RoundByKind(3, StrToFloatSafe(3, grid.Cell(ref->Col, ref->Row))));
    return ValueText(substituted.mid(1), context.Hooks);
}
