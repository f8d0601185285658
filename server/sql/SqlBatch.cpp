/*
 * Turns the text of an SQL batch into a tree of SqlBatchNode without running anything.
 * ParseSqlBatch hands the text to a BatchParser, which tokenizes it once and walks the tokens by
 * recursive descent with a single cursor. Statements need no separator, so StatementEnd works out
 * where each plain one stops; its tokens are then taken out, translated and stored in a node. IF,
 * WHILE and BEGIN become nodes with children. Declarations, loop depth and nesting are kept in the
 * parser while it reads, so statements must be parsed in text order. Text it cannot accept throws
 * SqlSyntaxError, and then no tree is returned.
 */
#include "server/sql/SqlBatch.h"

#include "server/sql/SqlCatalog.h"

#include <QHash>


#include <limits>

namespace {

// Words that begin a statement of their own at the outer level of a batch.
const SqlWordSet kStatementStarters = {"SELECT", "INSERT", "UPDATE",  "DELETE", "IF",       "BEGIN",  "END",
                                       "ELSE",   "EXEC",   "EXECUTE", "SET",    "DECLARE",  "PRINT",  "RETURN",
                                       "DBCC",   "DUMP",   "TRUNCATE", "CREATE", "DROP",    "ALTER",  "WHILE",
                                       "VACUUM", "PRAGMA", "ATTACH",  "DETACH", "COMMIT",   "ROLLBACK",
                                       "SAVE",   "BREAK",  "CONTINUE"};

// Words that begin an SQL statement, as opposed to the name of a procedure called without EXEC.
const SqlWordSet kSqlStatementWords = {"WITH",    "REPLACE", "ANALYZE", "REINDEX", "EXPLAIN",
                                       "SAVEPOINT", "RELEASE", "VALUES", "GRANT",   "REVOKE",
                                       "USE",     "BACKUP",  "RESTORE", "GO"};

// True for a word that can end the statement before it. ELSE and END are in the set too, so a
// statement inside IF or BEGIN stops in front of them.
bool IsStarter(const SqlToken& token)
{
    return kStatementStarters.Contains(token);
}

// Strips the outer quotes and halves the doubled ones inside: 'it''s' becomes it's. The literal
// must still have both its quotes, because the first and last characters are dropped unseen.
QString UnquoteString(const QString& literal)
{
    QString inner = literal.mid(1, literal.size() - 2);
    return inner.replace(QStringLiteral("''"), QStringLiteral("'"));
}

// Picks the type of a numeric procedure argument from how it is written: a point or an exponent
// gives a double, anything else an integer. The sign is a separate token, so it comes in as a
// flag.
QVariant NumberValue(const QString& text, bool negative)
{
    bool ok = false;
    const int sign = negative ? -1 : 1;
    // The hex test matters because E is also a hex digit: 0x1E must be read as 30, not as a number
    // with an exponent, while 1e3 becomes the double 1000.
    if (text.contains(u'.') || ((text.contains(u'e') || text.contains(u'E')) && !text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))) {
        const double value = text.toDouble(&ok);
        if (!ok)
            throw SqlSyntaxError("bad number");
        return QVariant(sign * value);
    }
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    // The 0x prefix is cut off before the digits are read in base 16. Digits that do not fit 64
    // bits leave ok false and are refused below, not wrapped.
    const qint64 whole = sign * (hex ? text.mid(2).toLongLong(&ok, 16) : text.toLongLong(&ok));
    if (!ok)
        throw SqlSyntaxError("bad number");
    // The narrowest type that holds the value is used: 5 travels as a 32-bit integer, 3000000000
    // as a 64-bit one. The sign is already applied, so -2147483648 still fits 32 bits.
    if (whole >= std::numeric_limits<qint32>::min() && whole <= std::numeric_limits<qint32>::max())
        return QVariant(qint32(whole));
    return QVariant(qlonglong(whole));
}

// Parses one batch and is then discarded. Each statement method starts with pos_ on the
// statement's first token, ParseExec on the procedure's name, and leaves pos_ on the first token
// it did not use. After an exception the counters are not restored, so a parser that has thrown
// must not be used again.
class BatchParser {
public:
    BatchParser(const QString& text, const SqlDialectOptions& options)
        : tokens_(TokenizeSql(text)), options_(options)
    {
    }

    std::vector<SqlBatchNode> ParseAll()
    {
        std::vector<SqlBatchNode> nodes = ParseList(false);
        if (pos_ < tokens_.size())
            throw SqlSyntaxError(("unexpected " + tokens_[pos_].Text).toStdString());
        return nodes;
    }

private:
    // Reads the current token without a bounds check; callers test AtEnd() first.
    const SqlToken& Peek() const { return tokens_[pos_]; }
    bool AtEnd() const { return pos_ >= tokens_.size(); }

    void SkipSeparators()
    {
        while (!AtEnd() && Peek().IsSymbol(";"))
            ++pos_;
    }

    // Reads statements until the text ends or, with untilEnd, until the END that closes a block.
    // That END is left unread for ParseBlock to step over. An END or ELSE seen here belongs to no
    // open construct of this list, so it is an error unless the list was waiting for END.
    std::vector<SqlBatchNode> ParseList(bool untilEnd)
    {
        std::vector<SqlBatchNode> nodes;
        for (;;) {
            SkipSeparators();
            if (AtEnd()) {
                if (untilEnd)
                    throw SqlSyntaxError("BEGIN without END");
                return nodes;
            }
            if (Peek().IsWord("END")) {
                if (!untilEnd)
                    throw SqlSyntaxError("END without BEGIN");
                return nodes;
            }
            if (Peek().IsWord("ELSE"))
                throw SqlSyntaxError("ELSE without IF");
            nodes.push_back(ParseStatement());
        }
    }

