#include "server/sql/SqlTranslator.h"

#include "server/schema/Schema.h"
#include "server/sql/SqlCatalog.h"
#include "server/sql/SqlDates.h"

#include <QSet>

#include <algorithm>

namespace {

SqlToken MakeWord(const QString& text, bool space = true)
{
    return {SqlTokenKind::Word, text, space};
}

SqlToken MakeSymbol(const QString& text, bool space = false)
{
    return {SqlTokenKind::Symbol, text, space};
}

void Append(SqlTokens& out, const SqlTokens& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

// The tokens of a rewrite are moved on, not copied: a copy of every token costs a text's
// reference count up and down again.
void Append(SqlTokens& out, SqlTokens&& more)
{
    out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

SqlTokens MovedRange(SqlTokens& in, size_t begin, size_t end)
{
    return SqlTokens(std::make_move_iterator(in.begin() + begin), std::make_move_iterator(in.begin() + end));
}

// The server's collation as a word of SQL text, made once.
const QString& TextCollationName()
{
    static const QString name = QString::fromLatin1(kTextCollation);
    return name;
}

bool IsName(const SqlToken& token)
{
    return token.Kind == SqlTokenKind::Word || token.Kind == SqlTokenKind::QuotedName;
}

// Asked of nearly every token by several rewrites, so it reads the token in place.
bool IsNamed(const SqlToken& token, SqlKeyword name)
{
    if (token.Kind == SqlTokenKind::Word)
        return token.IsWord(name);
    if (token.Kind != SqlTokenKind::QuotedName || token.Text.size() < 2)
        return false;
    const QStringView inner = QStringView(token.Text).mid(1, token.Text.size() - 2);
    return inner.compare(QLatin1String(name.Text()), Qt::CaseInsensitive) == 0;
}

bool IsOpen(const SqlToken& token) { return token.IsSymbol("("); }
bool IsClose(const SqlToken& token) { return token.IsSymbol(")"); }
bool IsDot(const SqlToken& token) { return token.IsSymbol("."); }

// Index of the ")" that closes the "(" at `open`.
size_t MatchingClose(const SqlTokens& tokens, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < tokens.size(); ++i) {
        if (IsOpen(tokens[i]))
            ++depth;
        else if (IsClose(tokens[i]) && --depth == 0)
            return i;
    }
    throw SqlSyntaxError("unbalanced parentheses");
}

bool FollowedByOpen(const SqlTokens& tokens, size_t i)
{
    return i + 1 < tokens.size() && IsOpen(tokens[i + 1]);
}

// Words that SQLite reserves and the client's dialect does not, so the client uses them as names.
const SqlWordSet kSqliteOnlyReserved = {"LIMIT",  "AUTOINCREMENT", "DEFERRABLE", "NOTHING", "NOTNULL",
                                        "RAISE", "RETURNING",     "USING",      "ISNULL"};

// Words that end an expression: clause and operator keywords of either dialect.
const SqlWordSet kExpressionKeywords = {
    "SELECT", "FROM",    "WHERE",  "AND",    "OR",     "NOT",      "AS",        "ON",      "JOIN",
    "INNER",  "LEFT",    "RIGHT",  "FULL",   "OUTER",  "CROSS",    "GROUP",     "ORDER",   "BY",
    "HAVING", "UNION",   "ALL",    "EXCEPT", "INTERSECT", "DISTINCT", "TOP",    "IN",      "IS",
    "LIKE",   "BETWEEN", "ESCAPE", "THEN",   "WHEN",   "ELSE",     "END",       "CASE",    "SET",
    "VALUES", "INTO",    "INSERT", "UPDATE", "DELETE", "EXISTS",   "ASC",       "DESC",    "LIMIT",
    "WITH",   "COLLATE", "GLOB",   "REGEXP", "MATCH",  "NATURAL",  "OFFSET",    "PERCENT"};

bool IsExpressionKeyword(const SqlToken& token)
{
    return kExpressionKeywords.Contains(token);
}

// --- names ------------------------------------------------------------------------------------

// The master schema's name as SQLite reads it, whatever characters the server chose.
SqlToken SchemaToken(const QString& schema, bool space)
{
    QString quoted = schema;
    quoted.replace(u'"', QLatin1String("\"\""));
    return {SqlTokenKind::QuotedName, u'"' + quoted + u'"', space};
}

// dbo.X -> X; Master.dbo.X, Master..X -> <schema>.X.
SqlTokens RewriteOwnerPrefixes(SqlTokens& in, const SqlDialectOptions& options)
{
    SqlTokens out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const bool afterDot = i > 0 && IsDot(in[i - 1]);
        const bool dotNext = i + 1 < in.size() && IsDot(in[i + 1]);
        if (!afterDot && dotNext && IsNamed(in[i], "Master") && i + 2 < in.size()) {
            size_t skip = 0;
            if (IsDot(in[i + 2]))
                skip = 3;  // Master..X
            else if (IsNamed(in[i + 2], "dbo") && i + 3 < in.size() && IsDot(in[i + 3]))
                skip = 4;  // Master.dbo.X
            if (skip) {
                if (!options.MasterSchema.isEmpty()) {
                    out.push_back(SchemaToken(options.MasterSchema, in[i].SpaceBefore));
                    out.push_back(MakeSymbol(QStringLiteral(".")));
                } else if (i + skip < in.size()) {
                    SqlToken name = std::move(in[i + skip]);
                    name.SpaceBefore = in[i].SpaceBefore;
                    out.push_back(std::move(name));
                    ++i;
                }
                i += skip - 1;
                continue;
            }
        }
        if (!afterDot && dotNext && IsNamed(in[i], "dbo") && i + 2 < in.size()) {
            SqlToken name = std::move(in[i + 2]);
            name.SpaceBefore = in[i].SpaceBefore;
            out.push_back(std::move(name));
            i += 2;
            continue;
        }
        out.push_back(std::move(in[i]));
    }
    return out;
}

void QuoteSqliteReservedNames(SqlTokens& tokens)
{
    for (size_t i = 0; i < tokens.size(); ++i) {
        SqlToken& t = tokens[i];
        if (!kSqliteOnlyReserved.Contains(t))
            continue;
        if (t.IsWord("ISNULL") && FollowedByOpen(tokens, i))
            continue;  // the function, renamed below
        t = {SqlTokenKind::QuotedName, u'[' + t.Text + u']', t.SpaceBefore};
    }
}

std::vector<size_t> TopLevelCommas(const SqlTokens& tokens, size_t open, size_t close);

// --- temporary tables -------------------------------------------------------------------------

bool IsTempName(const SqlToken& token)
{
    if (token.Kind == SqlTokenKind::Word)
        return token.Text.startsWith(u'#');
    return token.Kind == SqlTokenKind::QuotedName && token.Text.size() > 2 && token.Text[1] == u'#';
}

// #t and ##t are tables of the session: they live in the connection's own temporary schema, never
// in the account set's file, and end with the session. A qualifier may only say tempdb (or dbo);
// any other would reach outside the session's own tables.
SqlTokens RewriteTempTables(const SqlTokens& in)
{
    SqlTokens out;
    out.reserve(in.size() + 8);
    for (size_t i = 0; i < in.size(); ++i) {
        if (!IsTempName(in[i])) {
            out.push_back(in[i]);
            continue;
        }
        bool space = in[i].SpaceBefore;
        if (i > 0 && IsDot(in[i - 1])) {
            // The qualifiers before it (names and dots, "tempdb..#t" has an empty one) were
            // copied as they are: take them back.
            size_t start = i;
            while (start > 0 && (IsDot(in[start - 1]) || (IsName(in[start - 1]) && start < i && IsDot(in[start])))) {
                --start;
                if (IsName(in[start]) && (start == 0 || !IsDot(in[start - 1])))
                    break;
            }
            out.resize(out.size() - (i - start));
            QStringList qualifiers;
            for (size_t k = start; k < i; ++k) {
                if (IsName(in[k]))
                    qualifiers << SqlNameOf(in[k]).toLower();
            }
            const bool ours = !qualifiers.isEmpty() && qualifiers.size() <= 2 &&
                              (qualifiers.front() == u"tempdb" || (qualifiers.size() == 1 && qualifiers.front() == u"dbo")) &&
                              (qualifiers.size() == 1 || qualifiers.back() == u"dbo");
            if (!ours)
                throw SqlSyntaxError(("a temporary table belongs to its own session: " +
                                      qualifiers.join(u'.') + u'.' + SqlNameOf(in[i]))
                                         .toStdString());
            space = in[start].SpaceBefore;
        }
        QString name = SqlNameOf(in[i]);
        out.push_back(MakeWord(QStringLiteral("temp"), space));
        out.push_back(MakeSymbol(QStringLiteral(".")));
        out.push_back({SqlTokenKind::QuotedName, u'"' + name.replace(u'"', QLatin1String("\"\"")) + u'"', false});
    }
    return out;
}

const SqlWordSet kTextTypes = {"CHAR", "NCHAR", "VARCHAR", "NVARCHAR", "TEXT", "NTEXT", "SYSNAME"};
const SqlWordSet kTableConstraints = {"PRIMARY", "UNIQUE", "CONSTRAINT", "CHECK", "FOREIGN"};

// One column of CREATE TABLE (name type ...), in the dialect's words: text columns compare as the
// client compares texts, IDENTITY numbers the rows, (MAX) is no length.
void RewriteColumnDefinition(const SqlTokens& in, size_t begin, size_t end, SqlTokens& out)
{
    if (end - begin < 2 || kTableConstraints.Contains(in[begin])) {
        out.insert(out.end(), in.begin() + begin, in.begin() + end);
        return;
    }
    bool collated = false;
    bool key = false;
    bool identity = false;
    for (size_t i = begin; i < end; ++i) {
        collated = collated || in[i].IsWord("COLLATE");
        key = key || in[i].IsWord("PRIMARY");
        identity = identity || in[i].IsWord("IDENTITY");
    }
    size_t typeEnd = begin + 2;
    if (typeEnd < end && IsOpen(in[typeEnd]))
        typeEnd = MatchingClose(in, typeEnd) + 1;
    out.push_back(in[begin]);
    if (identity) {
        out.push_back(MakeWord(QStringLiteral("INTEGER")));
    } else if (typeEnd == begin + 5 && in[begin + 3].IsWord("MAX")) {
        out.push_back(in[begin + 1]);
    } else {
        out.insert(out.end(), in.begin() + begin + 1, in.begin() + typeEnd);
    }
    if (kTextTypes.Contains(in[begin + 1]) && !collated) {
        out.push_back(MakeWord(QStringLiteral("COLLATE")));
        out.push_back(MakeWord(TextCollationName()));
    }
    for (size_t i = typeEnd; i < end; ++i) {
        if (in[i].IsWord("IDENTITY")) {
            if (i + 1 < end && IsOpen(in[i + 1]))
                i = MatchingClose(in, i + 1);
            continue;
        }
        out.push_back(in[i]);
    }
    if (identity && !key) {
        out.push_back(MakeWord(QStringLiteral("PRIMARY")));
        out.push_back(MakeWord(QStringLiteral("KEY")));
    }
}

SqlTokens RewriteCreateTable(const SqlTokens& in)
{
    size_t open = 2;
    while (open < in.size() && !IsOpen(in[open]))
        ++open;
    if (open >= in.size() || (open + 1 < in.size() && in[open + 1].IsWord("SELECT")))
        return in;  // CREATE TABLE ... AS SELECT
    const size_t close = MatchingClose(in, open);
    SqlTokens out(in.begin(), in.begin() + open + 1);
    size_t start = open + 1;
    for (size_t comma : TopLevelCommas(in, open, close)) {
        RewriteColumnDefinition(in, start, comma, out);
        out.push_back(in[comma]);
        start = comma + 1;
    }
    RewriteColumnDefinition(in, start, close, out);
    out.insert(out.end(), in.begin() + close, in.end());
    return out;
}

bool IsCreateTable(const SqlTokens& tokens)
{
    if (tokens.size() < 3 || !tokens[0].IsWord("CREATE"))
        return false;
    const size_t table = tokens[1].IsWord("TEMP") || tokens[1].IsWord("TEMPORARY") ? 2 : 1;
    return table < tokens.size() && tokens[table].IsWord("TABLE");
}

// --- sysobjects -------------------------------------------------------------------------------

QString SysObjectsTable(const QString& schema)
{
    return SysObjectsQuery(schema.isEmpty() ? QString() : SchemaToken(schema, false).Text + u'.');
}

bool StartsAlias(const SqlToken& token)
{
    if (token.Kind == SqlTokenKind::QuotedName || token.Kind == SqlTokenKind::String)
        return true;
    if (token.Kind != SqlTokenKind::Word)
        return false;
    static const SqlWordSet notAlias = {"WHERE", "ON",    "JOIN",   "INNER",  "LEFT",      "RIGHT",
                                        "FULL",  "CROSS", "ORDER",  "GROUP",  "UNION",     "HAVING",
                                        "LIMIT", "OUTER", "EXCEPT", "INTERSECT", "NATURAL", "WITH", "SET"};
    return !notAlias.Contains(token);
}

SqlTokens RewriteSysObjects(const SqlTokens& in, const SqlDialectOptions& options)
{
    SqlTokens out;
    for (size_t i = 0; i < in.size(); ++i) {
        const bool dotNext = i + 1 < in.size() && IsDot(in[i + 1]);
        if (!IsNamed(in[i], "sysobjects") || dotNext) {
            out.push_back(in[i]);
            continue;
        }
        QString schema;
        bool space = in[i].SpaceBefore;
        if (i > 0 && IsDot(in[i - 1])) {
            if (out.size() < 2 || SqlNameOf(out[out.size() - 2]).compare(options.MasterSchema, Qt::CaseInsensitive) != 0 ||
                options.MasterSchema.isEmpty()) {
                out.push_back(in[i]);  // someone else's table of that name
                continue;
            }
            schema = options.MasterSchema;
            space = out[out.size() - 2].SpaceBefore;
            out.resize(out.size() - 2);
        }
        SqlTokens table = TokenizeSql(SysObjectsTable(schema));
        table.front().SpaceBefore = space;
        out.insert(out.end(), table.begin(), table.end());
        if (i + 1 >= in.size() || !StartsAlias(in[i + 1])) {
            out.push_back(MakeWord(QStringLiteral("AS")));
            out.push_back(MakeWord(QStringLiteral("sysobjects")));
        }
    }
    return out;
}

// The view's query in place of its name, with the name as alias unless the text gives one.
void AppendView(SqlTokens& out, const QString& query, bool space, const SqlTokens& in, size_t next, const char* alias)
{
    SqlTokens table = TokenizeSql(query);
    table.front().SpaceBefore = space;
    out.insert(out.end(), table.begin(), table.end());
    if (next >= in.size() || !StartsAlias(in[next])) {
        out.push_back(MakeWord(QStringLiteral("AS")));
        out.push_back(MakeWord(alias));
    }
}

// syscolumns, INFORMATION_SCHEMA.TABLES and INFORMATION_SCHEMA.COLUMNS of the account set.
SqlTokens RewriteCatalogViews(const SqlTokens& in)
{
    SqlTokens out;
    for (size_t i = 0; i < in.size(); ++i) {
        const bool afterDot = i > 0 && IsDot(in[i - 1]);
        const bool dotNext = i + 1 < in.size() && IsDot(in[i + 1]);
        if (IsNamed(in[i], "syscolumns") && !afterDot && !dotNext) {
            AppendView(out, SysColumnsQuery(), in[i].SpaceBefore, in, i + 1, "syscolumns");
        } else if (IsNamed(in[i], "INFORMATION_SCHEMA") && !afterDot && dotNext && i + 2 < in.size() &&
                   (IsNamed(in[i + 2], "TABLES") || IsNamed(in[i + 2], "COLUMNS"))) {
            const bool tables = IsNamed(in[i + 2], "TABLES");
            AppendView(out, tables ? InformationSchemaTablesQuery() : InformationSchemaColumnsQuery(), in[i].SpaceBefore, in,
                       i + 3, tables ? "TABLES" : "COLUMNS");
            i += 2;
        } else {
            out.push_back(in[i]);
        }
    }
    return out;
}

// --- table hints ------------------------------------------------------------------------------

const SqlWordSet kTableHints = {"NOLOCK",   "ROWLOCK",   "UPDLOCK",         "HOLDLOCK",      "READPAST",
                                "TABLOCK",  "TABLOCKX",  "PAGLOCK",         "XLOCK",         "NOWAIT",
                                "READUNCOMMITTED", "READCOMMITTED", "REPEATABLEREAD", "SERIALIZABLE", "NOEXPAND",
                                "FORCESEEK"};

// "(NOLOCK)", "WITH (NOLOCK, INDEX(ix))" after a table: locks are SQLite's business, so the hints
// are dropped; an index hint becomes INDEXED BY, which fails when the index does not exist.
SqlTokens RewriteTableHints(SqlTokens& in)
{
    SqlTokens out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const bool withHints = in[i].IsWord("WITH") && i + 2 < in.size() && IsOpen(in[i + 1]) &&
                               (kTableHints.Contains(in[i + 2]) || in[i + 2].IsWord("INDEX"));
        const bool bareHints = IsOpen(in[i]) && i > 0 && IsName(in[i - 1]) && i + 2 < in.size() &&
                               kTableHints.Contains(in[i + 1]) && (IsClose(in[i + 2]) || in[i + 2].IsSymbol(","));
        if (!withHints && !bareHints) {
            out.push_back(std::move(in[i]));
            continue;
        }
        const size_t open = withHints ? i + 1 : i;
        const size_t close = MatchingClose(in, open);
        for (size_t k = open + 1; k < close; ++k) {
            if (!in[k].IsWord("INDEX"))
                continue;
            size_t name = k + 1;
            if (name < close && (IsOpen(in[name]) || in[name].IsSymbol("=")))
                ++name;
            if (name >= close || !IsName(in[name]))
                throw SqlSyntaxError("an INDEX hint needs the index's name");
            out.push_back(MakeWord(QStringLiteral("INDEXED")));
            out.push_back(MakeWord(QStringLiteral("BY")));
            out.push_back(in[name]);
            out.back().SpaceBefore = true;
            break;
        }
        i = close;
    }
    return out;
}

