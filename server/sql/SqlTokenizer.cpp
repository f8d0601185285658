/*
 * Cuts SQL text into tokens in one pass from left to right and joins tokens back into text. The
 * current and the next character choose the kind of token, a helper finds the index just past it,
 * and the scan goes on from there. White space and comments only set a flag that the next token
 * takes with it. Token texts share the source's buffer or fixed texts where they can, and joining
 * copies them into one new text. The keyword set is a hash table filled once from packed keys and
 * then only probed.
 */
#include "server/sql/SqlTokenizer.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

bool IsWordStart(QChar c)
{
    // Any character above ASCII that is not a space counts as part of a word, so both halves of a
    // surrogate pair stay in one token.
    return c.isLetter() || c == u'_' || c == u'#' || (c.unicode() > 0x7F && !c.isSpace());
}

bool IsWordPart(QChar c)
{
    return IsWordStart(c) || c.isDigit() || c == u'$';
}

// Index just past a quoted run that ends with `close`, where a doubled `close` stands for itself.
qsizetype SkipQuoted(const QString& text, qsizetype start, QChar close)
{
    qsizetype i = start + 1;
    while (i < text.size()) {
        if (text[i] == close) {
            // In 'it''s' the quotes at 3 and 4 are a pair, so the scan goes on at 5 and returns 7,
            // just past the last quote.
            if (i + 1 < text.size() && text[i + 1] == close) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return text.size();  // unterminated: the database reports the error
}

// Block comments nest in the client's dialect.
qsizetype SkipBlockComment(const QString& text, qsizetype start)
{
    int depth = 0;
    qsizetype i = start;
    while (i + 1 < text.size()) {
        if (text[i] == u'/' && text[i + 1] == u'*') {
            ++depth;
            i += 2;
        } else if (text[i] == u'*' && text[i + 1] == u'/') {
            i += 2;
            if (--depth == 0)
                return i;
        } else {
            ++i;
        }
    }
    return text.size();
}

qsizetype SkipNumber(const QString& text, qsizetype i)
{
    const qsizetype n = text.size();
    if (text[i] == u'0' && i + 1 < n && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        i += 2;
        while (i < n && (text[i].isDigit() || QStringLiteral("abcdefABCDEF").contains(text[i])))
            ++i;
        return i;
    }
    while (i < n && text[i].isDigit())
        ++i;
    // The point belongs to the number with digits on either side or on one only: "1." and ".5" are
    // each one token.
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i].isDigit())
            ++i;
    }
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        // An "e" is an exponent only when a digit follows it or its sign: "1e+3" is one number,
        // while "2else" gives 2 and leaves "else" as a word.
        if (j < n && text[j].isDigit()) {
            i = j;
            while (i < n && text[i].isDigit())
                ++i;
        }
    }
    return i;
}

const char* const kTwoCharSymbols[] = {"<>", "!=", "<=", ">=", "!<", "!>", "||", "==", "<<", ">>"};

// A token's text as a part of the text it was cut from, sharing that text's buffer (one more
// reference to it) instead of copying: most tokens are never changed, and the text outlives the
// taking apart. A change to the part copies it first, as for any shared QString, and the part
// is not followed by a '\0'. Literals and raw texts, which have no buffer to share, are copied.
QString PartOf(const QString& text, qsizetype from, qsizetype length)
{
    QString::DataPointer shared = text.data_ptr();
    if (!shared.isMutable())
        return text.mid(from, length);
    // Only the view moves; the header still counts references for the whole buffer, so a single
    // short token keeps the entire source text in memory.
    shared.ptr += from;
    shared.size = length;
    return QString(std::move(shared));
}

// A text holds many symbols of a few kinds: their tokens share texts that live in the program
// rather than each copying its own. Null for a symbol not listed.
QString SharedSymbolText(QStringView symbol)
{
    static const QString shared[] = {
        QStringLiteral("("), QStringLiteral(")"), QStringLiteral(","), QStringLiteral("."),  QStringLiteral(";"),
        QStringLiteral("="), QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"),  QStringLiteral("/"),
        QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
        QStringLiteral("!=")};
    for (const QString& text : shared) {
        if (text == symbol)
            return text;
    }
    return QString();
}

}  // namespace

std::size_t SqlWordSet::Hash(const SqlTokenKey& key)
{
    const unsigned long long mixed = (key.High ^ (key.Low * 0x9E3779B97F4A7C15ull)) * 0xFF51AFD7ED558CCDull;
    return std::size_t(mixed >> 32);
}

SqlWordSet::SqlWordSet(std::initializer_list<const char*> words)
{
    // A power of two lets a mask stand for the modulo, and four slots a word leave empty ones to
    // end every probe: 9 words need 36, so the size goes 16, 32, 64.
    size_t size = 16;
    while (size < words.size() * 4)
        size *= 2;
    slots_.resize(size);
    for (const char* word : words) {
        const SqlTokenKey key = SqlKeyOf(word, strlen(word));
        // An empty key marks a free slot, so a word without a key could be neither stored nor
        // found.
        if (key.IsEmpty())
            throw std::logic_error(std::string("not a keyword: ") + word);
        size_t slot = Hash(key) & (size - 1);
        // The probe also stops at an equal key, so a word listed twice takes one slot.
        while (!slots_[slot].IsEmpty() && slots_[slot] != key)
            slot = (slot + 1) & (size - 1);
        slots_[slot] = key;
    }
}