    // IF and BEGIN nest by recursion; deeper than this is no real batch.
    static constexpr int kMaxNesting = 64;

    // Wraps ParseOneStatement with the depth count. The count falls again once a statement is
    // complete, so a long batch of siblings stays at depth 1 and only real nesting adds up; the
    // 65th level is refused before it can use more stack.
    SqlBatchNode ParseStatement()
    {
        if (++nesting_ > kMaxNesting)
            throw SqlSyntaxError("IF and BEGIN are nested too deeply");
        SqlBatchNode node = ParseOneStatement();
        --nesting_;
        return node;
    }

    // Chooses the parse method by the statement's first word. What no case claims goes to
    // ParsePlain as ordinary SQL.
    SqlBatchNode ParseOneStatement()
    {
        SkipSeparators();
        if (AtEnd())
            throw SqlSyntaxError("a statement is missing");
        // Only the very first statement of a batch may call a procedure without EXEC. started_ is
        // set before any recursion, so after a leading IF or BEGIN the statements inside no longer
        // count as first.
        const bool first = !started_;
        started_ = true;
        const SqlToken& t = Peek();
        if (t.IsWord("IF"))
            return ParseIf();
        if (t.IsWord("WHILE"))
            return ParseWhile();
        if (t.IsWord("BREAK") || t.IsWord("CONTINUE"))
            return ParseLoopJump();
        if (t.IsWord("RETURN"))
            return ParseReturn();
        if (t.IsWord("DECLARE"))
            return ParseDeclare();
        if (t.IsWord("PRINT"))
            return ParsePrint();
        // Must come before the test for a plain BEGIN: BEGIN TRAN opens a transaction and has no
        // matching END, so reading it as a block would fail at the end of the text.
        if ((t.IsWord("BEGIN") && BeginsTransaction()) || t.IsWord("COMMIT") || t.IsWord("ROLLBACK") || t.IsWord("SAVE"))
            return ParseTransaction();
        if (t.IsWord("BEGIN"))
            return ParseBlock();
        if (t.IsWord("EXEC") || t.IsWord("EXECUTE")) {
            ++pos_;
            return ParseExec();
        }
        if (t.IsWord("SET"))
            return ParseSet();
        if (t.IsWord("DBCC") || t.IsWord("DUMP"))
            return ParseMaintenance();
        if (t.IsWord("VACUUM"))
            throw SqlSyntaxError("VACUUM is not accepted in SQL text");  // VACUUM INTO writes any file
        // Tested after all the keywords, so a bare word gets here only when no statement form has
        // claimed it. ParseExec expects pos_ on the procedure's name, which is why the EXEC branch
        // steps over its keyword and this one does not.
        if (first && IsProcedureName(t))
            return ParseExec();
        return ParsePlain();
    }

    // Looks one token past BEGIN without moving pos_. A BEGIN that is the last token is no
    // transaction; ParseBlock then reports the missing END.
    bool BeginsTransaction() const
    {
        if (pos_ + 1 >= tokens_.size())
            return false;
        const SqlToken& next = tokens_[pos_ + 1];
        return next.IsWord("TRAN") || next.IsWord("TRANSACTION");
    }

    // A quoted name cannot be a keyword, so it is accepted at once. A bare word must be in neither
    // keyword set; otherwise a batch that opens with WITH or REPLACE would be taken for a
    // procedure call.
    bool IsProcedureName(const SqlToken& t) const
    {
        if (t.Kind == SqlTokenKind::QuotedName)
            return true;
        return t.Kind == SqlTokenKind::Word && !kStatementStarters.Contains(t) && !kSqlStatementWords.Contains(t);
    }

