#pragma once
// Splits SQL text into tokens so that translation never looks inside a literal, a quoted name or
// a comment. Comments and white space are not kept as tokens: each token remembers only whether
// something separated it from the one before.

#include <QString>

#include <cstddef>
#include <type_traits>
#include <utility>
#include <initializer_list>
#include <vector>

enum class SqlTokenKind {
    Word,        // keyword, name or function name
    QuotedName,  // [name], "name" or `name`, quotes included
    String,      // '...' with doubled quotes inside, quotes included (an N prefix is dropped)
    Number,      // 12, 03, 1.5, .5, 1e3, 0x1F
    Variable,    // @name or @@name
    Symbol,      // ( ) , ; . and operators (<>, !=, <=, >=, ||, ...)
};

// A text of 1 to 18 ASCII characters packed into two numbers, 7 bits a character and letters in
// upper case; any other text has the empty key. The translator asks nearly every token whether it
// is one keyword or another, and a key answers that in two comparisons.
struct SqlTokenKey {
    unsigned long long High = 0;
    unsigned long long Low = 0;
    constexpr bool operator==(const SqlTokenKey&) const = default;
    constexpr bool IsEmpty() const { return High == 0; }
};

inline constexpr std::size_t kSqlKeyLength = 18;

template <typename Char>
constexpr SqlTokenKey SqlKeyOf(const Char* text, std::size_t length)
{
    if (length == 0 || length > kSqlKeyLength)
        return {};
    SqlTokenKey key;
    for (std::size_t i = 0; i < length; ++i) {
        unsigned long long c = static_cast<std::make_unsigned_t<Char>>(text[i]);
        if (c == 0 || c > 0x7F)
            return {};
        if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        if (i < 9)
            key.High |= c << (7 * (8 - i));
        else
            key.Low |= c << (7 * (17 - i));
    }
    return key;
}

// A keyword or symbol written in the source, its key made by the compiler.
class SqlKeyword {
public:
    consteval SqlKeyword(const char* text) : text_(text), key_(SqlKeyOf(text, LengthOf(text)))
    {
        if (key_.IsEmpty())
            throw "a keyword has 1 to 18 ASCII characters";
    }
    constexpr const char* Text() const { return text_; }
    constexpr SqlTokenKey Key() const { return key_; }

private:
    static constexpr std::size_t LengthOf(const char* text)
    {
        std::size_t n = 0;
        while (text[n])
            ++n;
        return n;
    }
    const char* text_;
    SqlTokenKey key_;
};

// A token changes by assigning it a new SqlToken, so that its key always follows its text.
struct SqlToken {
    SqlToken() = default;
    SqlToken(SqlTokenKind kind, QString text, bool spaceBefore = false)
        : Kind(kind), Text(std::move(text)), SpaceBefore(spaceBefore),
          Key(SqlKeyOf(reinterpret_cast<const char16_t*>(Text.constData()), std::size_t(Text.size())))
    {
    }

    SqlTokenKind Kind = SqlTokenKind::Word;
    QString Text;
    bool SpaceBefore = false;
    SqlTokenKey Key;

    // A Word equal to word without regard to case.
    bool IsWord(SqlKeyword word) const { return Kind == SqlTokenKind::Word && Key == word.Key(); }
    // A Symbol equal to symbol.
    bool IsSymbol(SqlKeyword symbol) const { return Kind == SqlTokenKind::Symbol && Key == symbol.Key(); }
};

using SqlTokens = std::vector<SqlToken>;

// A set of ASCII keywords, looked up by key: the translator asks it for nearly every word of a text.
class SqlWordSet {
public:
    SqlWordSet(std::initializer_list<const char*> words);
    bool Contains(const SqlToken& token) const;  // a Word that is in the set

private:
    static std::size_t Hash(const SqlTokenKey& key);
    std::vector<SqlTokenKey> slots_;  // open addressing; empty slots end a probe
};

SqlTokens TokenizeSql(const QString& text);

// Writes tokens back as text, one blank wherever the source had white space or a comment.
QString JoinSqlTokens(const SqlTokens& tokens);
QString JoinSqlTokens(SqlTokens::const_iterator begin, SqlTokens::const_iterator end);

// The name inside a Word or QuotedName token, without its quotes.
QString SqlNameOf(const SqlToken& token);