// --- UPDATE and DELETE ------------------------------------------------------------------------

// Index of the first depth-0 token in [from, to) that pred accepts, or to.
template <typename Pred>
size_t FindAtDepthZero(const SqlTokens& t, size_t from, size_t to, Pred pred)
{
    int depth = 0;
    for (size_t i = from; i < to; ++i) {
        if (IsOpen(t[i]))
            ++depth;
        else if (IsClose(t[i]))
            --depth;
        else if (depth == 0 && pred(t[i]))
            return i;
    }
    return to;
}

// Where the table that `name` stands for is named in a FROM clause [from, to): the table whose
// alias it is, or the table of that name. Empty (Begin == End) when the clause does not name it.
struct TableReference {
    size_t Begin = 0;
    size_t End = 0;  // just past the table's name
    size_t Name = 0;  // the alias, or the table's own name
    bool Aliased = false;
};

TableReference TableNamedIn(const SqlTokens& t, size_t from, size_t to, const QString& name)
{
    int depth = 0;
    for (size_t i = from; i < to; ++i) {
        if (IsOpen(t[i]))
            ++depth;
        else if (IsClose(t[i]))
            --depth;
        if (depth != 0 || !IsName(t[i]) || SqlNameOf(t[i]).compare(name, Qt::CaseInsensitive) != 0 ||
            (i > from && IsDot(t[i - 1])) || (i + 1 < to && IsDot(t[i + 1])))
            continue;
        TableReference table{i, i + 1, i, false};
        if (i > from && (t[i - 1].IsWord("AS") || (IsName(t[i - 1]) && !IsExpressionKeyword(t[i - 1])))) {
            table.End = t[i - 1].IsWord("AS") ? i - 1 : i;  // an alias: its table stands before it
            table.Begin = table.End - 1;
            table.Aliased = true;
        }
        while (table.Begin >= from + 2 && IsDot(t[table.Begin - 1]) && IsName(t[table.Begin - 2]))
            table.Begin -= 2;
        return table;
    }
    return {};
}