    // The end of the statement that starts at `start`: a ";" or the next statement keyword at the
    // outer level (outside parentheses and CASE ... END).
    size_t StatementEnd(size_t start, size_t from) const
    {
        // The first word decides which later keywords still belong to the same statement. `from`
        // lies past that word, so the statement does not end on its own keyword.
        const QString kind = tokens_[start].Text.toUpper();
        // INSERT ... SELECT, CREATE ... AS SELECT; WITH and EXPLAIN lead into one statement.
        bool selectMayFollow = kind == "INSERT" || kind == "CREATE";
        // WITH and EXPLAIN come before the real statement, so the first SELECT, INSERT, UPDATE or
        // DELETE after them continues the statement instead of ending it.
        bool statementMayFollow = kind == "WITH" || kind == "EXPLAIN";
        int depth = 0;
        int caseDepth = 0;
        for (size_t i = from; i < tokens_.size(); ++i) {
            const SqlToken& t = tokens_[i];
            if (t.IsSymbol("(")) {
                ++depth;
                continue;
            }
            if (t.IsSymbol(")")) {
                --depth;
                continue;
            }
            // Inside parentheses nothing can end the statement, so subqueries and the bodies of
            // common table expressions need no rule of their own.
            if (depth > 0)
                continue;
            if (t.IsSymbol(";"))
                return i;
            if (t.IsWord("CASE")) {
                ++caseDepth;
                continue;
            }
            // An END with a CASE open closes that CASE. With none open it falls through, counts as
            // a starter and ends the statement, which leaves it for the enclosing block.
            if (t.IsWord("END") && caseDepth > 0) {
                --caseDepth;
                continue;
            }
            // INSERT with VALUES has its rows already, so a SELECT after it starts a new
            // statement: INSERT INTO t VALUES (1) SELECT 2 gives two statements.
            if (t.IsWord("VALUES"))
                selectMayFollow = false;
            if (caseDepth > 0 || !IsStarter(t))
                continue;
            if (statementMayFollow && (t.IsWord("SELECT") || t.IsWord("INSERT") || t.IsWord("UPDATE") ||
                                       t.IsWord("DELETE"))) {
                // The allowance is used up by one statement. If that is an INSERT, it may still be
                // followed by the SELECT that feeds it, as in WITH c AS (...) INSERT INTO t SELECT
                // a FROM c.
                statementMayFollow = false;
                selectMayFollow = t.IsWord("INSERT");
                continue;
            }
            const SqlToken* prev = i > start ? &tokens_[i - 1] : nullptr;
            if (t.IsWord("SELECT")) {
                // A SELECT after a set operator is the next arm of the same query; ALL is in the
                // list for UNION ALL SELECT.
                if (prev && (prev->IsWord("UNION") || prev->IsWord("ALL") || prev->IsWord("EXCEPT") ||
                             prev->IsWord("INTERSECT")))
                    continue;
                // One SELECT is allowed as the source of an INSERT or CREATE, and the flag is then
                // cleared. In INSERT INTO t SELECT 1 SELECT 2 the second SELECT therefore ends the
                // INSERT.
                if (selectMayFollow) {
                    selectMayFollow = false;
                    continue;
                }
            } else if (t.IsWord("INSERT") || t.IsWord("UPDATE") || t.IsWord("DELETE")) {
                // After these words INSERT, UPDATE or DELETE names an event and not a statement,
                // as in ON DELETE CASCADE or the AFTER INSERT of a trigger.
                if (prev && (prev->IsWord("ON") || prev->IsWord("OF") || prev->IsWord("FOR") ||
                             prev->IsWord("AFTER") || prev->IsWord("BEFORE") || prev->IsWord("INSTEAD")))
                    continue;
            } else if (t.IsWord("SET") && kind == "UPDATE") {
                // The SET of UPDATE t SET a = 1 is a clause, although SET also begins a statement.
                continue;
            } else if ((t.IsWord("DROP") || t.IsWord("ADD")) && kind == "ALTER") {
                // ALTER TABLE t DROP COLUMN c is one statement, although DROP can begin one.
                continue;
            }
            return i;
        }
        return tokens_.size();
    }

    // The tokens of the statement that starts at pos_ and ends at end; nothing reads them in
    // tokens_ again, so they are moved out.
    SqlTokens Take(size_t end)
    {
        // Only the tokens before end are moved from. The vector keeps its length, so indexes
        // already worked out stay valid.
        SqlTokens taken(std::make_move_iterator(tokens_.begin() + pos_), std::make_move_iterator(tokens_.begin() + end));
        pos_ = end;
        return taken;
    }

    // Handles any statement without a method of its own. A SELECT can turn out to be one of two
    // special forms here: one that sets variables, or one that creates a table through INTO.
    SqlBatchNode ParsePlain()
    {
        // The search begins one token further on, so at least one token is used up and ParseList
        // moves forward even on a word it does not know.
        const size_t end = StatementEnd(pos_, pos_ + 1);
        SqlTokens statement = Take(end);
        if (IsAssigningSelect(statement))
            return AssignFromSelect(statement);
        // SelectIntoAt returns 0 for "none"; index 0 holds SELECT itself, so it can never be the
        // place of INTO.
        if (const size_t into = SelectIntoAt(statement))
            return SelectInto(statement, into);
        SqlBatchNode node;
        node.NodeKind = SqlBatchNode::Kind::Statement;
        // Has to be read before SetSql, which moves the tokens away.
        node.ConstantValue = ConstantSelectValue(statement);
        SetSql(node, std::move(statement));
        return node;
    }

    // Every text a node runs goes through here: variables must be declared before they are used.
    QString Translate(SqlTokens tokens) const
    {
        // declared_ grows as the text is read and nothing is taken out of it. The check therefore
        // goes by position in the text and not by block: a variable declared inside BEGIN ... END
        // may be used after it, but not before its DECLARE. Names that start with @@ are not
        // looked up.
        for (const SqlToken& t : tokens) {
            if (t.Kind == SqlTokenKind::Variable && !t.Text.startsWith(QLatin1String("@@")) &&
                !declared_.contains(t.Text.toLower()))
                throw SqlSyntaxError(("Must declare the scalar variable " + t.Text).toStdString());
        }
        return TranslateSqlStatement(std::move(tokens), options_);
    }

    // Keeps Sql and Utf8 the same text. Code that sets Sql directly, as IF, WHILE and the catalog
    // procedures do, has to fill Utf8 itself.
    void SetSql(SqlBatchNode& node, SqlTokens tokens) const
    {
        node.Sql = Translate(std::move(tokens));
        node.Utf8 = node.Sql.toUtf8();
    }

