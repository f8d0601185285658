#include "platform/Filter.h"

#include "platform/FieldValue.h"

#include <QDateTime>
#include <optional>

namespace filter_detail {

class Node {
public:
    virtual ~Node() = default;
    virtual bool Eval(const QVector<QVariant>& row) const = 0;
};

}  // namespace filter_detail

using filter_detail::Node;

namespace {

using NodePtr = std::unique_ptr<Node>;

// ---- Tokens ---------------------------------------------------------------------------------

enum class Tok { End, Name, QuotedName, Text, Number, LParen, RParen, Compare };

struct Token {
    Tok kind = Tok::End;
    QString text;  // the name, the unquoted text, the number or the operator
    int pos = 0;
};

bool IsNameStart(QChar c) { return c.isLetter() || c == '_' || c == '@' || c == '#' || c == '$' || c.unicode() > 127; }
bool IsNameChar(QChar c) { return IsNameStart(c) || c.isDigit(); }

// ---- Values compared ------------------------------------------------------------------------

enum class Mode { Text, Number, DateTime };

Mode ModeOfField(TFieldType type)
{
    switch (type) {
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftBoolean: return Mode::Number;
    case TFieldType::ftDateTime: return Mode::DateTime;
    default: return Mode::Text;
    }
}

bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

std::optional<double> NumberOf(const QVariant& v)
{
    if (IsNull(v))
        return std::nullopt;
    switch (v.metaType().id()) {
    case QMetaType::Int: return *static_cast<const int*>(v.constData());
    case QMetaType::LongLong: return double(*static_cast<const qlonglong*>(v.constData()));
    case QMetaType::Double: return *static_cast<const double*>(v.constData());
    case QMetaType::Bool: return *static_cast<const bool*>(v.constData()) ? 1.0 : 0.0;
    default: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return d;
    }
    }
}

// Date-times compare as local milliseconds counted from the Julian day 0, free of time zones.
qint64 LocalMsecs(const QDateTime& dt)
{
    return dt.date().toJulianDay() * 86400000LL + dt.time().msecsSinceStartOfDay();
}

std::optional<qint64> DateTimeOf(const QVariant& v)
{
    if (IsNull(v))
        return std::nullopt;
    const QDateTime dt = v.toDateTime();
    if (!dt.isValid())
        return std::nullopt;
    return LocalMsecs(dt);
}

// The cell as text without a copy when it already holds one; nullptr for a null.
const QString* TextOf(const QVariant& v, QString& scratch)
{
    if (IsNull(v))
        return nullptr;
    if (v.metaType().id() == QMetaType::QString)
        return static_cast<const QString*>(v.constData());
    scratch = FieldValueToString(v);
    return &scratch;
}

// One side of a comparison: a field of the row or a constant.
struct Operand {
    int field = -1;
    QVariant constant;
    const QVariant& Get(const QVector<QVariant>& row) const { return field >= 0 ? row[field] : constant; }
};

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

template <typename T>
bool Holds(Op op, const T& a, const T& b)
{
    switch (op) {
    case Op::Eq: return a == b;
    case Op::Ne: return !(a == b);
    case Op::Lt: return a < b;
    case Op::Gt: return b < a;
    case Op::Le: return !(b < a);
    case Op::Ge: return !(a < b);
    }
    return false;
}

// Compares both sides as the values Convert makes of them; a side it cannot convert fails.
template <auto Convert>
class ConvertedCompare : public Node {
public:
    ConvertedCompare(Operand a, Op op, Operand b) : m_a(std::move(a)), m_b(std::move(b)), m_op(op) {}
    bool Eval(const QVector<QVariant>& row) const override
    {
        const auto a = Convert(m_a.Get(row));
        const auto b = Convert(m_b.Get(row));
        return a && b && Holds(m_op, *a, *b);
    }

private:
    Operand m_a, m_b;
    Op m_op;
};

using NumberCompare = ConvertedCompare<NumberOf>;
using DateTimeCompare = ConvertedCompare<DateTimeOf>;

class TextCompare : public Node {
public:
    TextCompare(Operand a, Op op, Operand b) : m_a(std::move(a)), m_b(std::move(b)), m_op(op) {}
    bool Eval(const QVector<QVariant>& row) const override
    {
        QString sa, sb;
        const QString* a = TextOf(m_a.Get(row), sa);
        const QString* b = TextOf(m_b.Get(row), sb);
        if (!a || !b)
            return false;
        const int c = a->compare(*b);
        return Holds(m_op, c, 0);
    }

private:
    Operand m_a, m_b;
    Op m_op;
};