// "SET a.x = ..." -> "SET x = ...": SQLite names the target's columns without qualifier.
void AppendAssignments(SqlTokens& out, const SqlTokens& t, size_t from, size_t to)
{
    bool itemStart = true;
    int depth = 0;
    for (size_t i = from; i < to; ++i) {
        if (IsOpen(t[i]))
            ++depth;
        else if (IsClose(t[i]))
            --depth;
        if (itemStart && depth == 0 && i + 2 < to && IsName(t[i]) && IsDot(t[i + 1]) && IsName(t[i + 2]) &&
            (i + 3 >= to || !IsDot(t[i + 3]))) {
            SqlToken column = t[i + 2];
            column.SpaceBefore = t[i].SpaceBefore;
            out.push_back(column);
            i += 2;
            itemStart = false;
            continue;
        }
        itemStart = depth == 0 && t[i].IsSymbol(",");
        out.push_back(t[i]);
    }
}

void AppendTokens(SqlTokens& out, const SqlTokens& t, size_t from, size_t to)
{
    out.insert(out.end(), t.begin() + from, t.begin() + to);
}

void AppendText(SqlTokens& out, const QString& text)
{
    SqlTokens more = TokenizeSql(text);
    if (!more.empty())
        more.front().SpaceBefore = true;
    Append(out, more);
}

QString DoubleQuoted(QString name)
{
    return u'"' + name.replace(u'"', QLatin1String("\"\"")) + u'"';
}

// TOP (n) or TOP n right after UPDATE / DELETE: the count's tokens, and where the rest begins.
SqlTokens TakeTopCount(const SqlTokens& t, size_t& at)
{
    if (at >= t.size() || !t[at].IsWord("TOP"))
        return {};
    size_t end = at + 1;
    if (end < t.size() && IsOpen(t[end]))
        end = MatchingClose(t, end) + 1;
    else if (end < t.size())
        ++end;
    SqlTokens count(t.begin() + at + 1, t.begin() + end);
    if (count.empty())
        throw SqlSyntaxError("TOP without a count");
    at = end;
    return count;
}

// A condition as "WHERE (...)" of the rows a statement reaches, TOP n of them when asked:
// "WHERE rowid IN (SELECT <row> FROM <from> WHERE <where> LIMIT n)".
void AppendRowSelection(SqlTokens& out, const QString& row, const SqlTokens& t, size_t fromBegin, size_t fromEnd,
                        size_t whereBegin, const SqlTokens& top)
{
    AppendText(out, QStringLiteral("WHERE rowid IN (SELECT %1 FROM").arg(row));
    AppendTokens(out, t, fromBegin, fromEnd);
    AppendTokens(out, t, whereBegin, t.size());
    if (!top.empty()) {
        out.push_back(MakeWord(QStringLiteral("LIMIT")));
        Append(out, top);
    }
    out.push_back(MakeSymbol(QStringLiteral(")")));
}

// The common form, where the target comes first in a FROM clause of inner joins only: the other
// tables become SQLite's FROM and every ON condition part of the WHERE, as one would write it for
// SQLite. False (and nothing written) for any other form.
bool AppendInnerJoinUpdate(SqlTokens& out, const SqlTokens& t, size_t set, size_t from, size_t where,
                           const TableReference& table)
{
    static const SqlWordSet outerJoins = {"LEFT", "RIGHT", "FULL", "OUTER", "CROSS", "NATURAL", "APPLY", "USING"};
    if (table.Begin != from + 1)
        return false;
    size_t rest = table.Name + 1;
    if (rest < where && t[rest].IsSymbol(","))
        ++rest;
    else if (rest + 1 < where && t[rest].IsWord("INNER") && t[rest + 1].IsWord("JOIN"))
        rest += 2;
    else if (rest < where && t[rest].IsWord("JOIN"))
        ++rest;
    else if (rest != where)
        return false;
    SqlTokens tables;
    std::vector<SqlTokens> conditions;
    bool inCondition = false;
    int depth = 0;
    for (size_t i = rest; i < where; ++i) {
        const SqlToken& x = t[i];
        const bool top = depth == 0;
        if (IsOpen(x))
            ++depth;
        else if (IsClose(x))
            --depth;
        if (top && outerJoins.Contains(x))
            return false;
        if (top && (x.IsWord("INNER") || x.IsWord("JOIN") || x.IsSymbol(","))) {
            inCondition = false;
            if (!x.IsWord("INNER"))
                tables.push_back(MakeSymbol(QStringLiteral(",")));
            continue;
        }
        if (top && x.IsWord("ON")) {
            inCondition = true;
            conditions.emplace_back();
            continue;
        }
        (inCondition ? conditions.back() : tables).push_back(x);
    }
    AppendTokens(out, t, table.Begin, table.End);
    AppendText(out, QStringLiteral("AS"));
    out.push_back(t[table.Name]);
    out.back().SpaceBefore = true;
    AppendText(out, QStringLiteral("SET"));
    AppendAssignments(out, t, set + 1, from);
    if (!tables.empty()) {
        AppendText(out, QStringLiteral("FROM"));
        Append(out, tables);
    }
    if (where < t.size()) {
        SqlTokens original(t.begin() + where + 1, t.end());
        conditions.push_back(std::move(original));
    }
    for (size_t k = 0; k < conditions.size(); ++k) {
        AppendText(out, k == 0 ? QStringLiteral("WHERE (") : QStringLiteral("AND ("));
        Append(out, conditions[k]);
        out.push_back(MakeSymbol(QStringLiteral(")")));
    }
    return true;
}

