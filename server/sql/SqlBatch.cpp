#include "server/sql/SqlBatch.h"


#include <limits>

namespace {

// Words that begin a statement of their own at the outer level of a batch.
const SqlWordSet kStatementStarters = {"SELECT", "INSERT", "UPDATE",  "DELETE", "IF",       "BEGIN",  "END",
                                       "ELSE",   "EXEC",   "EXECUTE", "SET",    "DECLARE",  "PRINT",  "RETURN",
                                       "DBCC",   "DUMP",   "TRUNCATE", "CREATE", "DROP",    "ALTER",  "WHILE",
                                       "VACUUM", "PRAGMA", "ATTACH",  "DETACH", "COMMIT",   "ROLLBACK"};

// Words that begin an SQL statement, as opposed to the name of a procedure called without EXEC.
const SqlWordSet kSqlStatementWords = {"WITH",    "REPLACE", "ANALYZE", "REINDEX", "EXPLAIN",
                                       "SAVEPOINT", "RELEASE", "VALUES", "GRANT",   "REVOKE",
                                       "USE",     "BACKUP",  "RESTORE", "GO"};

bool IsStarter(const SqlToken& token)
{
    return kStatementStarters.Contains(token);
}

QString UnquoteString(const QString& literal)
{
    QString inner = literal.mid(1, literal.size() - 2);
    return inner.replace(QStringLiteral("''"), QStringLiteral("'"));
}

QVariant NumberValue(const QString& text, bool negative)
{
    bool ok = false;
    const int sign = negative ? -1 : 1;
    if (text.contains(u'.') || ((text.contains(u'e') || text.contains(u'E')) && !text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))) {
        const double value = text.toDouble(&ok);
        if (!ok)
            throw SqlSyntaxError("bad number");
        return QVariant(sign * value);
    }
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    const qint64 whole = sign * (hex ? text.mid(2).toLongLong(&ok, 16) : text.toLongLong(&ok));
    if (!ok)
        throw SqlSyntaxError("bad number");
    if (whole >= std::numeric_limits<qint32>::min() && whole <= std::numeric_limits<qint32>::max())
        return QVariant(qint32(whole));
    return QVariant(qlonglong(whole));
}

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
    const SqlToken& Peek() const { return tokens_[pos_]; }
    bool AtEnd() const { return pos_ >= tokens_.size(); }

    void SkipSeparators()
    {
        while (!AtEnd() && Peek().IsSymbol(";"))
            ++pos_;
    }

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

    SqlBatchNode ParseStatement()
    {
        if (++nesting_ > kMaxNesting)
            throw SqlSyntaxError("IF and BEGIN are nested too deeply");
        SqlBatchNode node = ParseOneStatement();
        --nesting_;
        return node;
    }

    SqlBatchNode ParseOneStatement()
    {
        SkipSeparators();
        if (AtEnd())
            throw SqlSyntaxError("a statement is missing");
        const bool first = !started_;
        started_ = true;
        const SqlToken& t = Peek();
        if (t.IsWord("IF"))
            return ParseIf();
        if (t.IsWord("BEGIN") && !BeginsTransaction())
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
        if (first && IsProcedureName(t))
            return ParseExec();
        return ParsePlain();
    }

    bool BeginsTransaction() const
    {
        if (pos_ + 1 >= tokens_.size())
            return false;
        const SqlToken& next = tokens_[pos_ + 1];
        return next.IsWord("TRAN") || next.IsWord("TRANSACTION") || next.IsWord("DEFERRED") ||
               next.IsWord("IMMEDIATE") || next.IsWord("EXCLUSIVE");
    }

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
        const QString kind = tokens_[start].Text.toUpper();
        // INSERT ... SELECT, CREATE ... AS SELECT; WITH and EXPLAIN lead into one statement.
        bool selectMayFollow = kind == "INSERT" || kind == "CREATE";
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
            if (depth > 0)
                continue;
            if (t.IsSymbol(";"))
                return i;
            if (t.IsWord("CASE")) {
                ++caseDepth;
                continue;
            }
            if (t.IsWord("END") && caseDepth > 0) {
                --caseDepth;
                continue;
            }
            if (t.IsWord("VALUES"))
                selectMayFollow = false;
            if (caseDepth > 0 || !IsStarter(t))
                continue;
            if (statementMayFollow && (t.IsWord("SELECT") || t.IsWord("INSERT") || t.IsWord("UPDATE") ||
                                       t.IsWord("DELETE"))) {
                statementMayFollow = false;
                selectMayFollow = t.IsWord("INSERT");
                continue;
            }
            const SqlToken* prev = i > start ? &tokens_[i - 1] : nullptr;
            if (t.IsWord("SELECT")) {
                if (prev && (prev->IsWord("UNION") || prev->IsWord("ALL") || prev->IsWord("EXCEPT") ||
                             prev->IsWord("INTERSECT")))
                    continue;
                if (selectMayFollow) {
                    selectMayFollow = false;
                    continue;
                }
            } else if (t.IsWord("INSERT") || t.IsWord("UPDATE") || t.IsWord("DELETE")) {
                if (prev && (prev->IsWord("ON") || prev->IsWord("OF") || prev->IsWord("FOR") ||
                             prev->IsWord("AFTER") || prev->IsWord("BEFORE") || prev->IsWord("INSTEAD")))
                    continue;
            } else if (t.IsWord("SET") && kind == "UPDATE") {
                continue;
            } else if ((t.IsWord("DROP") || t.IsWord("ADD")) && kind == "ALTER") {
                continue;
            }
            return i;
        }
        return tokens_.size();
    }

    SqlTokens Take(size_t end)
    {
        SqlTokens taken(tokens_.begin() + pos_, tokens_.begin() + end);
        pos_ = end;
        return taken;
    }

    SqlBatchNode ParsePlain()
    {
        const size_t end = StatementEnd(pos_, pos_ + 1);
        const SqlTokens statement = Take(end);
        SqlBatchNode node;
        node.NodeKind = SqlBatchNode::Kind::Statement;
        node.Sql = TranslateSqlStatement(statement, options_);
        node.Utf8 = node.Sql.toUtf8();
        node.ConstantValue = ConstantSelectValue(statement);
        return node;
    }

    // "select -100": a SELECT of one integer and nothing else (an alias allowed).
    static std::optional<qint64> ConstantSelectValue(const SqlTokens& s)
    {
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

    SqlBatchNode ParseIf()
    {
        ++pos_;  // IF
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
        if (end == pos_ || end >= tokens_.size())
            throw SqlSyntaxError("IF without a condition or a statement");
        SqlTokens condition = TokenizeSql("SELECT CASE WHEN (");
        const SqlTokens body = Take(end);
        condition.insert(condition.end(), body.begin(), body.end());
        const SqlTokens tail = TokenizeSql(") THEN 1 ELSE 0 END");
        condition.insert(condition.end(), tail.begin(), tail.end());

        SqlBatchNode node;
        node.NodeKind = SqlBatchNode::Kind::If;
        node.Sql = TranslateSqlStatement(condition, options_);
        node.Utf8 = node.Sql.toUtf8();
        node.Children.push_back(ParseStatement());
        SkipSeparators();
        if (!AtEnd() && Peek().IsWord("ELSE")) {
            ++pos_;
            node.Children.push_back(ParseStatement());
        }
        return node;
    }

    SqlBatchNode ParseBlock()
    {
        ++pos_;  // BEGIN
        SqlBatchNode node;
        node.NodeKind = SqlBatchNode::Kind::Block;
        node.Children = ParseList(true);
        ++pos_;  // END
        return node;
    }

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
            name = SqlNameOf(Peek());
            ++pos_;
            if (AtEnd() || !Peek().IsSymbol("."))
                break;
            ++pos_;
        }
        const size_t end = StatementEnd(start, pos_);
        const SqlTokens args = Take(end);

        SqlBatchNode node;
        if (name.compare(QLatin1String("sp_dboption"), Qt::CaseInsensitive) == 0) {
            node.NodeKind = SqlBatchNode::Kind::Maintenance;  // no single-user mode here
            return node;
        }
        node.NodeKind = SqlBatchNode::Kind::Exec;
        node.Procedure = name;
        node.Arguments = ParseArguments(args);
        return node;
    }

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
        throw SqlSyntaxError("unsupported SET statement");
    }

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
        pos_ = StatementEnd(start, pos_ + 2);
        return node;
    }

    SqlTokens tokens_;
    SqlDialectOptions options_;
    size_t pos_ = 0;
    bool started_ = false;
    int nesting_ = 0;
};

int CountSteps(const std::vector<SqlBatchNode>& nodes)
{
    int count = 0;
    for (const SqlBatchNode& node : nodes) {
        if (node.NodeKind != SqlBatchNode::Kind::Block && node.NodeKind != SqlBatchNode::Kind::Ignored)
            ++count;
        count += CountSteps(node.Children);
    }
    return count;
}

}  // namespace

int SqlBatch::StepCount() const
{
    return CountSteps(Nodes);
}

SqlBatch ParseSqlBatch(const QString& text, const SqlDialectOptions& options)
{
    BatchParser parser(text, options);
    return SqlBatch{parser.ParseAll()};
}