// Field = 'abc*' and Field <> 'abc*'.
class PrefixCompare : public Node {
public:
    PrefixCompare(Operand value, QString prefix, bool negate)
        : m_value(std::move(value)), m_prefix(std::move(prefix)), m_negate(negate) {}
    bool Eval(const QVector<QVariant>& row) const override
    {
        QString scratch;
        const QString* s = TextOf(m_value.Get(row), scratch);
        return s && (s->startsWith(m_prefix) != m_negate);
    }

private:
    Operand m_value;
    QString m_prefix;
    bool m_negate;
};

// LIKE with '%' (any run) and '_' (one character). Patterns that are a plain text with '%' only
// at their ends take a direct path.
class LikeMatch : public Node {
public:
    LikeMatch(Operand value, const QString& pattern, bool negate)
        : m_value(std::move(value)), m_pattern(pattern), m_negate(negate)
    {
        QString core = pattern;
        const bool lead = core.startsWith('%');
        if (lead)
            core.remove(0, 1);
        const bool trail = core.endsWith('%');
        if (trail)
            core.chop(1);
        if (!core.contains('%') && !core.contains('_')) {
            m_core = core;
            m_kind = lead && trail ? Kind::Contains : lead ? Kind::Suffix : trail ? Kind::Prefix : Kind::Exact;
        }
    }
    bool Eval(const QVector<QVariant>& row) const override
    {
        QString scratch;
        const QString* s = TextOf(m_value.Get(row), scratch);
        return s && (Matches(*s) != m_negate);
    }

private:
    enum class Kind { General, Exact, Prefix, Suffix, Contains };

    bool Matches(const QString& s) const
    {
        switch (m_kind) {
        case Kind::Exact: return s == m_core;
        case Kind::Prefix: return s.startsWith(m_core);
        case Kind::Suffix: return s.endsWith(m_core);
        case Kind::Contains: return s.contains(m_core);
        case Kind::General: break;
        }
        return Wildcard(QStringView(s), QStringView(m_pattern));
    }

    // Iterative match with backtracking to the last '%'.
    static bool Wildcard(QStringView s, QStringView p)
    {
        qsizetype si = 0, pi = 0, starP = -1, starS = 0;
        while (si < s.size()) {
            if (pi < p.size() && (p[pi] == '_' || (p[pi] != '%' && p[pi] == s[si]))) {
                ++si;
                ++pi;
            } else if (pi < p.size() && p[pi] == '%') {
                starP = pi++;
                starS = si;
            } else if (starP >= 0) {
                pi = starP + 1;
                si = ++starS;
            } else {
                return false;
            }
        }
        while (pi < p.size() && p[pi] == '%')
            ++pi;
        return pi == p.size();
    }

    Operand m_value;
    QString m_pattern;
    QString m_core;
    Kind m_kind = Kind::General;
    bool m_negate;
};

class IsNullTest : public Node {
public:
    IsNullTest(Operand value, bool negate) : m_value(std::move(value)), m_negate(negate) {}
    bool Eval(const QVector<QVariant>& row) const override { return IsNull(m_value.Get(row)) != m_negate; }

private:
    Operand m_value;
    bool m_negate;
};

class AndNode : public Node {
public:
    AndNode(NodePtr a, NodePtr b) : m_a(std::move(a)), m_b(std::move(b)) {}
    bool Eval(const QVector<QVariant>& row) const override { return m_a->Eval(row) && m_b->Eval(row); }

private:
    NodePtr m_a, m_b;
};

class OrNode : public Node {
public:
    OrNode(NodePtr a, NodePtr b) : m_a(std::move(a)), m_b(std::move(b)) {}
    bool Eval(const QVector<QVariant>& row) const override { return m_a->Eval(row) || m_b->Eval(row); }

private:
    NodePtr m_a, m_b;
};

class NotNode : public Node {
public:
    explicit NotNode(NodePtr a) : m_a(std::move(a)) {}
    bool Eval(const QVector<QVariant>& row) const override { return !m_a->Eval(row); }

private:
    NodePtr m_a;
};

// ---- Parser ---------------------------------------------------------------------------------

// An operand as parsed, before the comparison decides the type it is read in.
struct ParsedOperand {
    Operand operand;
    std::optional<Mode> fieldMode;  // set for a field
    Mode literalMode = Mode::Text;  // for a constant: Text for 'text', Number for numbers
    bool IsField() const { return operand.field >= 0; }
};