    // Index of the depth-0 word of s (from `from`) that ends a SELECT's column list, or s.size().
    static size_t ColumnListEnd(const SqlTokens& s, size_t from)
    {
        // The first of these words outside parentheses ends the list, so in SELECT a, (SELECT b
        // FROM c) FROM d the inner FROM is passed over and the outer one is found.
        static const SqlWordSet ends = {"FROM", "INTO", "WHERE", "GROUP", "HAVING", "ORDER", "UNION", "EXCEPT", "INTERSECT"};
        int depth = 0;
        for (size_t i = from; i < s.size(); ++i) {
            if (s[i].IsSymbol("("))
                ++depth;
            else if (s[i].IsSymbol(")"))
                --depth;
            else if (depth == 0 && ends.Contains(s[i]))
                return i;
        }
        return s.size();
    }

    // The depth-0 commas of s in [from, to).
    static std::vector<size_t> CommasIn(const SqlTokens& s, size_t from, size_t to)
    {
        std::vector<size_t> commas;
        int depth = 0;
        for (size_t i = from; i < to; ++i) {
            // CASE and END count like a pair of parentheses, so the commas found separate whole
            // items; the comma in decimal(10, 2) lies at depth 1 and is skipped.
            if (s[i].IsSymbol("(") || s[i].IsWord("CASE"))
                ++depth;
            else if (s[i].IsSymbol(")") || s[i].IsWord("END"))
                --depth;
            else if (depth == 0 && s[i].IsSymbol(","))
                commas.push_back(i);
        }
        return commas;
    }

    // SELECT @a = ..., @b = ... [FROM ...]
    static bool IsAssigningSelect(const SqlTokens& s)
    {
        // Looks at the first column only; AssignFromSelect then insists that the others set
        // variables too. More than three tokens are required so that there is something after the
        // equals sign. A SELECT whose first column is an @@ name stays an ordinary statement.
        return s.size() > 3 && s[0].IsWord("SELECT") && s[1].Kind == SqlTokenKind::Variable &&
               !s[1].Text.startsWith(QLatin1String("@@")) && s[2].IsSymbol("=");
    }

    // The value converted to the variable's declared type, as SQL text of the dialect.
    SqlTokens ConvertedTo(const QString& variable, const SqlTokens& expr) const
    {
        // The type comes from declared_, so a DECLARE must record its variable before its initial
        // value is converted.
        const auto declared = declared_.constFind(variable);
        if (declared == declared_.constEnd())
            throw SqlSyntaxError(("Must declare the scalar variable " + variable).toStdString());
        if (expr.empty())
            throw SqlSyntaxError(("no value given to " + variable).toStdString());
        // The inner parentheses keep the expression whole whatever it contains: 'x' for a
        // varchar(20) becomes CAST(('x') AS varchar(20)).
        SqlTokens out = TokenizeSql(QStringLiteral("CAST(("));
        out.insert(out.end(), expr.begin(), expr.end());
        const SqlTokens tail = TokenizeSql(QStringLiteral(") AS %1)").arg(declared.value()));
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    }

    // Rewrites the assignments as a plain query whose columns stand in the same order as
    // node.Variables. SELECT @a = 1, @b = x FROM t, with both declared int, becomes SELECT
    // CAST((1) AS int), CAST((x) AS int) FROM t with the variables @a and @b. That shared order is
    // what ties a value to its variable.
    SqlBatchNode AssignFromSelect(const SqlTokens& s)
    {
        const size_t listEnd = ColumnListEnd(s, 1);
        std::vector<size_t> bounds = CommasIn(s, 1, listEnd);
        bounds.push_back(listEnd);
        SqlBatchNode node;
        node.NodeKind = SqlBatchNode::Kind::Assign;
        SqlTokens query{s[0]};
        size_t start = 1;
        for (size_t bound : bounds) {
            // A column needs at least three tokens: variable, equals sign, value. For @a = 1 at
            // index 1 the bound is 4, which just passes. A column that only reads data is refused,
            // since it would have no variable to go to.
            if (bound < start + 3 || s[start].Kind != SqlTokenKind::Variable || !s[start + 1].IsSymbol("="))
                throw SqlSyntaxError("a SELECT that sets variables must set one in every column");
            const QString variable = s[start].Text.toLower();
            if (start > 1)
                query.push_back(s[start - 1]);  // the comma
            SqlTokens value = ConvertedTo(variable, SqlTokens(s.begin() + start + 2, s.begin() + bound));
            // The CAST was tokenized from a text of its own, where nothing stood before it, so the
            // space after SELECT or the comma has to be asked for.
            value.front().SpaceBefore = true;
            query.insert(query.end(), value.begin(), value.end());
            node.Variables << variable;
            start = bound + 1;
        }
        // Everything from FROM on is carried over unchanged; when there is no such clause listEnd
        // is the size and nothing is added.
        query.insert(query.end(), s.begin() + listEnd, s.end());
        SetSql(node, query);
        return node;
    }

    // Index of INTO in "SELECT ... INTO table FROM ...", 0 when there is none.
    static size_t SelectIntoAt(const SqlTokens& s)
    {
        // INTO counts only directly after the column list. In any other SELECT the list ends at
        // another word, or at the end of the text, and the answer is 0.
        if (s.empty() || !s[0].IsWord("SELECT"))
            return 0;
        const size_t at = ColumnListEnd(s, 1);
        return at < s.size() && s[at].IsWord("INTO") ? at : 0;
    }