// UPDATE [TOP (n)] target SET ... [FROM t alias JOIN ...] [WHERE ...]: the target may be an alias
// of the FROM clause, which SQLite does not read; the target row is then joined by its rowid.
SqlTokens RewriteUpdate(const SqlTokens& t)
{
    size_t at = 1;
    const SqlTokens top = TakeTopCount(t, at);
    const size_t set = FindAtDepthZero(t, at, t.size(), [](const SqlToken& x) { return x.IsWord("SET"); });
    if (set >= t.size() || set == at)
        return t;
    const size_t from = FindAtDepthZero(t, set, t.size(), [](const SqlToken& x) { return x.IsWord("FROM"); });
    const size_t where = FindAtDepthZero(t, std::min(from, set), t.size(), [](const SqlToken& x) { return x.IsWord("WHERE"); });
    const QString target = SqlNameOf(t[set - 1]);
    SqlTokens out{t[0]};
    if (from == t.size()) {  // no FROM: at most qualified assignments and TOP
        AppendTokens(out, t, at, set + 1);
        AppendAssignments(out, t, set + 1, where);
        if (top.empty())
            AppendTokens(out, t, where, t.size());
        else
            AppendRowSelection(out, QStringLiteral("rowid"), t, at, set, where, top);
        return out;
    }
    if (!top.empty())
        throw SqlSyntaxError("UPDATE TOP ... FROM is not supported");
    const TableReference table = TableNamedIn(t, from + 1, where, target);
    if (table.Begin == table.End) {  // the FROM clause joins other tables only: SQLite reads that as it is
        AppendTokens(out, t, at, set + 1);
        AppendAssignments(out, t, set + 1, from);
        AppendTokens(out, t, from, t.size());
        return out;
    }
    if (AppendInnerJoinUpdate(out, t, set, from, where, table))
        return out;
    // SQLite reads the FROM clause of an UPDATE as a subquery, where no rowid is seen: the target's
    // rows bring theirs along as a column.
    AppendTokens(out, t, table.Begin, table.End);
    AppendText(out, QStringLiteral("AS sqlsrv_target SET"));
    AppendAssignments(out, t, set + 1, from);
    AppendTokens(out, t, from, table.Begin);
    AppendText(out, QStringLiteral("(SELECT rowid AS sqlsrv_rowid, * FROM"));
    AppendTokens(out, t, table.Begin, table.End);
    out.push_back(MakeSymbol(QStringLiteral(")")));
    if (!table.Aliased)
        AppendText(out, QStringLiteral("AS ") + DoubleQuoted(target));
    AppendTokens(out, t, table.End, where);
    if (where < t.size()) {
        AppendText(out, QStringLiteral("WHERE ("));
        AppendTokens(out, t, where + 1, t.size());
        AppendText(out, QStringLiteral(") AND"));
    } else {
        AppendText(out, QStringLiteral("WHERE"));
    }
    AppendText(out, DoubleQuoted(target) + QStringLiteral(".sqlsrv_rowid = sqlsrv_target.rowid"));
    return out;
}

// DELETE [TOP (n)] [FROM] t [WHERE ...] and DELETE alias FROM t alias JOIN ... [WHERE ...].
SqlTokens RewriteDelete(const SqlTokens& t)
{
    size_t at = 1;
    const SqlTokens top = TakeTopCount(t, at);
    if (at < t.size() && t[at].IsWord("FROM"))
        ++at;
    const size_t from = FindAtDepthZero(t, at, t.size(), [](const SqlToken& x) { return x.IsWord("FROM"); });
    const size_t where = FindAtDepthZero(t, at, t.size(), [](const SqlToken& x) { return x.IsWord("WHERE"); });
    SqlTokens out{t[0], MakeWord(QStringLiteral("FROM"))};
    if (from < where) {  // DELETE target FROM <joins>
        if (from == at)
            throw SqlSyntaxError("DELETE ... FROM needs the table to delete from");
        const QString target = SqlNameOf(t[from - 1]);
        const TableReference table = TableNamedIn(t, from + 1, where, target);
        if (table.Begin == table.End)
            AppendTokens(out, t, at, from);
        else
            AppendTokens(out, t, table.Begin, table.End);
        const QString row = DoubleQuoted(target) + QStringLiteral(".rowid");
        AppendRowSelection(out, row, t, from + 1, where, where, top);
        return out;
    }
    if (top.empty() && at == 2)
        return t;  // DELETE FROM t ...: SQLite's own form
    AppendTokens(out, t, at, where);
    if (top.empty()) {
        AppendTokens(out, t, where, t.size());
        return out;
    }
    AppendRowSelection(out, QStringLiteral("rowid"), t, at, where, where, top);
    return out;
}

// --- functions --------------------------------------------------------------------------------

const SqlWordSet kDatePartFunctions = {"DATEADD", "DATEDIFF", "DATEPART", "DATENAME"};

// The date part of DATEADD(day, ...) is a word, not a column: it is passed on as a text, and a
// word that names no part is refused here, before anything runs.
void NameDatePart(SqlToken& word)
{
    const QString name = word.Kind == SqlTokenKind::String ? word.Text.mid(1, word.Text.size() - 2) : SqlNameOf(word);
    const std::optional<SqlDatePart> part = SqlDatePartOf(name);
    if (!part || (word.Kind != SqlTokenKind::Word && word.Kind != SqlTokenKind::String))
        throw SqlSyntaxError(("'" + name + "' is not a date part").toStdString());
    word = {SqlTokenKind::String, u'\'' + SqlDatePartName(*part) + u'\'', word.SpaceBefore};
}

void RenameFunctions(SqlTokens& tokens)
{
    for (size_t i = 0; i < tokens.size(); ++i) {
        SqlToken& t = tokens[i];
        if (t.Kind != SqlTokenKind::Word || !FollowedByOpen(tokens, i) || (i > 0 && IsDot(tokens[i - 1])))
            continue;
        if (t.IsWord("ISNULL"))
            t = MakeWord(QStringLiteral("IFNULL"), t.SpaceBefore);
        else if (t.IsWord("LEFT"))
            t = MakeWord(QStringLiteral("sqlsrv_left"), t.SpaceBefore);
        else if (t.IsWord("RIGHT"))
            t = MakeWord(QStringLiteral("sqlsrv_right"), t.SpaceBefore);
        else if (kDatePartFunctions.Contains(t) && i + 2 < tokens.size())
            NameDatePart(tokens[i + 2]);
    }
}

// --- CAST and CONVERT -------------------------------------------------------------------------

struct SqlTypeName {
    QString Name;       // upper case, without length
    QList<int> Lengths; // (n) or (p, s); -1 for MAX
};

SqlTypeName ParseTypeName(SqlTokens::const_iterator begin, SqlTokens::const_iterator end)
{
    if (begin == end || !IsName(*begin))
        throw SqlSyntaxError("a type name is expected");
    SqlTypeName type{SqlNameOf(*begin).toUpper(), {}};
    for (auto it = begin + 1; it != end; ++it) {
        if (it->Kind == SqlTokenKind::Number)
            type.Lengths << it->Text.toInt();
        else if (it->IsWord("MAX"))
            type.Lengths << -1;
        else if (IsName(*it) && it->SpaceBefore && type.Lengths.isEmpty())
            type.Name += u' ' + SqlNameOf(*it).toUpper();  // "double precision"
    }
    return type;
}

