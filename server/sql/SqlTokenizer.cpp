#include "server/sql/SqlTokenizer.h"

#include <algorithm>
#include <string_view>

namespace {

bool IsWordStart(QChar c)
{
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
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i].isDigit())
            ++i;
    }
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (j < n && text[j].isDigit()) {
            i = j;
            while (i < n && text[i].isDigit())
                ++i;
        }
    }
    return i;
}

const char* const kTwoCharSymbols[] = {"<>", "!=", "<=", ">=", "!<", "!>", "||", "==", "<<", ">>"};

}  // namespace

namespace {

char UpperAscii(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char(c - u'a' + 'A') : char(c);
}

}  // namespace

bool SqlToken::IsWord(const char* word) const
{
    if (Kind != SqlTokenKind::Word)
        return false;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = Text[i].unicode();
        if (word[i] == 0 || c > 0x7F || UpperAscii(c) != UpperAscii(char16_t(word[i])))
            return false;
    }
    return word[n] == 0;
}

bool SqlToken::IsSymbol(const char* symbol) const
{
    if (Kind != SqlTokenKind::Symbol)
        return false;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (symbol[i] == 0 || Text[i].unicode() != char16_t(symbol[i]))
            return false;
    }
    return symbol[n] == 0;
}

size_t SqlWordSet::Hash(const char* upper, size_t length)
{
    size_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ static_cast<unsigned char>(upper[i])) * 16777619u;
    return hash;
}

SqlWordSet::SqlWordSet(std::initializer_list<const char*> words)
{
    size_t size = 16;
    while (size < words.size() * 4)
        size *= 2;
    slots_.resize(size);
    for (const char* word : words) {
        std::string upper(word);
        for (char& c : upper)
            c = UpperAscii(char16_t(c));
        size_t slot = Hash(upper.data(), upper.size()) & (size - 1);
        while (!slots_[slot].empty() && slots_[slot] != upper)
            slot = (slot + 1) & (size - 1);
        slots_[slot] = upper;
    }
}

bool SqlWordSet::Contains(const SqlToken& token) const
{
    char upper[32];
    const qsizetype n = token.Text.size();
    if (token.Kind != SqlTokenKind::Word || n >= qsizetype(sizeof upper))
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = token.Text[i].unicode();
        if (c > 0x7F)
            return false;
        upper[i] = UpperAscii(c);
    }
    const std::string_view word(upper, size_t(n));
    for (size_t slot = Hash(upper, size_t(n)) & (slots_.size() - 1); !slots_[slot].empty();
         slot = (slot + 1) & (slots_.size() - 1)) {
        if (slots_[slot] == word)
            return true;
    }
    return false;
}

SqlTokens TokenizeSql(const QString& text)
{
    SqlTokens tokens;
    bool space = false;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto add = [&](SqlTokenKind kind, qsizetype from, qsizetype to) {
        tokens.push_back({kind, text.mid(from, to - from), space});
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
    qsizetype length = 0;
    for (auto it = begin; it != end; ++it)
        length += it->Text.size() + 1;
    QString text;
    text.reserve(length);
    for (auto it = begin; it != end; ++it) {
        if (it->SpaceBefore && !text.isEmpty())
            text += u' ';
        text += it->Text;
    }
    return text;
}

QString JoinSqlTokens(const SqlTokens& tokens)
{
    return JoinSqlTokens(tokens.begin(), tokens.end());
}

QString SqlNameOf(const SqlToken& token)
{
    if (token.Kind != SqlTokenKind::QuotedName || token.Text.size() < 2)
        return token.Text;
    const QChar close = token.Text.back();
    QString inner = token.Text.mid(1, token.Text.size() - 2);
    return inner.replace(QString(2, close), QString(close));
}