    // Splits the statement in two: the query without its INTO part, and the translated name of the
    // table. SELECT a INTO #t FROM x gives the query SELECT a FROM x and the target #t, each then
    // put through Translate.
    SqlBatchNode SelectInto(const SqlTokens& s, size_t into)
    {
        // The table's name: a name with its qualifiers ("#t", "tempdb..#t", "[dbo].[X]").
        size_t end = into + 1;
        // FROM and WHERE are word tokens like a name, so they must be excluded here, or the loop
        // would run on into the rest of the query.
        while (end < s.size() && (s[end].Kind == SqlTokenKind::Word || s[end].Kind == SqlTokenKind::QuotedName ||
                                  s[end].IsSymbol(".")) &&
               !(s[end].IsWord("FROM") || s[end].IsWord("WHERE")))
            ++end;
        if (end == into + 1)
            throw SqlSyntaxError("SELECT ... INTO needs the name of the new table");
        SqlTokens query(s.begin(), s.begin() + into);
        query.insert(query.end(), s.begin() + end, s.end());
        SqlBatchNode node;
        node.NodeKind = SqlBatchNode::Kind::SelectInto;
        SetSql(node, query);
        node.Target = Translate(SqlTokens(s.begin() + into + 1, s.begin() + end));
        // Built from the translated query and target, so it has to follow both; it is the text
        // that fills the table once that exists.
        node.InsertUtf8 = ("INSERT INTO " + node.Target + u' ' + node.Sql).toUtf8();
        return node;
    }

    // "select -100": a SELECT of one integer and nothing else (an alias allowed).
    static std::optional<qint64> ConstantSelectValue(const SqlTokens& s)
    {
        // Strict on purpose about what may follow the number: select -100 as x gives -100, while
        // select 1 + 1 or select 1 from t leaves tokens over and gives no value. A number with a
        // point, or one too large for 64 bits, gives none either.
        if (s.size() < 2 || !s[0].IsWord("SELECT"))
            return std::nullopt;
        size_t i = 1;
        bool negative = false;
        if (s[i].IsSymbol("-") || s[i].IsSymbol("+")) {
            negative = s[i].IsSymbol("-");
            ++i;
        }
        if (i >= s.size() || s[i].Kind != SqlTokenKind::Number)
            return std::nullopt;
        bool ok = false;
        const qint64 value = s[i].Text.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        ++i;
        if (i < s.size() && s[i].IsWord("AS"))
            ++i;
        if (i < s.size() && (s[i].Kind == SqlTokenKind::Word || s[i].Kind == SqlTokenKind::QuotedName ||
                             s[i].Kind == SqlTokenKind::String))
            ++i;
        if (i != s.size())
            return std::nullopt;
        return negative ? -value : value;
    }

    // The condition of IF or WHILE, up to the statement it governs, as a SELECT giving 1 or 0.
    QString ParseCondition(const char* what)
    {
        ++pos_;  // IF, WHILE
        // The condition has no closing mark, so it runs to the first statement keyword or ";"
        // outside parentheses and CASE. In IF EXISTS (SELECT 1 FROM t) DELETE FROM t the SELECT is
        // inside parentheses and DELETE is the end.
        size_t end = pos_;
        int depth = 0;
        int caseDepth = 0;
        for (; end < tokens_.size(); ++end) {
            const SqlToken& t = tokens_[end];
            if (t.IsSymbol("("))
                ++depth;
            else if (t.IsSymbol(")"))
                --depth;
            else if (depth == 0 && t.IsWord("CASE"))
                ++caseDepth;
            else if (depth == 0 && t.IsWord("END") && caseDepth > 0)
                --caseDepth;
            else if (depth == 0 && caseDepth == 0 && (IsStarter(t) || t.IsSymbol(";")))
                break;
        }
        // Catches both an empty condition and one that nothing follows; either way there is no
        // statement to govern.
        if (end == pos_ || end >= tokens_.size())
            throw SqlSyntaxError((QString::fromLatin1(what) + " without a condition or a statement").toStdString());
        // The condition is wrapped so that it yields a value: @a > 1 becomes SELECT CASE WHEN (@a
        // > 1) THEN 1 ELSE 0 END. A condition that comes out as null takes the ELSE and counts as
        // false.
        SqlTokens condition = TokenizeSql("SELECT CASE WHEN (");
        const SqlTokens body = Take(end);
        condition.insert(condition.end(), body.begin(), body.end());
        const SqlTokens tail = TokenizeSql(") THEN 1 ELSE 0 END");
        condition.insert(condition.end(), tail.begin(), tail.end());
        return Translate(condition);
    }

    // Children[0] is the statement to run when the condition holds, and Children[1], if there is
    // one, belongs to ELSE.
    SqlBatchNode ParseIf()
    {
        SqlBatchNode node;
        node.NodeKind = SqlBatchNode::Kind::If;
        node.Sql = ParseCondition("IF");
        node.Utf8 = node.Sql.toUtf8();
        node.Children.push_back(ParseStatement());
        // A ";" may stand between the first statement and ELSE. Because the inner statement is
        // parsed completely first, an ELSE goes to the nearest IF before it.
        SkipSeparators();
        if (!AtEnd() && Peek().IsWord("ELSE")) {
            ++pos_;
            node.Children.push_back(ParseStatement());
        }
        return node;
    }