// The conversion of expr to type; style is CONVERT's third argument (empty when none).
SqlTokens CastTokens(SqlTokens&& expr, const SqlTypeName& type, const SqlTokens& style, bool space)
{
    static const QSet<QString> fixedText = {"CHAR", "NCHAR"};
    static const QSet<QString> varText = {"VARCHAR", "NVARCHAR", "TEXT", "NTEXT", "SYSNAME"};
    static const QSet<QString> integers = {"INT", "INTEGER", "SMALLINT", "TINYINT", "BIGINT"};
    static const QSet<QString> exact = {"DECIMAL", "NUMERIC", "DEC"};
    static const QSet<QString> money = {"MONEY", "SMALLMONEY"};
    static const QSet<QString> floats = {"FLOAT", "REAL", "DOUBLE", "DOUBLE PRECISION"};
    static const QSet<QString> dateTimes = {"DATETIME", "SMALLDATETIME", "DATETIME2"};

    SqlTokens out;
    auto call = [&](const QString& function, const QString& rest) {
        out.push_back(MakeWord(function, space));
        out.push_back(MakeSymbol(QStringLiteral("(")));
        Append(out, std::move(expr));
        Append(out, TokenizeSql(rest));
    };
    const int first = type.Lengths.value(0, -2);
    if (fixedText.contains(type.Name) || varText.contains(type.Name)) {
        const bool isFixed = fixedText.contains(type.Name);
        const bool isLong = type.Name == "TEXT" || type.Name == "NTEXT";
        const int length = first != -2 ? first : (isLong ? -1 : 30);
        QString rest = QStringLiteral(", %1, %2").arg(length).arg(isFixed ? 1 : 0);
        if (!style.empty())
            rest += u',' + JoinSqlTokens(style);
        call("sqlsrv_text", rest + u')');
    } else if (integers.contains(type.Name)) {
        call("sqlsrv_int", ")");
    } else if (type.Name == "BIT") {
        call("sqlsrv_bit", ")");
    } else if (exact.contains(type.Name)) {
        call("sqlsrv_round", QStringLiteral(", %1)").arg(qMax(0, type.Lengths.value(1, 0))));
    } else if (money.contains(type.Name)) {
        call("sqlsrv_round", ", 4)");
    } else if (floats.contains(type.Name)) {
        call("sqlsrv_float", ")");
    } else if (dateTimes.contains(type.Name)) {
        call("sqlsrv_datetime", ", 'datetime')");
    } else if (type.Name == "DATE") {
        call("sqlsrv_datetime", ", 'date')");
    } else if (type.Name == "TIME") {
        call("sqlsrv_datetime", ", 'time')");
    } else {
        throw SqlSyntaxError(("unknown type " + type.Name).toStdString());
    }
    return out;
}

// Commas of the call whose "(" is at open, up to its ")" at close.
std::vector<size_t> TopLevelCommas(const SqlTokens& tokens, size_t open, size_t close)
{
    std::vector<size_t> commas;
    int depth = 0;
    for (size_t i = open + 1; i < close; ++i) {
        if (IsOpen(tokens[i]))
            ++depth;
        else if (IsClose(tokens[i]))
            --depth;
        else if (depth == 0 && tokens[i].IsSymbol(","))
            commas.push_back(i);
    }
    return commas;
}

SqlTokens RewriteCasts(SqlTokens&& in)
{
    SqlTokens out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const bool isCast = in[i].IsWord("CAST") && FollowedByOpen(in, i);
        const bool isConvert = in[i].IsWord("CONVERT") && FollowedByOpen(in, i);
        if (!isCast && !isConvert) {
            out.push_back(std::move(in[i]));
            continue;
        }
        const size_t open = i + 1;
        const size_t close = MatchingClose(in, open);
        SqlTokens expr;
        SqlTokens style;
        SqlTypeName type;
        if (isCast) {
            size_t as = 0;
            int depth = 0;
            for (size_t j = open + 1; j < close && !as; ++j) {
                if (IsOpen(in[j]))
                    ++depth;
                else if (IsClose(in[j]))
                    --depth;
                else if (depth == 0 && in[j].IsWord("AS"))
                    as = j;
            }
            if (!as)
                throw SqlSyntaxError("CAST without AS");
            expr = RewriteCasts(MovedRange(in, open + 1, as));
            type = ParseTypeName(in.begin() + as + 1, in.begin() + close);
        } else {
            const std::vector<size_t> commas = TopLevelCommas(in, open, close);
            if (commas.empty())
                throw SqlSyntaxError("CONVERT needs a type and a value");
            const size_t exprEnd = commas.size() > 1 ? commas[1] : close;
            type = ParseTypeName(in.begin() + open + 1, in.begin() + commas[0]);
            expr = RewriteCasts(MovedRange(in, commas[0] + 1, exprEnd));
            if (commas.size() > 1)
                style = RewriteCasts(MovedRange(in, commas[1] + 1, close));
        }
        if (!expr.empty())
            expr.front().SpaceBefore = false;
        Append(out, CastTokens(std::move(expr), type, style, in[i].SpaceBefore));
        i = close;
    }
    return out;
}

// --- TOP --------------------------------------------------------------------------------------

bool IsCompoundKeyword(const SqlToken& token)
{
    return token.IsWord("UNION") || token.IsWord("EXCEPT") || token.IsWord("INTERSECT");
}

// One level of parentheses (or the whole statement): where it ends and where its own UNION /
// EXCEPT / INTERSECT and ORDER words stand, in order.
struct Level {
    size_t End = 0;
    std::vector<size_t> Compounds;
    std::vector<size_t> Orders;
};

// The level of every token and the levels themselves, found in one pass.
struct Levels {
    std::vector<size_t> Of;  // token -> index into All
    std::vector<Level> All;
};

Levels FindLevels(const SqlTokens& tokens)
{
    Levels levels;
    levels.Of.resize(tokens.size());
    levels.All.push_back({tokens.size(), {}, {}});
    std::vector<size_t> open{0};
    for (size_t i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        if (IsClose(t) && open.size() > 1) {
            levels.All[open.back()].End = i;
            open.pop_back();
        }
        const size_t level = open.back();
        levels.Of[i] = level;
        if (IsOpen(t)) {
            open.push_back(levels.All.size());
            levels.All.push_back({tokens.size(), {}, {}});
        } else if (IsCompoundKeyword(t)) {
            levels.All[level].Compounds.push_back(i);
        } else if (t.IsWord("ORDER")) {
            levels.All[level].Orders.push_back(i);
        }
    }
    return levels;
}

// The first index of sorted that is greater than after, or fallback.
size_t FirstAfter(const std::vector<size_t>& sorted, size_t after, size_t fallback)
{
    const auto it = std::upper_bound(sorted.begin(), sorted.end(), after);
    return it == sorted.end() ? fallback : *it;
}

// What the TOP rewrite does to the statement: tokens dropped and tokens added before an index.
struct TopEdits {
    std::vector<std::pair<size_t, size_t>> Dropped;  // [from, to)
    std::vector<std::pair<size_t, SqlTokens>> Added;  // before index, in the order found
};

// The index of the TOP that follows the SELECT at select (after DISTINCT or ALL), 0 when none does.
size_t TopOf(const SqlTokens& tokens, size_t select)
{
    size_t top = select + 1;
    if (top < tokens.size() && (tokens[top].IsWord("DISTINCT") || tokens[top].IsWord("ALL")))
        ++top;
    return top < tokens.size() && tokens[top].IsWord("TOP") ? top : 0;
}

void PlanTopAt(const SqlTokens& tokens, const Levels& levels, size_t select, TopEdits& edits)
{
    const size_t top = TopOf(tokens, select);
    size_t countEnd = top + 1;
    if (countEnd >= tokens.size())
        throw SqlSyntaxError("TOP without a count");
    SqlTokens count;
    if (IsOpen(tokens[countEnd])) {
        const size_t close = MatchingClose(tokens, countEnd);
        count.assign(tokens.begin() + countEnd, tokens.begin() + close + 1);
        countEnd = close + 1;
    } else if (tokens[countEnd].Kind == SqlTokenKind::Number || tokens[countEnd].Kind == SqlTokenKind::Variable) {
        count.push_back(tokens[countEnd]);
        ++countEnd;
    } else {
        throw SqlSyntaxError("TOP needs a number");
    }
    if (countEnd < tokens.size() && tokens[countEnd].IsWord("PERCENT"))
        throw SqlSyntaxError("TOP ... PERCENT is not supported");
    if (countEnd + 1 < tokens.size() && tokens[countEnd].IsWord("WITH") && tokens[countEnd + 1].IsWord("TIES"))
        countEnd += 2;
    count.front().SpaceBefore = true;
    if (!edits.Dropped.empty() && top < edits.Dropped.back().second)
        throw SqlSyntaxError("TOP inside the count of another TOP is not supported");
    edits.Dropped.push_back({top, countEnd});

    const Level& level = levels.All[levels.Of[select]];
    size_t memberEnd = FirstAfter(level.Compounds, select, level.End);
    const bool inCompound = !level.Compounds.empty();
    if (inCompound && memberEnd == level.End)  // an ORDER BY after the last member sorts the whole compound
        memberEnd = FirstAfter(level.Orders, select, memberEnd);
    SqlTokens limit{MakeWord(QStringLiteral("LIMIT"))};
    Append(limit, count);
    if (inCompound) {
        limit.push_back(MakeSymbol(QStringLiteral(")")));
        SqlTokens head = TokenizeSql("SELECT * FROM (");
        head.front().SpaceBefore = tokens[select].SpaceBefore;
        edits.Added.push_back({select, std::move(head)});
    }
    edits.Added.push_back({memberEnd, std::move(limit)});
}

