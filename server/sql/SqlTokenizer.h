#pragma once
// Splits SQL text into tokens so that translation never looks inside a literal, a quoted name or
// a comment. Comments and white space are not kept as tokens: each token remembers only whether
// something separated it from the one before.

#include <QString>

#include <initializer_list>
#include <string>
#include <vector>

enum class SqlTokenKind {
    Word,        // keyword, name or function name
    QuotedName,  // [name], "name" or `name`, quotes included
    String,      // '...' with doubled quotes inside, quotes included (an N prefix is dropped)
    Number,      // 12, 03, 1.5, .5, 1e3, 0x1F
    Variable,    // @name or @@name
    Symbol,      // ( ) , ; . and operators (<>, !=, <=, >=, ||, ...)
};

struct SqlToken {
    SqlTokenKind Kind = SqlTokenKind::Word;
    QString Text;
    bool SpaceBefore = false;

    bool IsWord(const char* word) const;      // a Word equal to word without regard to case
    bool IsSymbol(const char* symbol) const;  // a Symbol equal to symbol
};

using SqlTokens = std::vector<SqlToken>;

// A set of ASCII keywords, looked up without regard to case and without allocating: the
// translator asks it for nearly every word of a text.
class SqlWordSet {
public:
    SqlWordSet(std::initializer_list<const char*> words);
    bool Contains(const SqlToken& token) const;  // a Word that is in the set

private:
    static size_t Hash(const char* upper, size_t length);
    std::vector<std::string> slots_;  // upper case, open addressing; empty slots end a probe
};

SqlTokens TokenizeSql(const QString& text);

// Writes tokens back as text, one blank wherever the source had white space or a comment.
QString JoinSqlTokens(const SqlTokens& tokens);
QString JoinSqlTokens(SqlTokens::const_iterator begin, SqlTokens::const_iterator end);

// The name inside a Word or QuotedName token, without its quotes.
QString SqlNameOf(const SqlToken& token);