    SqlBatchNode ParseWhile()
    {
        SqlBatchNode node;
        node.NodeKind = SqlBatchNode::Kind::While;
        node.Sql = ParseCondition("WHILE");
        node.Utf8 = node.Sql.toUtf8();
        // Raised only around the body, so BREAK and CONTINUE are accepted at any depth inside it,
        // also within an IF or a block, and refused again after the loop.
        ++loops_;
        node.Children.push_back(ParseStatement());
        --loops_;
        return node;
    }

    SqlBatchNode ParseLoopJump()
    {
        SqlBatchNode node;
        node.NodeKind = Peek().IsWord("BREAK") ? SqlBatchNode::Kind::Break : SqlBatchNode::Kind::Continue;
        // Checked while parsing, so a stray BREAK fails the whole batch before any of it runs.
        if (loops_ == 0)
            throw SqlSyntaxError((Peek().Text.toUpper() + " outside a WHILE loop").toStdString());
        ++pos_;
        return node;
    }

    SqlBatchNode ParseReturn()
    {
        ++pos_;
        // Only a plain number is stepped over; anything else after RETURN is read as the next
        // statement.
        if (!AtEnd() && Peek().Kind == SqlTokenKind::Number)
            ++pos_;  // a batch has no caller to return a value to
        SqlBatchNode node;
        node.NodeKind = SqlBatchNode::Kind::Return;
        return node;
    }

    SqlBatchNode ParsePrint()
    {
        const size_t start = pos_;
        const SqlTokens message = Take(StatementEnd(start, pos_ + 1));
        // The translated text is dropped; the call is made for its checks, so an undeclared
        // variable in a PRINT still fails the batch.
        Translate(SqlTokens(message.begin() + 1, message.end()));  // still a text that must read
        SqlBatchNode node;
        node.NodeKind = SqlBatchNode::Kind::Ignored;  // nobody reads the messages
        return node;
    }

    // DECLARE @a int, @b varchar(20) = 'x', ...: each variable starts as its value or null.
    SqlBatchNode ParseDeclare()
    {
        const size_t start = pos_;
        const SqlTokens s = Take(StatementEnd(start, pos_ + 1));
        SqlBatchNode block;
        block.NodeKind = SqlBatchNode::Kind::Block;
        // Commas inside parentheses do not split, so DECLARE @a decimal(10, 2), @b int gives two
        // variables and not three.
        std::vector<size_t> bounds = CommasIn(s, 1, s.size());
        bounds.push_back(s.size());
        size_t from = 1;
        for (size_t bound : bounds) {
            if (from >= bound || s[from].Kind != SqlTokenKind::Variable || s[from].Text.startsWith(QLatin1String("@@")))
                throw SqlSyntaxError("DECLARE needs a variable name");
            // Names are kept in lower case, so @A and @a are the same variable and declaring both
            // is an error.
            const QString variable = s[from].Text.toLower();
            if (declared_.contains(variable))
                throw SqlSyntaxError(("The variable name " + s[from].Text + " has already been declared").toStdString());
            size_t type = from + 1;
            if (type < bound && s[type].IsWord("AS"))
                ++type;
            size_t typeEnd = type;
            // The type is everything up to the equals sign, or up to the end of the item when no
            // value is given, so a type of several tokens such as varchar(20) stays whole.
            while (typeEnd < bound && !s[typeEnd].IsSymbol("="))
                ++typeEnd;
            if (type == typeEnd)
                throw SqlSyntaxError(("DECLARE " + s[from].Text + " needs a type").toStdString());
            if (s[type].IsWord("TABLE") || s[type].IsWord("CURSOR"))
                throw SqlSyntaxError(("DECLARE ... " + s[type].Text.toUpper() + " is not supported").toStdString());
            const QString typeText = JoinSqlTokens(s.begin() + type, s.begin() + typeEnd);
            TranslateSqlStatement(QStringLiteral("SELECT CAST(NULL AS %1)").arg(typeText));  // an unknown type fails here
            // Has to come before ConvertedTo and SetSql below, which look the variable up here.
            declared_.insert(variable, typeText);

            SqlBatchNode assign;
            assign.NodeKind = SqlBatchNode::Kind::Assign;
            assign.Variables << variable;
            SqlTokens query = TokenizeSql(QStringLiteral("SELECT"));
            const SqlTokens value = typeEnd < bound ? ConvertedTo(variable, SqlTokens(s.begin() + typeEnd + 1, s.begin() + bound))
                                                    : TokenizeSql(QStringLiteral("NULL"));
            query.insert(query.end(), value.begin(), value.end());
            query[1].SpaceBefore = true;
            SetSql(assign, query);
            block.Children.push_back(std::move(assign));
            from = bound + 1;
        }
        // A single variable needs no block around it. The step count is the same either way, since
        // a block itself is not counted.
        return block.Children.size() == 1 ? std::move(block.Children.front()) : block;
    }