// TOP n -> LIMIT n for every SELECT, planned on the tokens as they are and then applied in one
// copy, so a text of many SELECTs costs no more than its length.
void RewriteTop(SqlTokens& tokens)
{
    TopEdits edits;
    Levels levels;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (!tokens[i].IsWord("SELECT") || !TopOf(tokens, i))
            continue;
        if (levels.All.empty())
            levels = FindLevels(tokens);
        PlanTopAt(tokens, levels, i, edits);
    }
    if (edits.Dropped.empty())
        return;
    std::stable_sort(edits.Added.begin(), edits.Added.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    SqlTokens out;
    out.reserve(tokens.size() + 4 * edits.Added.size());
    size_t dropped = 0;
    size_t added = 0;
    bool spaceOfDropped = false;
    bool afterHead = false;
    for (size_t i = 0; i <= tokens.size(); ++i) {
        for (; added < edits.Added.size() && edits.Added[added].first == i; ++added) {
            afterHead = edits.Added[added].second.back().IsSymbol("(");
            Append(out, std::move(edits.Added[added].second));
        }
        if (i == tokens.size())
            break;
        if (dropped < edits.Dropped.size() && i >= edits.Dropped[dropped].first) {
            if (i == edits.Dropped[dropped].first)
                spaceOfDropped = tokens[i].SpaceBefore;
            if (i + 1 == edits.Dropped[dropped].second)
                ++dropped;
            continue;
        }
        SqlToken t = std::move(tokens[i]);
        if (i > 0 && dropped > 0 && edits.Dropped[dropped - 1].second == i)
            t.SpaceBefore = spaceOfDropped;
        if (afterHead)
            t.SpaceBefore = false;
        afterHead = false;
        out.push_back(std::move(t));
    }
    tokens = std::move(out);
}

// --- + ----------------------------------------------------------------------------------------

bool IsArithmetic(const SqlToken& token)
{
    if (token.Kind != SqlTokenKind::Symbol || token.Text.size() != 1)
        return false;
    return QStringView(u"+-*/%&|^").contains(token.Text[0]);
}


// Index just past the operand that starts at i (unary signs included), or i when none starts there.
size_t OperandEnd(const SqlTokens& in, size_t i)
{
    size_t j = i;
    while (j < in.size() && (in[j].IsSymbol("-") || in[j].IsSymbol("+") || in[j].IsSymbol("~")))
        ++j;
    if (j >= in.size())
        return i;
    const SqlToken& t = in[j];
    if (IsOpen(t))
        return MatchingClose(in, j) + 1;
    if (t.IsWord("CASE")) {
        int depth = 0;
        for (size_t k = j; k < in.size(); ++k) {
            if (in[k].IsWord("CASE"))
                ++depth;
            else if (in[k].IsWord("END") && --depth == 0)
                return k + 1;
        }
        throw SqlSyntaxError("CASE without END");
    }
    if (t.Kind == SqlTokenKind::Number || t.Kind == SqlTokenKind::String || t.Kind == SqlTokenKind::Variable)
        return j + 1;
    if (!IsName(t) || IsExpressionKeyword(t))
        return i;
    size_t k = j + 1;
    while (k + 1 < in.size() && IsDot(in[k]) && (IsName(in[k + 1]) || in[k + 1].IsSymbol("*")))
        k += 2;
    if (k < in.size() && IsOpen(in[k]))
        k = MatchingClose(in, k) + 1;
    return k;
}

void RewritePlusInto(SqlTokens& in, size_t begin, size_t end, SqlTokens& out);

bool HasPlus(const SqlTokens& in, size_t begin, size_t end)
{
    for (size_t i = begin; i < end; ++i) {
        if (in[i].IsSymbol("+"))
            return true;
    }
    return false;
}

// Writes one operand, rewriting what is inside its parentheses and CASE ... END; most operands
// hold no + and are copied as they are.
void RewriteOperandInto(SqlTokens& in, size_t begin, size_t end, SqlTokens& out)
{
    if (!HasPlus(in, begin, end)) {
        out.insert(out.end(), std::make_move_iterator(in.begin() + begin), std::make_move_iterator(in.begin() + end));
        return;
    }
    size_t i = begin;
    while (i < end) {
        if (IsOpen(in[i])) {
            const size_t close = MatchingClose(in, i);
            out.push_back(std::move(in[i]));
            RewritePlusInto(in, i + 1, close, out);
            out.push_back(std::move(in[close]));
            i = close + 1;
        } else if (in[i].IsWord("CASE")) {
            const size_t caseEnd = OperandEnd(in, i) - 1;
            out.push_back(std::move(in[i]));
            RewritePlusInto(in, i + 1, caseEnd, out);
            out.push_back(std::move(in[caseEnd]));
            i = caseEnd + 1;
        } else {
            out.push_back(std::move(in[i++]));
        }
    }
}

SqlTokens RewriteOperand(SqlTokens& in, size_t begin, size_t end)
{
    SqlTokens out;
    RewriteOperandInto(in, begin, end, out);
    return out;
}

// One chain of operands joined by arithmetic operators; every binary + becomes sqlsrv_plus. The
// calls nest to the left ("a + b - c + d" is sqlsrv_plus(sqlsrv_plus(a, b) - c, d)), so all
// their heads are written first and the chain is copied once, whatever its length.
SqlTokens RewriteChain(std::vector<SqlTokens>& operands, const std::vector<SqlToken>& ops)
{
    // Group the operands into terms split by + and - (the operators of the lowest level).
    std::vector<SqlTokens> terms{std::move(operands[0])};
    std::vector<SqlToken> termOps;
    for (size_t k = 0; k < ops.size(); ++k) {
        if (ops[k].IsSymbol("+") || ops[k].IsSymbol("-")) {
            terms.push_back(std::move(operands[k + 1]));
            termOps.push_back(ops[k]);
        } else {
            terms.back().push_back(ops[k]);
            Append(terms.back(), std::move(operands[k + 1]));
        }
    }
    const size_t pluses = size_t(std::count_if(termOps.begin(), termOps.end(),
                                               [](const SqlToken& op) { return op.IsSymbol("+"); }));
    SqlTokens out;
    const bool space = terms[0].front().SpaceBefore;
    for (size_t k = 0; k < pluses; ++k) {
        out.push_back(MakeWord(QStringLiteral("sqlsrv_plus"), k == 0 && space));
        out.push_back(MakeSymbol(QStringLiteral("(")));
    }
    if (pluses > 0)
        terms[0].front().SpaceBefore = false;
    Append(out, std::move(terms[0]));
    for (size_t k = 0; k < termOps.size(); ++k) {
        SqlTokens& term = terms[k + 1];
        if (termOps[k].IsSymbol("-")) {
            out.push_back(termOps[k]);
            Append(out, std::move(term));
            continue;
        }
        out.push_back(MakeSymbol(QStringLiteral(",")));
        term.front().SpaceBefore = true;
        Append(out, std::move(term));
        out.push_back(MakeSymbol(QStringLiteral(")")));
    }
    return out;
}