bool SqlWordSet::Contains(const SqlToken& token) const
{
    // A quoted name such as [FROM] is of another kind and so never matches a keyword.
    if (token.Kind != SqlTokenKind::Word || token.Key.IsEmpty())
        return false;
    // This must follow the same path as the constructor: same hash, same mask, one slot forward at
    // a time with wrap-around.
    for (size_t slot = Hash(token.Key) & (slots_.size() - 1); !slots_[slot].IsEmpty(); slot = (slot + 1) & (slots_.size() - 1)) {
        if (slots_[slot] == token.Key)
            return true;
    }
    return false;
}

SqlTokens TokenizeSql(const QString& text)
{
    SqlTokens tokens;
    tokens.reserve(size_t(text.size() / 4 + 8));
    bool space = false;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto add = [&](SqlTokenKind kind, qsizetype from, qsizetype to) {
        QString shared;
        if (kind == SqlTokenKind::Symbol)
            shared = SharedSymbolText(QStringView(text).mid(from, to - from));
        // The flag is cleared after each token, so it speaks only of the gap just before the next
        // one.
        tokens.push_back({kind, shared.isNull() ? PartOf(text, from, to - from) : std::move(shared), space});
        space = false;
    };
    while (i < n) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c.isSpace()) {
            space = true;
            ++i;
        } else if (c == u'-' && next == u'-') {
            while (i < n && text[i] != u'\n')
                ++i;
            space = true;
        } else if (c == u'/' && next == u'*') {
            i = SkipBlockComment(text, i);
            space = true;
        } else if (c == u'\'') {
            const qsizetype end = SkipQuoted(text, i, u'\'');
            add(SqlTokenKind::String, i, end);
            i = end;
        } else if ((c == u'N' || c == u'n') && next == u'\'') {
            // This case comes before the one for words, which would otherwise take the N as a
            // name. Both the scan and the token start at the quote, so the prefix is dropped.
            const qsizetype end = SkipQuoted(text, i + 1, u'\'');
            add(SqlTokenKind::String, i + 1, end);
            i = end;
        } else if (c == u'[') {
            const qsizetype end = SkipQuoted(text, i, u']');
            add(SqlTokenKind::QuotedName, i, end);
            i = end;
        } else if (c == u'"' || c == u'`') {
            const qsizetype end = SkipQuoted(text, i, c);
            add(SqlTokenKind::QuotedName, i, end);
            i = end;
        } else if (c.isDigit() || (c == u'.' && next.isDigit())) {
            const qsizetype end = SkipNumber(text, i);
            add(SqlTokenKind::Number, i, end);
            i = end;
        } else if (c == u'@') {
            qsizetype end = i + 1;
            // The second @ is taken here because IsWordPart does not accept it.
            if (end < n && text[end] == u'@')
                ++end;
            while (end < n && IsWordPart(text[end]))
                ++end;
            add(SqlTokenKind::Variable, i, end);
            i = end;
        } else if (IsWordStart(c)) {
            qsizetype end = i + 1;
            while (end < n && IsWordPart(text[end]))
                ++end;
            add(SqlTokenKind::Word, i, end);
            i = end;
        } else {
            // A character that no other case takes becomes a symbol of its own, so the loop always
            // moves on. At the end of the text next is a null character, which matches no pair.
            qsizetype length = 1;
            for (const char* two : kTwoCharSymbols) {
                if (c == QLatin1Char(two[0]) && next == QLatin1Char(two[1]))
                    length = 2;
            }
            add(SqlTokenKind::Symbol, i, i + length);
            i += length;
        }
    }
    return tokens;
}

QString JoinSqlTokens(SqlTokens::const_iterator begin, SqlTokens::const_iterator end)
{
    // No blank before the first text written.
    qsizetype length = 0;
    // This pass measures and the next one writes. Both must decide on blanks alike, since the
    // buffer has exactly this length and starts uninitialized.
    for (auto it = begin; it != end; ++it)
        length += it->Text.size() + (it->SpaceBefore && length > 0 ? 1 : 0);
    QString text(length, Qt::Uninitialized);
    QChar* const first = text.data();
    QChar* out = first;
    for (auto it = begin; it != end; ++it) {
        if (it->SpaceBefore && out != first)
            *out++ = u' ';
        out = std::copy(it->Text.constBegin(), it->Text.constEnd(), out);
    }
    return text;
}

QString JoinSqlTokens(const SqlTokens& tokens)
{
    return JoinSqlTokens(tokens.begin(), tokens.end());
}

QString SqlNameOf(const SqlToken& token)
{
    // A lone opening quote has no inside to take, so it is returned as it is.
    if (token.Kind != SqlTokenKind::QuotedName || token.Text.size() < 2)
        return token.Text;
    const QChar close = token.Text.back();
    QString inner = token.Text.mid(1, token.Text.size() - 2);
    // A doubled closing quote stands for one: [a]]b] gives a]b.
    return inner.replace(QString(2, close), QString(close));
}