    // BEGIN TRAN[SACTION] [name], COMMIT [TRAN[SACTION] | WORK] [name], ROLLBACK [...] [name],
    // SAVE TRAN[SACTION] name.
    SqlBatchNode ParseTransaction()
    {
        SqlBatchNode node;
        node.NodeKind = SqlBatchNode::Kind::Transaction;
        const SqlToken& first = Peek();
        // Begin, Commit and Save are told by their word and what remains is ROLLBACK;
        // ParseOneStatement lets no other word through to here.
        node.Step = first.IsWord("BEGIN")    ? SqlTransactionStep::Begin
                    : first.IsWord("COMMIT") ? SqlTransactionStep::Commit
                    : first.IsWord("SAVE")   ? SqlTransactionStep::Save
                                             : SqlTransactionStep::Rollback;
        ++pos_;
        const bool tranWord = !AtEnd() && (Peek().IsWord("TRAN") || Peek().IsWord("TRANSACTION") || Peek().IsWord("WORK"));
        if (tranWord)
            ++pos_;
        else if (node.Step == SqlTransactionStep::Save || node.Step == SqlTransactionStep::Begin)
            throw SqlSyntaxError("SAVE needs TRANSACTION and a name");
        // A name is read only after TRAN, TRANSACTION or WORK. A statement keyword is not taken as
        // the name, so in BEGIN TRAN UPDATE t SET a = 1 the UPDATE stays a statement of its own.
        // The name is put in lower case, so a savepoint is found again however its case is
        // written.
        if (tranWord && !AtEnd() && (Peek().Kind == SqlTokenKind::Word || Peek().Kind == SqlTokenKind::QuotedName) &&
            !IsStarter(Peek())) {
            node.Name = SqlNameOf(Peek()).toLower();
            ++pos_;
        }
        if (node.Step == SqlTransactionStep::Save && node.Name.isEmpty())
            throw SqlSyntaxError("SAVE TRANSACTION needs a name");
        // A ROLLBACK with a name becomes a separate step that carries that name, so the runner can
        // tell it from one that names nothing.
        if (node.Step == SqlTransactionStep::Rollback && !node.Name.isEmpty())
            node.Step = SqlTransactionStep::RollbackTo;
        return node;
    }

    SqlBatchNode ParseBlock()
    {
        ++pos_;  // BEGIN
        SqlBatchNode node;
        node.NodeKind = SqlBatchNode::Kind::Block;
        // ParseList returns here only with pos_ on the matching END, as it throws when the text
        // runs out; the step over END below therefore needs no check.
        node.Children = ParseList(true);
        ++pos_;  // END
        return node;
    }

    // Expects pos_ on the procedure's name, with EXEC already passed. The call becomes an Exec
    // node, except for a few system procedures that are answered as maintenance or as a catalog
    // query.
    SqlBatchNode ParseExec()
    {
        if (AtEnd())
            throw SqlSyntaxError("EXEC without a procedure");
        const size_t start = pos_;
        // The procedure's name: the last part of a dotted name ([dbo].[X], dbo.X, X).
        QString name;
        for (;;) {
            if (AtEnd() || (Peek().Kind != SqlTokenKind::Word && Peek().Kind != SqlTokenKind::QuotedName))
                throw SqlSyntaxError("EXEC needs a procedure name");
            // Overwritten for each part of a dotted name, so the qualifiers are read but only the
            // last part is kept.
            name = SqlNameOf(Peek());
            ++pos_;
            if (AtEnd() || !Peek().IsSymbol("."))
                break;
            ++pos_;
        }
        // The search starts after the name, so a call without arguments followed at once by a
        // statement keyword ends right there with an empty argument list.
        const size_t end = StatementEnd(start, pos_);
        const SqlTokens args = Take(end);

        SqlBatchNode node;
        if (name.compare(QLatin1String("sp_dboption"), Qt::CaseInsensitive) == 0) {
            // The runner does nothing with it; the server's 1225 reads the option from Arguments.
            node.NodeKind = SqlBatchNode::Kind::Maintenance;
            node.Arguments = ParseArguments(args);
            return node;
        }
        node.Arguments = ParseArguments(args);
        const bool tables = name.compare(QLatin1String("sp_tables"), Qt::CaseInsensitive) == 0;
        if (tables || name.compare(QLatin1String("sp_columns"), Qt::CaseInsensitive) == 0) {
            // The catalog procedures answer from the schema; their arguments are bound, not written in.
            if (!tables && node.Arguments.isEmpty())
                throw SqlSyntaxError("sp_columns needs a table name");
            node.NodeKind = SqlBatchNode::Kind::Statement;
            // sp_tables may come without arguments and the query is chosen by whether there are
            // any; sp_columns has one form and must be given its table.
            node.Sql = tables ? SpTablesQuery(!node.Arguments.isEmpty()) : SpColumnsQuery();
            node.Utf8 = node.Sql.toUtf8();
            return node;
        }
        node.NodeKind = SqlBatchNode::Kind::Exec;
        node.Procedure = name;
        return node;
    }

    // Reads the comma-separated constants after a procedure's name: -2, 'it''s', NULL gives -2,
    // it's and a null value. Expressions, variables and named parameters are refused, and a comma
    // with nothing after it is an error.
    static QVariantList ParseArguments(const SqlTokens& args)
    {
        QVariantList values;
        size_t i = 0;
        while (i < args.size()) {
            bool negative = false;
            if (args[i].IsSymbol("-") || args[i].IsSymbol("+")) {
                negative = args[i].IsSymbol("-");
                ++i;
            }
            if (i >= args.size())
                throw SqlSyntaxError("an argument is missing");
            const SqlToken& a = args[i];
            if (a.Kind == SqlTokenKind::Number)
                values << NumberValue(a.Text, negative);
            else if (a.Kind == SqlTokenKind::String)
                values << UnquoteString(a.Text);
            else if (a.IsWord("NULL"))
                values << QVariant();
            else if (a.Kind == SqlTokenKind::Word || a.Kind == SqlTokenKind::QuotedName)
                values << SqlNameOf(a);  // a bare word is passed as text
            else
                throw SqlSyntaxError(("unsupported procedure argument " + a.Text).toStdString());
            ++i;
            if (i < args.size()) {
                if (!args[i].IsSymbol(","))
                    throw SqlSyntaxError("procedure arguments must be separated by commas");
                ++i;
                if (i >= args.size())
                    throw SqlSyntaxError("an argument is missing");
            }
        }
        return values;
    }