// Writes [begin, end) with every binary + of the dialect as sqlsrv_plus; chains without a + are
// copied operand by operand.
void RewritePlusInto(SqlTokens& in, size_t begin, size_t end, SqlTokens& out)
{
    size_t i = begin;
    while (i < end) {
        const size_t first = OperandEnd(in, i);
        if (first == i) {
            out.push_back(std::move(in[i++]));
            continue;
        }
        if (first >= end || !IsArithmetic(in[first])) {  // a lone operand, as most are
            RewriteOperandInto(in, i, first, out);
            i = first;
            continue;
        }
        std::vector<std::pair<size_t, size_t>> ranges{{i, first}};
        bool hasPlus = false;
        size_t chainEnd = first;
        while (chainEnd < end && IsArithmetic(in[chainEnd])) {
            const size_t next = OperandEnd(in, chainEnd + 1);
            if (next == chainEnd + 1)
                break;
            hasPlus = hasPlus || in[chainEnd].IsSymbol("+");
            ranges.push_back({chainEnd + 1, next});
            chainEnd = next;
        }
        if (!hasPlus) {
            for (size_t k = 0; k < ranges.size(); ++k) {
                if (k > 0)
                    out.push_back(std::move(in[ranges[k].first - 1]));
                RewriteOperandInto(in, ranges[k].first, ranges[k].second, out);
            }
        } else {
            std::vector<SqlTokens> operands;
            std::vector<SqlToken> ops;
            for (size_t k = 0; k < ranges.size(); ++k) {
                if (k > 0)
                    ops.push_back(std::move(in[ranges[k].first - 1]));
                operands.push_back(RewriteOperand(in, ranges[k].first, ranges[k].second));
            }
            Append(out, RewriteChain(operands, ops));
        }
        i = chainEnd;
    }
}

SqlTokens RewritePlus(SqlTokens& in)
{
    SqlTokens out;
    out.reserve(in.size() + 16);
    RewritePlusInto(in, 0, in.size(), out);
    return out;
}

// --- text comparison rules ----------------------------------------------------------------------

// The partner of every "(" and ")" and of every CASE and its END; npos for other tokens.
std::vector<size_t> Partners(const SqlTokens& tokens)
{
    std::vector<size_t> partner(tokens.size(), SIZE_MAX);
    std::vector<size_t> open;
    std::vector<size_t> cases;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        auto pair = [&](std::vector<size_t>& stack) {
            if (stack.empty())
                return;
            partner[i] = stack.back();
            partner[stack.back()] = i;
            stack.pop_back();
        };
        if (IsOpen(t))
            open.push_back(i);
        else if (IsClose(t))
            pair(open);
        else if (t.IsWord("CASE"))
            cases.push_back(i);
        else if (t.IsWord("END"))
            pair(cases);
    }
    return partner;
}