class Parser {
public:
    Parser(const QString& text, const QList<TFieldDef>& fields) : m_text(text), m_fields(fields) {}

    NodePtr Parse()
    {
        Advance();
        if (m_tok.kind == Tok::End)
            return nullptr;
        NodePtr root = Expression();
        if (m_tok.kind != Tok::End)
            Fail(QStringLiteral("unexpected \"%1\"").arg(TokenText()));
        return root;
    }

private:
    [[noreturn]] void Fail(const QString& reason) const
    {
        throw EDatabaseError(
            QStringLiteral("Invalid filter expression \"%1\": %2").arg(m_text, reason).toStdString());
    }

    QString TokenText() const
    {
        switch (m_tok.kind) {
        case Tok::End: return QStringLiteral("end of expression");
        case Tok::Text: return QLatin1Char('\'') + m_tok.text + QLatin1Char('\'');
        case Tok::QuotedName: return QLatin1Char('[') + m_tok.text + QLatin1Char(']');
        default: return m_tok.text;
        }
    }

    bool IsKeyword(const char* word) const
    {
        return m_tok.kind == Tok::Name && m_tok.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // ---- lexer
    void Advance()
    {
        const QString& s = m_text;
        while (m_pos < s.size() && s[m_pos].isSpace())
            ++m_pos;
        m_tok = Token{};
        m_tok.pos = int(m_pos);
        if (m_pos >= s.size())
            return;
        const QChar c = s[m_pos];
        if (c == '(' || c == ')') {
            m_tok.kind = c == '(' ? Tok::LParen : Tok::RParen;
            m_tok.text = c;
            ++m_pos;
        } else if (c == '\'') {
            LexText();
        } else if (c == '[') {
            const qsizetype close = s.indexOf(']', m_pos + 1);
            if (close < 0)
                Fail(QStringLiteral("unclosed [ at %1").arg(m_pos + 1));
            m_tok.kind = Tok::QuotedName;
            m_tok.text = s.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
        } else if (c.isDigit() || (c == '-' && m_pos + 1 < s.size() && (s[m_pos + 1].isDigit() || s[m_pos + 1] == '.')) ||
                   (c == '.' && m_pos + 1 < s.size() && s[m_pos + 1].isDigit())) {
            LexNumber();
        } else if (IsNameStart(c)) {
            const qsizetype start = m_pos;
            while (m_pos < s.size() && IsNameChar(s[m_pos]))
                ++m_pos;
            m_tok.kind = Tok::Name;
            m_tok.text = s.mid(start, m_pos - start);
        } else if (c == '=' || c == '<' || c == '>' || c == '!') {
            LexCompare();
        } else {
            Fail(QStringLiteral("unexpected character '%1' at %2").arg(c).arg(m_pos + 1));
        }
    }

    void LexText()
    {
        const QString& s = m_text;
        QString value;
        qsizetype i = m_pos + 1;
        for (;;) {
            if (i >= s.size())
                Fail(QStringLiteral("unclosed quoted text at %1").arg(m_pos + 1));
            if (s[i] == '\'') {
                if (i + 1 < s.size() && s[i + 1] == '\'') {
                    value += '\'';
                    i += 2;
                    continue;
                }
                break;
            }
            value += s[i++];
        }
        m_tok.kind = Tok::Text;
        m_tok.text = value;
        m_pos = i + 1;
    }

    void LexNumber()
    {
        const QString& s = m_text;
        const qsizetype start = m_pos;
        if (s[m_pos] == '-')
            ++m_pos;
        while (m_pos < s.size() && (s[m_pos].isDigit() || s[m_pos] == '.'))
            ++m_pos;
        if (m_pos < s.size() && (s[m_pos] == 'e' || s[m_pos] == 'E')) {
            qsizetype e = m_pos + 1;
            if (e < s.size() && (s[e] == '+' || s[e] == '-'))
                ++e;
            if (e < s.size() && s[e].isDigit()) {
                m_pos = e;
                while (m_pos < s.size() && s[m_pos].isDigit())
                    ++m_pos;
            }
        }
        m_tok.kind = Tok::Number;
        m_tok.text = s.mid(start, m_pos - start);
        bool ok = false;
        m_tok.text.toDouble(&ok);
        if (!ok)
            Fail(QStringLiteral("bad number \"%1\"").arg(m_tok.text));
    }

    void LexCompare()
    {
        const QString& s = m_text;
        static const char* const ops[] = {"<>", "!=", "<=", ">=", "=", "<", ">"};
        for (const char* op : ops) {
            const QLatin1String o(op);
            if (QStringView(s).mid(m_pos).startsWith(o)) {
                m_tok.kind = Tok::Compare;
                m_tok.text = o;
                m_pos += o.size();
                return;
            }
        }
        Fail(QStringLiteral("unexpected character '%1' at %2").arg(s[m_pos]).arg(m_pos + 1));
    }

    // ---- grammar
    NodePtr Expression()
    {
        NodePtr left = Term();
        while (IsKeyword("OR")) {
            Advance();
            left = std::make_unique<OrNode>(std::move(left), Term());
        }
        return left;
    }

    NodePtr Term()
    {
        NodePtr left = Factor();
        while (IsKeyword("AND")) {
            Advance();
            left = std::make_unique<AndNode>(std::move(left), Factor());
        }
        return left;
    }

    NodePtr Factor()
    {
        if (IsKeyword("NOT")) {
            Advance();
            return std::make_unique<NotNode>(Factor());
        }
        if (m_tok.kind == Tok::LParen) {
            Advance();
            NodePtr inner = Expression();
            if (m_tok.kind != Tok::RParen)
                Fail(QStringLiteral("expected \")\" instead of %1").arg(TokenText()));
            Advance();
            return inner;
        }
        return Condition();
    }

    NodePtr Condition()
    {
        ParsedOperand left = ParseOperand();
        if (IsKeyword("IS")) {
            Advance();
            bool negate = false;
            if (IsKeyword("NOT")) {
                negate = true;
                Advance();
            }
            if (!IsKeyword("NULL"))
                Fail(QStringLiteral("expected NULL instead of %1").arg(TokenText()));
            Advance();
            return std::make_unique<IsNullTest>(std::move(left.operand), negate);
        }
        bool negateLike = false;
        if (IsKeyword("NOT")) {
            negateLike = true;
            Advance();
            if (!IsKeyword("LIKE"))
                Fail(QStringLiteral("expected LIKE instead of %1").arg(TokenText()));
        }
        if (IsKeyword("LIKE")) {
            Advance();
            if (m_tok.kind != Tok::Text)
                Fail(QStringLiteral("LIKE needs a quoted pattern instead of %1").arg(TokenText()));
            const QString pattern = m_tok.text;
            Advance();
            return std::make_unique<LikeMatch>(std::move(left.operand), pattern, negateLike);
        }
        if (m_tok.kind != Tok::Compare)
            Fail(QStringLiteral("expected a comparison instead of %1").arg(TokenText()));
        const Op op = OpOf(m_tok.text);
        Advance();
        ParsedOperand right = ParseOperand();
        return MakeComparison(std::move(left), op, std::move(right));
    }

    static Op OpOf(const QString& text)
    {
        if (text == QLatin1String("="))
            return Op::Eq;
        if (text == QLatin1String("<>") || text == QLatin1String("!="))
            return Op::Ne;
        if (text == QLatin1String("<"))
            return Op::Lt;
        if (text == QLatin1String(">"))
            return Op::Gt;
        if (text == QLatin1String("<="))
            return Op::Le;
        return Op::Ge;
    }

    ParsedOperand ParseOperand()
    {
        ParsedOperand result;
        switch (m_tok.kind) {
        case Tok::Name:
            if (IsKeyword("TRUE") || IsKeyword("FALSE")) {
                result.operand.constant = QVariant(IsKeyword("TRUE") ? 1.0 : 0.0);
                result.literalMode = Mode::Number;
                break;
            }
            if (IsKeyword("AND") || IsKeyword("OR") || IsKeyword("NOT") || IsKeyword("LIKE") ||
                IsKeyword("IS") || IsKeyword("NULL"))
                Fail(QStringLiteral("expected a field or a value instead of %1").arg(TokenText()));
            [[fallthrough]];
        case Tok::QuotedName: {
            const int index = FieldIndex(m_tok.text);
            result.operand.field = index;
            result.fieldMode = ModeOfField(m_fields[index].DataType);
            break;
        }
        case Tok::Text:
            result.operand.constant = QVariant(m_tok.text);
            result.literalMode = Mode::Text;
            break;
        case Tok::Number:
            result.operand.constant = QVariant(m_tok.text.toDouble());
            result.literalMode = Mode::Number;
            break;
        default: Fail(QStringLiteral("expected a field or a value instead of %1").arg(TokenText()));
        }
        Advance();
        return result;
    }

    int FieldIndex(const QString& name) const
    {
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        Fail(QStringLiteral("field '%1' not found").arg(name));
    }

    static Mode ModeOf(const ParsedOperand& o) { return o.fieldMode ? *o.fieldMode : o.literalMode; }

    // The fields decide the type of the comparison; a literal alone decides it only against
    // another literal. Texts win over numbers when two fields disagree.
    static Mode ComparisonMode(const ParsedOperand& a, const ParsedOperand& b)
    {
        if (a.IsField() && b.IsField()) {
            const Mode ma = *a.fieldMode, mb = *b.fieldMode;
            if (ma == mb)
                return ma;
            return (ma == Mode::Text || mb == Mode::Text) ? Mode::Text : Mode::Number;
        }
        if (a.IsField())
            return *a.fieldMode;
        if (b.IsField())
            return *b.fieldMode;
        return (ModeOf(a) == Mode::Number && ModeOf(b) == Mode::Number) ? Mode::Number : Mode::Text;
    }

    // Converts a constant to the comparison's type once, here rather than per row.
    void ConvertConstant(ParsedOperand& o, Mode mode) const
    {
        if (o.IsField())
            return;
        const QVariant c = o.operand.constant;
        switch (mode) {
        case Mode::Text:
            if (o.literalMode == Mode::Number)
                o.operand.constant = QVariant(FieldValueToString(c));
            break;
        case Mode::Number: {
            bool ok = false;
            const double d = c.toString().trimmed().toDouble(&ok);
            if (o.literalMode == Mode::Text && !ok)
                Fail(QStringLiteral("'%1' is not a number").arg(c.toString()));
            if (o.literalMode == Mode::Text)
                o.operand.constant = QVariant(d);
            break;
        }
        case Mode::DateTime: {
            QDateTime dt;
            try {
                dt = FieldValueToDateTime(c, QStringLiteral("filter"));
            } catch (const EDatabaseError&) {
            }
            if (!dt.isValid())
                Fail(QStringLiteral("'%1' is not a date").arg(c.toString()));
            o.operand.constant = QVariant(dt);
            break;
        }
        }
    }

    NodePtr MakeComparison(ParsedOperand a, Op op, ParsedOperand b)
    {
        const Mode mode = ComparisonMode(a, b);
        if (mode == Mode::Text && (op == Op::Eq || op == Op::Ne)) {
            if (NodePtr prefix = PrefixOf(a, b, op))
                return prefix;
            if (NodePtr prefix = PrefixOf(b, a, op))
                return prefix;
        }
        ConvertConstant(a, mode);
        ConvertConstant(b, mode);
        switch (mode) {
        case Mode::Number: return std::make_unique<NumberCompare>(std::move(a.operand), op, std::move(b.operand));
        case Mode::DateTime: return std::make_unique<DateTimeCompare>(std::move(a.operand), op, std::move(b.operand));
        case Mode::Text: break;
        }
        return std::make_unique<TextCompare>(std::move(a.operand), op, std::move(b.operand));
    }

    // value = 'abc*': a prefix test when `pattern` is a quoted text ending in '*'.
    static NodePtr PrefixOf(ParsedOperand& value, ParsedOperand& pattern, Op op)
    {
        if (pattern.IsField() || pattern.literalMode != Mode::Text)
            return nullptr;
        QString text = pattern.operand.constant.toString();
        if (!text.endsWith('*'))
            return nullptr;
        text.chop(1);
        return std::make_unique<PrefixCompare>(std::move(value.operand), text, op == Op::Ne);
    }

    const QString& m_text;
    const QList<TFieldDef>& m_fields;
    qsizetype m_pos = 0;
    Token m_tok;
};

}  // namespace

TFilterExpression::TFilterExpression(const QString& text, const QList<TFieldDef>& fields)
    : m_text(text), m_root(Parser(text, fields).Parse())
{
}

TFilterExpression::~TFilterExpression() = default;
TFilterExpression::TFilterExpression(TFilterExpression&&) noexcept = default;
TFilterExpression& TFilterExpression::operator=(TFilterExpression&&) noexcept = default;

bool TFilterExpression::Matches(const QVector<QVariant>& row) const
{
    return !m_root || m_root->Eval(row);
}