    SqlBatchNode ParseSet()
    {
        // SET NOCOUNT ON and the other session options: nothing to do here.
        if (pos_ + 2 < tokens_.size() && tokens_[pos_ + 1].Kind == SqlTokenKind::Word &&
            (tokens_[pos_ + 2].IsWord("ON") || tokens_[pos_ + 2].IsWord("OFF"))) {
            pos_ += 3;
            SqlBatchNode node;
            node.NodeKind = SqlBatchNode::Kind::Ignored;
            return node;
        }
        // SET @a = value becomes the same kind of node as a SELECT that sets one variable, with
        // the value cast to the declared type.
        if (pos_ + 2 < tokens_.size() && tokens_[pos_ + 1].Kind == SqlTokenKind::Variable && tokens_[pos_ + 2].IsSymbol("=")) {
            const size_t start = pos_;
            // The search starts after the equals sign, so the statement's own SET, name and sign
            // are not examined.
            const SqlTokens s = Take(StatementEnd(start, pos_ + 3));
            const QString variable = s[1].Text.toLower();
            SqlBatchNode node;
            node.NodeKind = SqlBatchNode::Kind::Assign;
            node.Variables << variable;
            SqlTokens query = TokenizeSql(QStringLiteral("SELECT"));
            const SqlTokens value = ConvertedTo(variable, SqlTokens(s.begin() + 3, s.end()));
            query.insert(query.end(), value.begin(), value.end());
            query[1].SpaceBefore = true;
            SetSql(node, query);
            return node;
        }
        throw SqlSyntaxError("unsupported SET statement");
    }

    // Accepts a short list of DBCC and DUMP commands and maps each to a kind of work; any other
    // command is an error and not ignored.
    SqlBatchNode ParseMaintenance()
    {
        const bool dbcc = Peek().IsWord("DBCC");
        const size_t start = pos_;
        if (pos_ + 1 >= tokens_.size())
            throw SqlSyntaxError("incomplete maintenance statement");
        const SqlToken& command = tokens_[pos_ + 1];
        SqlBatchNode node;
        node.NodeKind = SqlBatchNode::Kind::Maintenance;
        if (dbcc && (command.IsWord("SHRINKDATABASE") || command.IsWord("SHRINKFILE")))
            node.Work = SqlMaintenance::Shrink;
        else if (dbcc && (command.IsWord("CHECKDB") || command.IsWord("CHECKTABLE") || command.IsWord("CHECKALLOC")))
            node.Work = SqlMaintenance::Check;
        else if (!dbcc && (command.IsWord("TRANSACTION") || command.IsWord("TRAN")))
            node.Work = SqlMaintenance::CheckpointLog;
        else
            throw SqlSyntaxError(("unsupported maintenance statement " + command.Text).toStdString());
        // The rest of the statement, such as a database name or options, is skipped and not kept
        // in the node.
        pos_ = StatementEnd(start, pos_ + 2);
        return node;
    }

    // Tokens before pos_ may have been moved out by Take and must not be read again.
    SqlTokens tokens_;
    SqlDialectOptions options_;
    size_t pos_ = 0;
    // Set at the first statement and never cleared; it decides whether a bare name may be a
    // procedure call.
    bool started_ = false;
    int nesting_ = 0;
    // The number of WHILE bodies open around the current statement.
    int loops_ = 0;
    QHash<QString, QString> declared_;  // variable (lower case) -> its type as written
};

// Counts the steps in the text, not how often they run: blocks and ignored statements add nothing
// themselves, but a block's children are counted. IF x SELECT 1 ELSE SELECT 2 makes 3. A WHILE
// whose body holds one SET and one BREAK makes 4, as the loop itself counts twice.
int CountSteps(const std::vector<SqlBatchNode>& nodes)
{
    int count = 0;
    for (const SqlBatchNode& node : nodes) {
        if (node.NodeKind != SqlBatchNode::Kind::Block && node.NodeKind != SqlBatchNode::Kind::Ignored)
            ++count;
        if (node.NodeKind == SqlBatchNode::Kind::SelectInto || node.NodeKind == SqlBatchNode::Kind::While)
            ++count;  // makes a table and fills it; runs its body again and again
        count += CountSteps(node.Children);
    }
    return count;
}

}  // namespace

int SqlBatch::StepCount() const
{
    return CountSteps(Nodes);
}

// The whole text is parsed before anything is returned, so an error in the last statement means
// that none of the earlier ones is handed on to be run. An empty text, or one of semicolons only,
// gives a batch without nodes.
SqlBatch ParseSqlBatch(const QString& text, const SqlDialectOptions& options)
{
    BatchParser parser(text, options);
    return SqlBatch{parser.ParseAll()};
}