const SqlWordSet kValueWords = {"NULL", "TRUE", "FALSE", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP"};

bool IsColumnWord(const SqlToken& t)
{
    return IsName(t) && !IsExpressionKeyword(t) && !kValueWords.Contains(t);
}

// Where the operand that ends just before `end` begins (end when none ends there): a name with
// its qualifiers, a call, a parenthesis, CASE ... END or a single value.
size_t OperandStart(const SqlTokens& tokens, const std::vector<size_t>& partner, size_t end)
{
    if (end == 0)
        return end;
    size_t s = end - 1;
    const SqlToken& last = tokens[s];
    if (IsClose(last) || last.IsWord("END")) {
        if (partner[s] == SIZE_MAX)
            return end;
        s = partner[s];
        if (!IsClose(last) || s == 0 || !IsColumnWord(tokens[s - 1]))
            return s;
        --s;  // the function's name
    } else if (last.Kind == SqlTokenKind::Number || last.Kind == SqlTokenKind::String ||
               last.Kind == SqlTokenKind::Variable) {
        return s;
    } else if (!IsName(last) || IsExpressionKeyword(last)) {
        return end;
    }
    while (s >= 2 && IsDot(tokens[s - 1]) && IsName(tokens[s - 2]))
        s -= 2;
    return s;
}

// A column of a table: it brings its own collation, which the comparison then uses.
bool IsPlainColumn(const SqlTokens& tokens, size_t begin, size_t end)
{
    if (begin >= end || !IsColumnWord(tokens[begin]))
        return false;
    for (size_t i = begin; i < end; ++i) {
        if (!IsName(tokens[i]) && !IsDot(tokens[i]) && !tokens[i].IsSymbol("*"))
            return false;
    }
    return true;
}

bool IsComparison(const SqlToken& t)
{
    static constexpr SqlKeyword operators[] = {"=", "<>", "!=", "<", ">", "<=", ">=", "!<", "!>", "=="};
    if (t.Kind != SqlTokenKind::Symbol)
        return false;
    for (const SqlKeyword op : operators) {
        if (t.IsSymbol(op))
            return true;
    }
    return false;
}

// The end of the item of a GROUP BY or ORDER BY list that starts at i.
size_t ListItemEnd(const SqlTokens& tokens, const std::vector<size_t>& partner, size_t i)
{
    static const SqlWordSet ends = {"HAVING", "ORDER", "UNION", "EXCEPT", "INTERSECT", "LIMIT", "ASC", "DESC",
                                    "WINDOW", "COLLATE", "OFFSET", "FOR"};
    for (; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        if (t.IsSymbol(",") || t.IsSymbol(";") || IsClose(t) || ends.Contains(t))
            return i;
        if ((IsOpen(t) || t.IsWord("CASE")) && partner[i] != SIZE_MAX)
            i = partner[i];
    }
    return i;
}

// The server's collation named in front of the token at At, followed by Alias (AS "name") when
// it is not empty.
struct CollationInsert {
    size_t At = 0;
    SqlTokens Alias;
};

// The items of a SELECT DISTINCT list that are not columns compare their texts under the
// collation too; an item without an alias keeps the name SQLite would have given it.
void CollateDistinctItems(const SqlTokens& tokens, const std::vector<size_t>& partner, size_t first,
                          std::vector<CollationInsert>& inserts)
{
    static const SqlWordSet listEnds = {"FROM", "INTO", "UNION", "EXCEPT", "INTERSECT", "ORDER", "LIMIT", "WHERE"};
    size_t item = first;
    while (item < tokens.size()) {
        size_t end = item;
        size_t as = SIZE_MAX;
        for (; end < tokens.size(); ++end) {
            const SqlToken& t = tokens[end];
            if (t.IsSymbol(",") || t.IsSymbol(";") || IsClose(t) || listEnds.Contains(t))
                break;
            if (t.IsWord("AS"))
                as = end;
            if ((IsOpen(t) || t.IsWord("CASE")) && partner[end] != SIZE_MAX)
                end = partner[end];
        }
        size_t exprEnd = as != SIZE_MAX ? as : end;
        bool hasAlias = as != SIZE_MAX;
        if (!hasAlias && end - item >= 2) {
            const SqlToken& last = tokens[end - 1];
            const SqlToken& before = tokens[end - 2];
            const bool aliasToken = last.Kind == SqlTokenKind::QuotedName || last.Kind == SqlTokenKind::String ||
                                    IsColumnWord(last);
            const bool valueBefore = IsClose(before) || before.IsWord("END") || before.Kind == SqlTokenKind::Number ||
                                     before.Kind == SqlTokenKind::String || IsColumnWord(before);
            if (aliasToken && valueBefore) {
                exprEnd = end - 1;
                hasAlias = true;
            }
        }
        const bool star = exprEnd == item + 1 && tokens[item].IsSymbol("*");
        if (exprEnd > item && !star && !IsPlainColumn(tokens, item, exprEnd)) {
            SqlTokens alias;
            if (!hasAlias) {
                QString name = JoinSqlTokens(tokens.begin() + item, tokens.begin() + exprEnd);
                alias.push_back(MakeWord(QStringLiteral("AS")));
                alias.push_back({SqlTokenKind::QuotedName, u'"' + name.replace(u'"', QLatin1String("\"\"")) + u'"', true});
            }
            inserts.push_back({exprEnd, std::move(alias)});
        }
        if (end >= tokens.size() || !tokens[end].IsSymbol(","))
            return;
        item = end + 1;
    }
}

// Texts compare as the client's dialect compares them (no regard to case, trailing blanks
// ignored) whatever the operands are. A column brings that rule with it (text columns are declared
// with the server's collation); where neither side of a comparison is a column, the collation is
// named on one side. IN and BETWEEN take it from their left side, a simple CASE from its operand;
// GROUP BY, ORDER BY and SELECT DISTINCT items that are not columns name it too.
void ApplyTextCollation(SqlTokens& tokens)
{
    const std::vector<size_t> partner = Partners(tokens);
    std::vector<CollationInsert> inserts;
    auto collateBefore = [&](size_t at) { inserts.push_back({at, {}}); };
    auto collateLeftOf = [&](size_t at) {
        size_t end = at;
        if (end > 0 && tokens[end - 1].IsWord("NOT"))
            --end;
        const size_t start = OperandStart(tokens, partner, end);
        if (start < end && !IsPlainColumn(tokens, start, end))
            collateBefore(end);
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        const SqlToken& t = tokens[i];
        if (IsComparison(t)) {
            const size_t start = OperandStart(tokens, partner, i);
            const size_t end = OperandEnd(tokens, i + 1);
            if (start < i && end > i + 1 && !IsPlainColumn(tokens, start, i) && !IsPlainColumn(tokens, i + 1, end))
                collateBefore(end);
        } else if ((t.IsWord("IN") && FollowedByOpen(tokens, i)) || t.IsWord("BETWEEN")) {
            collateLeftOf(i);
        } else if (t.IsWord("CASE") && i + 1 < tokens.size() && !tokens[i + 1].IsWord("WHEN")) {
            const size_t end = OperandEnd(tokens, i + 1);
            if (end > i + 1 && !IsPlainColumn(tokens, i + 1, end))
                collateBefore(end);
        } else if (t.IsWord("SELECT") && i + 1 < tokens.size() && tokens[i + 1].IsWord("DISTINCT")) {
            CollateDistinctItems(tokens, partner, i + 2, inserts);
        } else if ((t.IsWord("GROUP") || t.IsWord("ORDER")) && i + 1 < tokens.size() && tokens[i + 1].IsWord("BY")) {
            for (size_t item = i + 2; item < tokens.size();) {
                const size_t end = ListItemEnd(tokens, partner, item);
                if (end > item && !IsPlainColumn(tokens, item, end) &&
                    !(end == item + 1 && tokens[item].Kind == SqlTokenKind::Number))
                    collateBefore(end);
                size_t next = end;
                while (next < tokens.size() && (tokens[next].IsWord("ASC") || tokens[next].IsWord("DESC")))
                    ++next;
                if (next >= tokens.size() || !tokens[next].IsSymbol(","))
                    break;
                item = next + 1;
            }
        }
    }
    if (inserts.empty())
        return;
    std::stable_sort(inserts.begin(), inserts.end(), [](const auto& a, const auto& b) { return a.At < b.At; });
    SqlTokens out;
    out.reserve(tokens.size() + 2 * inserts.size());
    size_t next = 0;
    for (size_t i = 0; i <= tokens.size(); ++i) {
        // One COLLATE is enough where several rules meet.
        for (bool collated = false; next < inserts.size() && inserts[next].At == i; ++next) {
            if (collated && inserts[next].Alias.empty())
                continue;
            out.push_back(MakeWord(QStringLiteral("COLLATE")));
            out.push_back(MakeWord(TextCollationName()));
            Append(out, std::move(inserts[next].Alias));
            collated = true;
        }
        if (i < tokens.size())
            out.push_back(std::move(tokens[i]));
    }
    tokens = std::move(out);
}

// SQLite ends a [name] at its first "]", so a name with a doubled "]]" inside is written in
// double quotes instead.
void RequoteBracketNames(SqlTokens& tokens)
{
    for (SqlToken& t : tokens) {
        if (t.Kind != SqlTokenKind::QuotedName || !t.Text.startsWith(u'[') || !t.Text.contains(QLatin1String("]]")))
            continue;
        QString name = SqlNameOf(t);
        t = {SqlTokenKind::QuotedName, u'"' + name.replace(u'"', QLatin1String("\"\"")) + u'"', t.SpaceBefore};
    }
}

// @name is a parameter the runner binds (names in lower case: the dialect ignores their case);
// @@ROWCOUNT and @@TRANCOUNT are bound by the runner too.
void RewriteVariables(SqlTokens& tokens)
{
    for (SqlToken& t : tokens) {
        if (t.Kind != SqlTokenKind::Variable)
            continue;
        if (!t.Text.startsWith(QLatin1String("@@"))) {
            t = {SqlTokenKind::Variable, t.Text.toLower(), t.SpaceBefore};
        } else if (t.Text.compare(QLatin1String("@@ROWCOUNT"), Qt::CaseInsensitive) == 0) {
            t = {SqlTokenKind::Variable, QLatin1String(kRowCountParameter), t.SpaceBefore};
        } else if (t.Text.compare(QLatin1String("@@TRANCOUNT"), Qt::CaseInsensitive) == 0) {
            t = {SqlTokenKind::Variable, QLatin1String(kTranCountParameter), t.SpaceBefore};
        } else if (t.Text.compare(QLatin1String("@@IDENTITY"), Qt::CaseInsensitive) == 0) {
            t = {SqlTokenKind::Word, QStringLiteral("last_insert_rowid()"), t.SpaceBefore};
        } else if (t.Text.compare(QLatin1String("@@ERROR"), Qt::CaseInsensitive) == 0) {
            t = {SqlTokenKind::Number, QStringLiteral("0"), t.SpaceBefore};  // a failed statement ends the batch
        } else {
            throw SqlSyntaxError(("unsupported system variable " + t.Text).toStdString());
        }
    }
}

// The rewriting descends into every parenthesis and CASE; text nested deeper than any real query
// is refused rather than risking the server's stack, and parentheses must pair up.
void CheckNesting(const SqlTokens& tokens)
{
    constexpr int kMaxDepth = 200;
    int depth = 0;
    int parentheses = 0;
    for (const SqlToken& t : tokens) {
        if (IsOpen(t)) {
            ++depth;
            ++parentheses;
        } else if (IsClose(t)) {
            --depth;
            if (--parentheses < 0)
                throw SqlSyntaxError("unbalanced parentheses");
        } else if (t.IsWord("CASE")) {
            ++depth;
        } else if (t.IsWord("END")) {
            --depth;
        }
        if (depth > kMaxDepth)
            throw SqlSyntaxError("the text is nested too deeply");
    }
    if (parentheses != 0)
        throw SqlSyntaxError("unbalanced parentheses");
}

// Which of the rewrites that copy the tokens a statement needs; most need none of them.
struct Needs {
    bool Prefixes = false;
    bool SysObjects = false;
    bool Casts = false;
    bool Plus = false;
    bool Temp = false;
    bool Variables = false;
    bool Catalog = false;
    bool Hints = false;
};

Needs NeedsOf(const SqlTokens& tokens)
{
    Needs needs;
    for (const SqlToken& t : tokens) {
        if (t.Kind == SqlTokenKind::Symbol) {
            needs.Plus = needs.Plus || t.IsSymbol("+");
        } else if (t.Kind == SqlTokenKind::Variable) {
            needs.Variables = true;
        } else if (IsName(t)) {
            needs.Temp = needs.Temp || IsTempName(t);
            needs.Catalog = needs.Catalog || IsNamed(t, "syscolumns") || IsNamed(t, "INFORMATION_SCHEMA");
            needs.Hints = needs.Hints || kTableHints.Contains(t) || t.IsWord("INDEX");
            needs.Prefixes = needs.Prefixes || IsNamed(t, "dbo") || IsNamed(t, "Master");
            needs.SysObjects = needs.SysObjects || IsNamed(t, "sysobjects");
            needs.Casts = needs.Casts || t.IsWord("CAST") || t.IsWord("CONVERT");
        }
    }
    return needs;
}

}  // namespace

QString TranslateSqlStatement(SqlTokens tokens, const SqlDialectOptions& options)
{
    CheckNesting(tokens);
    const Needs needs = NeedsOf(tokens);
    SqlTokens t = needs.Temp ? RewriteTempTables(tokens) : std::move(tokens);
    if (needs.Prefixes)
        t = RewriteOwnerPrefixes(t, options);
    QuoteSqliteReservedNames(t);
    if (needs.Hints)
        t = RewriteTableHints(t);
    if (IsCreateTable(t))
        t = RewriteCreateTable(t);
    else if (!t.empty() && t[0].IsWord("UPDATE"))
        t = RewriteUpdate(t);
    else if (!t.empty() && t[0].IsWord("DELETE"))
        t = RewriteDelete(t);
    if (needs.Catalog)
        t = RewriteCatalogViews(t);
    if (needs.SysObjects)
        t = RewriteSysObjects(t, options);
    RenameFunctions(t);
    if (needs.Casts)
        t = RewriteCasts(std::move(t));
    RewriteTop(t);
    if (needs.Plus)
        t = RewritePlus(t);
    ApplyTextCollation(t);
    if (needs.Variables)
        RewriteVariables(t);
    RequoteBracketNames(t);
    return JoinSqlTokens(t);
}

QString TranslateSqlStatement(const QString& text, const SqlDialectOptions& options)
{
    return TranslateSqlStatement(TokenizeSql(text), options);
}
