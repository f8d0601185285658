#include "server/sql/SqlText.h"

#include "platform/PacketWire.h"
#include "platform/SharedTexts.h"

#include "server/schema/Schema.h"
#include "server/sql/ClientSqlAuthorizer.h"
#include "server/sql/SqlBatch.h"
#include "server/sql/SqlServerFunctions.h"
#include "server/storage/Statement.h"
#include "server/storage/StatementCache.h"
#include "server/storage/UnitOfWork.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <list>
#include <memory>
#include <optional>

namespace {

// --- reading rows -----------------------------------------------------------------------------

enum class ColumnKind { Unknown, Boolean, Integer, Float, Text, Blob };

struct ColumnInfo {
    ColumnKind Declared = ColumnKind::Unknown;
    int Size = 0;
    bool SawInteger = false;
    bool SawReal = false;
    bool SawText = false;
    bool SawBlob = false;
    bool SawBigInteger = false;
    bool SawNull = false;
    TSharedTexts Texts;
};

// The n of "varchar(n)", 0 when the type gives none.
int DeclaredLength(const char* declared)
{
    const char* p = strchr(declared, '(');
    if (!p)
        return 0;
    ++p;
    while (*p == ' ')
        ++p;
    int length = 0;
    for (; *p >= '0' && *p <= '9' && length < 100000000; ++p)
        length = length * 10 + (*p - '0');
    return length;
}

constexpr quint32 Word4(const char (&w)[5])
{
    return quint32(w[0]) << 24 | quint32(w[1]) << 16 | quint32(w[2]) << 8 | quint32(w[3]);
}

// The kind of a declared column type, read in one pass over its letters (the last four seen are
// kept in one word) since it is asked for every column of every result.
ColumnKind DeclaredKind(const char* declared, int& size)
{
    if (!declared)
        return ColumnKind::Unknown;
    enum : unsigned { kBoolean = 1, kBlob = 2, kText = 4, kInteger = 8, kFloat = 16 };
    unsigned seen = 0;
    quint32 last = 0;
    for (const char* p = declared; *p; ++p) {
        const char c = *p >= 'a' && *p <= 'z' ? char(*p - 'a' + 'A') : *p;
        last = last << 8 | quint32(static_cast<unsigned char>(c));
        const quint32 three = last & 0xFFFFFF;
        if (three == ('B' << 16 | 'I' << 8 | 'T') || last == Word4("BOOL"))
            seen |= kBoolean;
        else if (last == Word4("BLOB") || last == Word4("BINA") || last == Word4("IMAG"))
            seen |= kBlob;
        else if (last == Word4("CHAR") || last == Word4("TEXT") || last == Word4("CLOB") || last == Word4("DATE") ||
                 last == Word4("TIME"))
            seen |= kText;
        else if (three == ('I' << 16 | 'N' << 8 | 'T'))
            seen |= kInteger;
        else if (last == Word4("REAL") || last == Word4("FLOA") || last == Word4("DOUB") ||
                 three == ('D' << 16 | 'E' << 8 | 'C') || last == Word4("NUME") || last == Word4("MONE"))
            seen |= kFloat;
    }
    if (seen & kBoolean)
        return ColumnKind::Boolean;
    if (seen & kBlob)
        return ColumnKind::Blob;
    if (seen & kText) {
        size = DeclaredLength(declared);
        return ColumnKind::Text;
    }
    if (seen & kInteger)
        return ColumnKind::Integer;
    return seen & kFloat ? ColumnKind::Float : ColumnKind::Unknown;
}

bool IsBooleanText(const QString& text)
{
    static const QSet<QString> words = {"0", "1", "true", "false"};
    return words.contains(text.trimmed().toLower());
}

ColumnKind FinalKind(const ColumnInfo& c, const QList<QVector<QVariant>>& rows, int column)
{
    const bool sawNumber = c.SawInteger || c.SawReal;
    switch (c.Declared) {
    case ColumnKind::Boolean:
        if (c.SawBlob)
            return ColumnKind::Text;
        if (c.SawText) {
            for (const QVector<QVariant>& row : rows) {
                if (row[column].typeId() == QMetaType::QString && !IsBooleanText(row[column].toString()))
                    return ColumnKind::Text;
            }
        }
        return ColumnKind::Boolean;
    case ColumnKind::Integer:
        if (c.SawText || c.SawBlob)
            return ColumnKind::Text;
        return c.SawReal ? ColumnKind::Float : ColumnKind::Integer;
    case ColumnKind::Float:
        return c.SawText || c.SawBlob ? ColumnKind::Text : ColumnKind::Float;
    case ColumnKind::Text:
        return ColumnKind::Text;
    case ColumnKind::Blob:
        return ColumnKind::Blob;
    case ColumnKind::Unknown:
        break;
    }
    if (c.SawText || (c.SawBlob && sawNumber))
        return ColumnKind::Text;
    if (c.SawBlob)
        return ColumnKind::Blob;
    if (c.SawReal)
        return ColumnKind::Float;
    return c.SawInteger ? ColumnKind::Integer : ColumnKind::Text;
}

TFieldType FieldTypeOf(ColumnKind kind, bool big)
{
    switch (kind) {
    case ColumnKind::Boolean:
        return TFieldType::ftBoolean;
    case ColumnKind::Integer:
        return big ? TFieldType::ftLargeint : TFieldType::ftInteger;
    case ColumnKind::Float:
        return TFieldType::ftFloat;
    case ColumnKind::Blob:
        return TFieldType::ftBlob;
    default:
        return TFieldType::ftString;
    }
}

QVariant NullOf(TFieldType type)
{
    switch (type) {
    case TFieldType::ftBoolean:
        return QVariant(QMetaType::fromType<bool>());
    case TFieldType::ftInteger:
        return QVariant(QMetaType::fromType<qint32>());
    case TFieldType::ftLargeint:
        return QVariant(QMetaType::fromType<qlonglong>());
    case TFieldType::ftFloat:
        return QVariant(QMetaType::fromType<double>());
    case TFieldType::ftBlob:
        return QVariant(QMetaType::fromType<QByteArray>());
    default:
        return QVariant(QMetaType::fromType<QString>());
    }
}

QString TextOfRaw(const QVariant& raw)
{
    switch (raw.typeId()) {
    case QMetaType::Double:
        return SqlNumberText(raw.toDouble());
    case QMetaType::QByteArray:
        return QString::fromUtf8(raw.toByteArray());
    default:
        return raw.toString();
    }
}

// Whether a value read from SQLite differs from the form its field delivers.
bool NeedsConversion(const QVariant& raw, TFieldType type)
{
    switch (type) {
    case TFieldType::ftString:
        return raw.typeId() != QMetaType::QString;
    case TFieldType::ftInteger:
        return raw.typeId() != QMetaType::Int;
    case TFieldType::ftFloat:
        return raw.typeId() != QMetaType::Double;
    case TFieldType::ftBlob:
        return raw.typeId() != QMetaType::QByteArray;
    default:
        return true;
    }
}

QVariant ConvertCell(const QVariant& raw, TFieldType type)
{
    if (!raw.isValid())
        return NullOf(type);
    switch (type) {
    case TFieldType::ftBoolean:
        if (raw.typeId() == QMetaType::QString) {
            const QString t = raw.toString().trimmed().toLower();
            return QVariant(t == u"1" || t == u"true");
        }
        return QVariant(raw.toDouble() != 0);
    case TFieldType::ftInteger:
        return QVariant(qint32(raw.toLongLong()));
    case TFieldType::ftLargeint:
        return QVariant(qlonglong(raw.toLongLong()));
    case TFieldType::ftFloat:
        return QVariant(raw.toDouble());
    case TFieldType::ftBlob:
        return raw.typeId() == QMetaType::QByteArray ? raw : QVariant(TextOfRaw(raw).toUtf8());
    default:
        return raw.typeId() == QMetaType::QString ? raw : QVariant(TextOfRaw(raw));
    }
}

bool Fits32(sqlite3_int64 v)
{
    return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
}

QVariant RawCell(sqlite3_stmt* stmt, int column, ColumnInfo& info)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 value = sqlite3_column_int64(stmt, column);
        info.SawInteger = true;
        if (Fits32(value))
            return QVariant(qint32(value));
        info.SawBigInteger = true;
        return QVariant(qlonglong(value));
    }
    case SQLITE_FLOAT:
        info.SawReal = true;
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
        info.SawText = true;
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return QVariant(info.Texts.Get(text, sqlite3_column_bytes(stmt, column),
                                       [](const char* utf8, qsizetype size) { return QString::fromUtf8(utf8, size); }));
    }
    case SQLITE_BLOB:
        info.SawBlob = true;
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                                   sqlite3_column_bytes(stmt, column)));
    default:
        info.SawNull = true;
        return QVariant();
    }
}

// Whether every value of a column already has the form its field delivers, so no pass over
// the rows is needed.
bool ColumnIsClean(const ColumnInfo& c, TFieldType type)
{
    if (c.SawNull)
        return false;
    switch (type) {
    case TFieldType::ftString:
        return !c.SawInteger && !c.SawReal && !c.SawBlob;
    case TFieldType::ftInteger:
        return !c.SawReal && !c.SawText && !c.SawBlob;
    case TFieldType::ftFloat:
        return !c.SawInteger && !c.SawText && !c.SawBlob;
    case TFieldType::ftBlob:
        return !c.SawInteger && !c.SawReal && !c.SawText;
    default:
        return false;
    }
}

bool HasName(const QList<QString>& names, const QString& name, qsizetype before)
{
    for (qsizetype i = 0; i < before; ++i) {
        if (names[i].size() == name.size() && names[i].compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The second and later copies of a name get "_1", "_2", ... (the client reads the first). Result
// sets are narrow, so comparing every pair costs less than building sets.
void MakeNamesUnique(QList<QString>& names)
{
    qsizetype first = 1;
    while (first < names.size() && !HasName(names, names[first], first))
        ++first;
    if (first >= names.size())
        return;
    const QList<QString> original = names;
    for (qsizetype i = first; i < names.size(); ++i) {
        if (!HasName(names, names[i], i))
            continue;
        for (int n = 1;; ++n) {
            const QString candidate = original[i] + u'_' + QString::number(n);
            if (!HasName(names, candidate, i) && !HasName(original, candidate, original.size())) {
                names[i] = candidate;
                break;
            }
        }
    }
}

QString ErrorOf(sqlite3* db)
{
    return ClientSqlError(db);
}

[[noreturn]] void Fail(const QString& message)
{
    throw SqlRunError(message.toStdString());
}

// --- translations, kept by text ---------------------------------------------------------------

// What a kept translation holds in memory, roughly: its text, the SQLite text of every node (as
// QString and UTF-8) and the nodes themselves.
qsizetype NodeBytes(const std::vector<SqlBatchNode>& nodes)
{
    qsizetype bytes = 0;
    for (const SqlBatchNode& node : nodes) {
        bytes += qsizetype(sizeof(SqlBatchNode)) + node.Sql.size() * 2 + node.Utf8.size() + node.Procedure.size() * 2 +
                 node.Arguments.size() * qsizetype(sizeof(QVariant)) + NodeBytes(node.Children);
        for (const QVariant& argument : node.Arguments)
            bytes += argument.typeId() == QMetaType::QString ? argument.toString().size() * 2 : 0;
    }
    return bytes;
}

// Translations kept by text, least recently used first out, bounded by the memory they hold: a
// few long texts must not pin what many short ones would.
class BatchCache {
public:
    std::shared_ptr<const SqlBatch> Get(const QString& text, const SqlDialectOptions& options)
    {
        {
            QMutexLocker lock(&mutex_);
            auto found = index_.find(text);
            if (found != index_.end() && found.value()->Schema == options.MasterSchema) {
                order_.splice(order_.begin(), order_, found.value());
                return found.value()->Batch;
            }
        }
        auto batch = std::make_shared<const SqlBatch>(ParseSqlBatch(text, options));
        const qsizetype bytes = kEntryOverhead + text.size() * 4 + options.MasterSchema.size() * 2 + NodeBytes(batch->Nodes);
        if (bytes > kMaxEntryBytes)
            return batch;  // used once, not kept
        QMutexLocker lock(&mutex_);
        auto found = index_.find(text);
        if (found != index_.end())
            Drop(found.value());
        order_.push_front({text, options.MasterSchema, batch, bytes});
        index_.insert(text, order_.begin());
        bytes_ += bytes;
        while (bytes_ > kCapacityBytes)
            Drop(std::prev(order_.end()));
        return batch;
    }

    qsizetype Bytes()
    {
        QMutexLocker lock(&mutex_);
        return bytes_;
    }

private:
    static constexpr qsizetype kCapacityBytes = qsizetype(kSqlTranslationCacheBytes);
    static constexpr qsizetype kMaxEntryBytes = kCapacityBytes / 8;
    static constexpr qsizetype kEntryOverhead = 256;  // list node, hash node, shared block
    struct Entry {
        QString Text;
        QString Schema;  // the translation depends on how the master database is reached
        std::shared_ptr<const SqlBatch> Batch;
        qsizetype Bytes = 0;
    };

    void Drop(std::list<Entry>::iterator entry)
    {
        bytes_ -= entry->Bytes;
        index_.remove(entry->Text);
        order_.erase(entry);
    }

    QMutex mutex_;
    std::list<Entry> order_;  // the hash keys share the texts of these entries
    QHash<QString, std::list<Entry>::iterator> index_;
    qsizetype bytes_ = 0;
};

BatchCache& Cache()
{
    static BatchCache cache;
    return cache;
}

// --- running ----------------------------------------------------------------------------------

struct Statement {
    sqlite3_stmt* Handle = nullptr;
    ~Statement() { sqlite3_finalize(Handle); }
};

// A statement of client text from its prepare to its last step, all of it under the client's
// limits: SQLite prepares a statement again inside a step when the schema has changed since. A
// kept statement goes back to the connection's cache afterwards.
struct ClientStatement {
    explicit ClientStatement(sqlite3* db) : Limits(db) {}
    ~ClientStatement()
    {
        if (Cache)
            Cache->Give(Sql, *Scope, Handle);
        else
            sqlite3_finalize(Handle);
    }
    ClientStatement(const ClientStatement&) = delete;
    ClientStatement& operator=(const ClientStatement&) = delete;

    ClientSqlAuthorizerGuard Limits;
    sqlite3_stmt* Handle = nullptr;
    TStatementCache* Cache = nullptr;  // set once the statement is sound to keep
    QByteArray Sql;
    const QByteArray* Scope = nullptr;
};

// Where the runner goes after a node: on, or out of the loop, the pass or the batch.
enum class Flow { Next, Break, Continue, Return };

// A table's column for SELECT ... INTO: the source column's declared type, and the server's text
// collation wherever texts may be kept.
QString IntoColumn(sqlite3_stmt* stmt, int column)
{
    QString name = QString::fromUtf8(sqlite3_column_name(stmt, column));
    QString definition = u'"' + name.replace(u'"', QLatin1String("\"\"")) + u'"';
    const char* declared = sqlite3_column_decltype(stmt, column);
    int size = 0;
    const ColumnKind kind = DeclaredKind(declared, size);
    if (declared)
        definition += u' ' + QString::fromUtf8(declared);
    if (kind == ColumnKind::Text || kind == ColumnKind::Unknown)
        definition += QStringLiteral(" COLLATE ") + QLatin1String(kTextCollation);
    return definition;
}

class BatchRunner {
public:
    // oneUnit: the text has several steps and so runs as one unit of work, which leaves nothing
    // written when it fails. The unit begins with the first step that may write: reading takes
    // no write lock.
    BatchRunner(sqlite3* db, const ExecHandler& exec, const SqlDialectOptions& options, bool oneUnit)
        : db_(db), exec_(exec), options_(options), oneUnit_(oneUnit), started_(std::chrono::steady_clock::now())
    {
        if (options_.Statements)
            scope_ = AuthorizerScopeOf(CurrentClientSqlRules());
    }

    void Finish()
    {
        EndTransactions();
        if (unit_)
            unit_->Commit();
    }

    // After a failure: what the text's own transactions and its unit did is undone.
    void Abandon()
    {
        transactions_.clear();
        unit_.reset();
    }

    Flow RunAll(const std::vector<SqlBatchNode>& nodes)
    {
        for (const SqlBatchNode& node : nodes) {
            const Flow flow = Run(node);
            if (flow != Flow::Next)
                return flow;
        }
        return Flow::Next;
    }

private:
    void BeforeWriting()
    {
        if (oneUnit_ && !unit_)
            unit_.emplace(db_, "the SQL batch");
    }

    // A batch never leaves a transaction of its own open: what BEGIN TRANSACTION began and no
    // COMMIT ended is rolled back, and the batch fails.
    void EndTransactions()
    {
        const int open = TranCount();
        while (!transactions_.empty())
            transactions_.pop_back();
        if (open > 0)
            Fail(QStringLiteral("the text ended with %1 transaction(s) begun and not committed; they were rolled back").arg(open));
    }

public:
    int Status() const { return status_; }
    bool RanAnything() const { return ran_; }
    TDataPacket TakeRows() { return std::move(rows_); }

private:
    Flow Run(const SqlBatchNode& node)
    {
        switch (node.NodeKind) {
        case SqlBatchNode::Kind::Statement:
            ran_ = true;
            RunStatement(node);
            return Flow::Next;
        case SqlBatchNode::Kind::If: {
            const bool yes = Condition(node.Utf8);
            if (yes)
                return Run(node.Children.at(0));
            if (node.Children.size() > 1)
                return Run(node.Children[1]);
            return Flow::Next;
        }
        case SqlBatchNode::Kind::While:
            return RunWhile(node);
        case SqlBatchNode::Kind::Block:
            return RunAll(node.Children);
        case SqlBatchNode::Kind::Exec:
            ran_ = true;
            RunExec(node);
            return Flow::Next;
        case SqlBatchNode::Kind::Maintenance:
            ran_ = true;
            RunMaintenance(node.Work);
            return Flow::Next;
        case SqlBatchNode::Kind::SelectInto:
            ran_ = true;
            RunSelectInto(node);
            return Flow::Next;
        case SqlBatchNode::Kind::Assign:
            ran_ = true;
            RunAssign(node);
            return Flow::Next;
        case SqlBatchNode::Kind::Transaction:
            ran_ = true;
            RunTransaction(node);
            return Flow::Next;
        case SqlBatchNode::Kind::Ignored:
            ran_ = true;
            return Flow::Next;
        case SqlBatchNode::Kind::Break:
            return Flow::Break;
        case SqlBatchNode::Kind::Continue:
            return Flow::Continue;
        case SqlBatchNode::Kind::Return:
            return Flow::Return;
        }
        return Flow::Next;
    }

    // A loop may not hold the session: it has a bound on its passes and on the batch's time.
    Flow RunWhile(const SqlBatchNode& node)
    {
        while (Condition(node.Utf8)) {
            if (++passes_ > options_.MaxLoopPasses)
                Fail(QStringLiteral("a WHILE loop ran more than %1 times; the text was stopped").arg(options_.MaxLoopPasses));
            if (std::chrono::steady_clock::now() - started_ > std::chrono::milliseconds(options_.MaxLoopMilliseconds))
                Fail(QStringLiteral("a WHILE loop ran longer than %1 ms; the text was stopped").arg(options_.MaxLoopMilliseconds));
            const Flow flow = Run(node.Children.at(0));
            if (flow == Flow::Break)
                break;
            if (flow == Flow::Return)
                return flow;
        }
        return Flow::Next;
    }

    // keep: the statement may come from and go back to the connection's cache.
    void Prepare(const QByteArray& utf8, ClientStatement& statement, const QVariantList& arguments = {}, bool keep = true)
    {
        TStatementCache* cache = keep ? options_.Statements : nullptr;
        if (cache)
            statement.Handle = cache->Take(utf8, scope_);
        if (!statement.Handle) {
            const char* tail = nullptr;
            if (PrepareClientSql(db_, utf8, &statement.Handle, &tail) != SQLITE_OK)
                Fail(ErrorOf(db_));
            if (!statement.Handle)
                Fail(QStringLiteral("empty statement"));
            if (tail && *tail)
                Fail(QStringLiteral("more than one statement in one step"));
        }
        statement.Cache = cache;
        statement.Sql = utf8;
        statement.Scope = &scope_;
        if (!sqlite3_stmt_readonly(statement.Handle)) {
            const ClientSqlAuthorizerPause ownUnit(db_);
            BeforeWriting();
        }
        BindParameters(statement.Handle, arguments);
    }

    // Variables (@name), @@ROWCOUNT and @@TRANCOUNT.
    void BindParameters(sqlite3_stmt* stmt, const QVariantList& arguments)
    {
        const int count = sqlite3_bind_parameter_count(stmt);
        for (int i = 1; i <= count; ++i) {
            const char* name = sqlite3_bind_parameter_name(stmt, i);
            if (!name)
                continue;
            if (name[0] == '@')
                BindSqlValue(stmt, i, variables_.value(QString::fromUtf8(name)));
            else if (strcmp(name, kRowCountParameter) == 0)
                sqlite3_bind_int64(stmt, i, rowCount_);
            else if (strcmp(name, kTranCountParameter) == 0)
                sqlite3_bind_int(stmt, i, TranCount());
            else if (strncmp(name, ":sqlsrv_arg", 11) == 0)
                BindSqlValue(stmt, i, arguments.value(atoi(name + 11) - 1));
        }
    }

    void RunAssign(const SqlBatchNode& node)
    {
        ClientStatement statement(db_);
        Prepare(node.Utf8, statement);
        qint64 rows = 0;
        int rc;
        while ((rc = sqlite3_step(statement.Handle)) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < node.Variables.size(); ++c)
                variables_.insert(node.Variables[c], SqlColumnValue(statement.Handle, c));
        }
        if (rc != SQLITE_DONE)
            Fail(ErrorOf(db_));
        rowCount_ = rows;
    }

    // The new table takes the query's column names and declared types; then the rows go in. The
    // query's columns are read from a fresh prepare: a kept one may describe the schema before a
    // change until it steps.
    void RunSelectInto(const SqlBatchNode& node)
    {
        QStringList columns;
        {
            ClientStatement query(db_);
            Prepare(node.Utf8, query, {}, false);
            for (int c = 0; c < sqlite3_column_count(query.Handle); ++c)
                columns << IntoColumn(query.Handle, c);
        }
        ClientStatement create(db_);
        Prepare(QStringLiteral("CREATE TABLE %1 (%2)").arg(node.Target, columns.join(QStringLiteral(", "))).toUtf8(), create,
                {}, false);
        if (sqlite3_step(create.Handle) != SQLITE_DONE)
            Fail(ErrorOf(db_));
        ClientStatement insert(db_);
        Prepare(node.InsertUtf8, insert);
        if (sqlite3_step(insert.Handle) != SQLITE_DONE)
            Fail(ErrorOf(db_));
        rowCount_ = sqlite3_changes64(db_);
    }

    int TranCount() const
    {
        return int(std::count_if(transactions_.begin(), transactions_.end(), [](const Transaction& t) { return !t.Savepoint; }));
    }

    // BEGIN TRANSACTION and SAVE TRANSACTION open units of work nested in the batch's own: COMMIT
    // keeps what the innermost transaction did as part of the batch, ROLLBACK undoes every open
    // transaction, ROLLBACK TRANSACTION name undoes back to that savepoint.
    void RunTransaction(const SqlBatchNode& node)
    {
        BeforeWriting();
        switch (node.Step) {
        case SqlTransactionStep::Begin:
            transactions_.push_back({std::make_unique<TUnitOfWork>(db_, "BEGIN TRANSACTION"), node.Name, false});
            return;
        case SqlTransactionStep::Save:
            if (TranCount() == 0)
                Fail(QStringLiteral("SAVE TRANSACTION needs an open transaction"));
            transactions_.push_back({std::make_unique<TUnitOfWork>(db_, "SAVE TRANSACTION"), node.Name, true});
            return;
        case SqlTransactionStep::Commit:
            if (TranCount() == 0)
                Fail(QStringLiteral("COMMIT has no corresponding BEGIN TRANSACTION"));
            for (bool done = false; !done;) {
                done = !transactions_.back().Savepoint;
                transactions_.back().Unit->Commit();
                transactions_.pop_back();
            }
            return;
        case SqlTransactionStep::Rollback:
            if (TranCount() == 0)
                Fail(QStringLiteral("ROLLBACK has no corresponding BEGIN TRANSACTION"));
            transactions_.clear();  // innermost first
            return;
        case SqlTransactionStep::RollbackTo: {
            auto found = std::find_if(transactions_.rbegin(), transactions_.rend(),
                                      [&](const Transaction& t) { return t.Savepoint && t.Name == node.Name; });
            if (found == transactions_.rend()) {
                if (TranCount() > 0 && transactions_.front().Name == node.Name)
                    return transactions_.clear();
                Fail(QStringLiteral("there is no transaction or savepoint named %1").arg(node.Name));
            }
            const size_t keep = size_t(transactions_.rend() - found) - 1;
            while (transactions_.size() > keep)
                transactions_.pop_back();
            // The savepoint stays, as the dialect keeps it, for a later rollback to it.
            transactions_.push_back({std::make_unique<TUnitOfWork>(db_, "SAVE TRANSACTION"), node.Name, true});
            return;
        }
        }
    }

    bool Condition(const QByteArray& sql)
    {
        ClientStatement statement(db_);
        Prepare(sql, statement);
        const int rc = sqlite3_step(statement.Handle);
        if (rc != SQLITE_ROW)
            Fail(ErrorOf(db_));
        return sqlite3_column_int(statement.Handle, 0) != 0;
    }

    void RunStatement(const SqlBatchNode& node)
    {
        ClientStatement statement(db_);
        Prepare(node.Utf8, statement, node.Arguments);
        if (sqlite3_column_count(statement.Handle) > 0) {
            rows_ = ReadSqlRows(statement.Handle);
            rowCount_ = rows_.Rows.size();
            status_ = rows_.Rows.isEmpty() ? -2 : 0;
            if (node.ConstantValue && *node.ConstantValue < 0)
                status_ = int(*node.ConstantValue);
            return;
        }
        const sqlite3_int64 before = sqlite3_total_changes64(db_);
        int rc;
        while ((rc = sqlite3_step(statement.Handle)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            Fail(ErrorOf(db_));
        rowCount_ = sqlite3_total_changes64(db_) != before ? sqlite3_changes64(db_) : 0;
    }

    void RunExec(const SqlBatchNode& node)
    {
        BeforeWriting();  // a procedure may write
        if (!exec_)
            Fail(QStringLiteral("no procedure can be called here: %1").arg(node.Procedure));
        SqlExecResult result;
        try {
            result = exec_(node.Procedure, node.Arguments);
        } catch (const std::exception& e) {
            Fail(QStringLiteral("%1 failed: %2").arg(node.Procedure, QString::fromUtf8(e.what())));
        }
        if (!result.Known)
            Fail(QStringLiteral("unknown procedure %1").arg(node.Procedure));
        status_ = result.ReturnValue;
        rows_ = result.HasRows ? std::move(result.Rows) : TDataPacket();
        rowCount_ = rows_.Rows.size();
    }

    void Execute(const char* sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const QString text = QString::fromUtf8(message ? message : "");
            sqlite3_free(message);
            Fail(text);
        }
    }

    QString IntegrityCheck()
    {
        Statement statement;
        if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &statement.Handle, nullptr) != SQLITE_OK)
            Fail(ErrorOf(db_));
        QStringList problems;
        while (sqlite3_step(statement.Handle) == SQLITE_ROW) {
            const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement.Handle, 0)));
            if (line != QLatin1String("ok"))
                problems << line;
        }
        return problems.join(u'\n');
    }

    void RunMaintenance(SqlMaintenance work)
    {
        BeforeWriting();
        if (CurrentClientSqlRules().BeforeLogin)
            Fail(QStringLiteral("maintenance commands need a logged-in operator"));
        switch (work) {
        case SqlMaintenance::None:
            return;
        case SqlMaintenance::CheckpointLog:
            // Busy readers only shorten what the checkpoint can copy; that is no failure.
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
            return;
        case SqlMaintenance::Shrink:
            if (sqlite3_get_autocommit(db_))  // VACUUM cannot run inside a transaction
                Execute("VACUUM");
            return;
        case SqlMaintenance::Check:
            if (IntegrityCheck().isEmpty())
                return;
            Execute("REINDEX");  // faults in indexes are mended by rebuilding them
            if (const QString problems = IntegrityCheck(); !problems.isEmpty())
                Fail(QStringLiteral("the database has faults that cannot be repaired: %1").arg(problems));
            return;
        }
    }

    struct Transaction {
        std::unique_ptr<TUnitOfWork> Unit;
        QString Name;
        bool Savepoint = false;
    };

    sqlite3* db_;
    const ExecHandler& exec_;
    const SqlDialectOptions& options_;
    bool oneUnit_;
    std::chrono::steady_clock::time_point started_;
    qint64 passes_ = 0;
    QByteArray scope_;  // the rules' scope of kept statements
    QHash<QString, QVariant> variables_;
    std::optional<TUnitOfWork> unit_;       // declared before the transactions nested in it,
    std::vector<Transaction> transactions_;  // which therefore end first
    int status_ = 0;
    bool ran_ = false;
    qint64 rowCount_ = 0;
    TDataPacket rows_;
};

// Counts a result against the size limits of the client's rules, as the data packet will encode
// it, and stops it as soon as it passes one.
class ResultBudget {
public:
    ResultBudget() : rules_(CurrentClientSqlRules()) {}

    void Add(const QVector<QVariant>& row)
    {
        if (rules_.MaxResultRows <= 0 && rules_.MaxResultBytes <= 0)
            return;
        ++rows_;
        for (const QVariant& cell : row)
            bytes_ += EncodedSize(cell);
        if (rules_.MaxResultRows > 0 && rows_ > rules_.MaxResultRows)
            Stop(QStringLiteral("The result has more than %1 rows, the server's limit; ask for fewer rows")
                     .arg(rules_.MaxResultRows));
        if (rules_.MaxResultBytes > 0 && bytes_ > rules_.MaxResultBytes)
            Stop(QStringLiteral("The result is larger than %1 KB, the server's limit; ask for fewer rows or columns")
                     .arg(rules_.MaxResultBytes / 1024));
    }

private:
    static qint64 EncodedSize(const QVariant& cell)
    {
        if (cell.isNull())
            return 1;
        switch (cell.typeId()) {
        case QMetaType::QString: return 5 + 2 * qint64(static_cast<const QString*>(cell.constData())->size());
        case QMetaType::QByteArray: return 5 + qint64(static_cast<const QByteArray*>(cell.constData())->size());
        default: return 9;
        }
    }

    [[noreturn]] void Stop(const QString& why)
    {
        rules_.LimitReached = why;
        Fail(why);
    }

    const ClientSqlRules& rules_;
    qint64 rows_ = 0;
    qint64 bytes_ = 0;
};

// --- rows streamed into the wire form ---------------------------------------------------------

// The column names of a result as its packet gives them: SQLite's, a repeated one made unique.
QList<QString> ResultColumnNames(sqlite3_stmt* stmt)
{
    const int columns = sqlite3_column_count(stmt);
    QList<QString> names;
    names.reserve(columns);
    for (int c = 0; c < columns; ++c)
        names << QString::fromUtf8(sqlite3_column_name(stmt, c));
    MakeNamesUnique(names);
    return names;
}

// Writes a query's rows into the RepeatsAbove wire form as the statement steps, with no QVariant
// per cell: each cell is the very bytes EncodeDataPacket writes for ReadSqlRows' cell.
//
// The wire form writes a value by its field's type, so a column's type must hold from its first
// value on. A declared type settles it (an integer column settles on its first value: 32 or 64
// bits, or a real); a column without one takes its first value's. Add refuses a value that would
// give its column another type in ReadSqlRows (a text among numbers, a 64-bit number after 32-bit
// ones, a real after whole numbers, a text in a bit column, whose field type then depends on
// every text), and the caller reads the rows again through ReadSqlRows: the result is always the
// same, and only such rare results pay twice.
class RowStream {
    static constexpr quint8 kCellNull = PacketWire::kCellNull, kCellValue = PacketWire::kCellValue,
                            kCellAsAbove = PacketWire::kCellAsAbove;

public:
    RowStream(sqlite3_stmt* stmt, TPacketWriter& w)
        : stmt_(stmt), w_(w), columns_(size_t(sqlite3_column_count(stmt)))
    {
        const QList<QString> names = ResultColumnNames(stmt);
        QList<TFieldDef> fields;
        for (int c = 0; c < int(names.size()); ++c) {
            Column& column = columns_[size_t(c)];
            column.Declared = DeclaredKind(sqlite3_column_decltype(stmt, c), column.Size);
            column.Type = DeclaredFieldType(column.Declared);
            fields.append({names[c], TFieldType::ftUnknown, column.Declared == ColumnKind::Text ? column.Size : 0});
        }
        std::vector<qsizetype> typeAt;
        rowCountAt_ = WritePacketHeader(w, TPacketForm::RepeatsAbove, fields, &typeAt);
        for (size_t c = 0; c < columns_.size(); ++c)
            columns_[c].TypeAt = typeAt[c];
    }

    // Writes the statement's current row; false when a value does not fit its column's type.
    bool Add()
    {
        for (int c = 0; c < int(columns_.size()); ++c) {
            if (!AddCell(columns_[size_t(c)], c))
                return false;
        }
        ++rows_;
        return true;
    }

    qsizetype Rows() const { return rows_; }

    // Writes the types of the columns that only nulls came in and the row count.
    void Finish()
    {
        for (const Column& column : columns_) {
            const TFieldType type = column.Type ? *column.Type
                                    : column.Declared == ColumnKind::Integer ? TFieldType::ftInteger
                                                                              : TFieldType::ftString;
            w_.PatchU8(column.TypeAt, quint8(type));
        }
        w_.PatchU32(rowCountAt_, columns_.empty() ? 0 : quint32(rows_));
    }

private:
    struct Column {
        ColumnKind Declared = ColumnKind::Unknown;
        int Size = 0;
        std::optional<TFieldType> Type;  // unset until a value settles it
        qsizetype TypeAt = 0;
        // The cell above, where it held a value: what it is compared with.
        bool AboveHeld = false;
        bool AboveIsText = false;  // it came from SQLite as a text, whose bytes AboveText holds
        std::string AboveText;
        qint64 AboveInteger = 0;
        quint64 AboveBits = 0;
        bool AboveBoolean = false;
        qsizetype AboveUtf16At = 0;  // where its characters lie in the packet
        qsizetype AboveUtf16Bytes = 0;
        // An account's code and name recur all down a list of lines: each distinct text is
        // decoded once.
        TSharedTexts Texts;
    };

    static std::optional<TFieldType> DeclaredFieldType(ColumnKind declared)
    {
        switch (declared) {
        case ColumnKind::Boolean: return TFieldType::ftBoolean;
        case ColumnKind::Float: return TFieldType::ftFloat;
        case ColumnKind::Text: return TFieldType::ftString;
        case ColumnKind::Blob: return TFieldType::ftBlob;
        default: return std::nullopt;
        }
    }

    // The type a first value gives a column that its declaration left open; none where that
    // value leaves ReadSqlRows' choice to the other values.
    static std::optional<TFieldType> SettledBy(const Column& column, int sqlType, sqlite3_value* v)
    {
        switch (sqlType) {
        case SQLITE_INTEGER: return Fits32(sqlite3_value_int64(v)) ? TFieldType::ftInteger : TFieldType::ftLargeint;
        case SQLITE_FLOAT: return TFieldType::ftFloat;
        case SQLITE_TEXT:
            if (column.Declared == ColumnKind::Unknown)
                return TFieldType::ftString;
            break;
        case SQLITE_BLOB:
            if (column.Declared == ColumnKind::Unknown)
                return TFieldType::ftBlob;
            break;
        }
        return std::nullopt;
    }

    bool AddCell(Column& column, int c)
    {
        // One call into the statement per cell; the value's own getters then read it. They are
        // safe here: the value is read before the next step, on the thread that steps.
        sqlite3_value* v = sqlite3_column_value(stmt_, c);
        const int sqlType = sqlite3_value_type(v);
        if (sqlType == SQLITE_NULL) {
            w_.U8(kCellNull);
            column.AboveHeld = false;
            return true;
        }
        if (!column.Type && !(column.Type = SettledBy(column, sqlType, v)))
            return false;
        switch (*column.Type) {
        case TFieldType::ftBoolean:
            if (sqlType != SQLITE_INTEGER && sqlType != SQLITE_FLOAT)
                return false;
            AddBoolean(column, sqlType == SQLITE_INTEGER ? sqlite3_value_int64(v) != 0
                                                         : sqlite3_value_double(v) != 0);
            return true;
        case TFieldType::ftInteger:
        case TFieldType::ftLargeint: {
            if (sqlType != SQLITE_INTEGER)
                return false;
            const sqlite3_int64 n = sqlite3_value_int64(v);
            if (*column.Type == TFieldType::ftInteger && !Fits32(n))
                return false;
            AddInteger(column, n);
            return true;
        }
        case TFieldType::ftFloat:
            if (sqlType != SQLITE_INTEGER && sqlType != SQLITE_FLOAT)
                return false;
            AddDouble(column, sqlite3_value_double(v));
            return true;
        case TFieldType::ftString:
            AddText(column, sqlType, v);
            return true;
        case TFieldType::ftBlob:
            if (sqlType != SQLITE_BLOB)
                return false;
            // Blobs are never sent as "as above".
            w_.U8(kCellValue);
            w_.Bytes(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
            column.AboveHeld = true;
            return true;
        default:
            return false;
        }
    }

    void AddBoolean(Column& column, bool v)
    {
        if (column.AboveHeld && column.AboveBoolean == v) {
            w_.U8(kCellAsAbove);
            return;
        }
        w_.U8(kCellValue);
        w_.U8(v ? 1 : 0);
        column.AboveHeld = true;
        column.AboveBoolean = v;
    }

    void AddInteger(Column& column, qint64 v)
    {
        if (column.AboveHeld && column.AboveInteger == v) {
            w_.U8(kCellAsAbove);
            return;
        }
        w_.U8(kCellValue);
        if (*column.Type == TFieldType::ftInteger)
            w_.Number<qint32>(qint32(v));
        else
            w_.Number<qint64>(v);
        column.AboveHeld = true;
        column.AboveInteger = v;
    }

    // Doubles repeat when their bits do, as EncodeDataPacket compares them.
    void AddDouble(Column& column, double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        if (column.AboveHeld && column.AboveBits == bits) {
            w_.U8(kCellAsAbove);
            return;
        }
        w_.U8(kCellValue);
        w_.Double(v);
        column.AboveHeld = true;
        column.AboveBits = bits;
    }

    // A text repeats the one above when its characters do. Equal UTF-8 bytes settle that without
    // decoding; otherwise the decoded characters are compared, since different bytes may decode
    // to the same characters (invalid bytes all become U+FFFD).
    void AddText(Column& column, int sqlType, sqlite3_value* v)
    {
        const char* utf8 = nullptr;
        qsizetype size = 0;
        if (sqlType == SQLITE_TEXT) {
            utf8 = reinterpret_cast<const char*>(sqlite3_value_text(v));
            size = sqlite3_value_bytes(v);
            if (column.AboveHeld && column.AboveIsText && column.AboveText.size() == size_t(size) &&
                std::memcmp(column.AboveText.data(), utf8, size_t(size)) == 0) {
                w_.U8(kCellAsAbove);
                return;
            }
        }
        const qsizetype cellAt = w_.Size();
        w_.U8(kCellValue);
        if (utf8 && column.Texts.LooksUp())
            w_.Text(column.Texts.Get(utf8, size, [](const char* b, qsizetype n) { return QString::fromUtf8(b, n); }));
        else if (utf8)
            w_.Utf8Text(utf8, size);
        else
            w_.Text(TextOfNumberOrBlob(sqlType, v));
        const qsizetype utf16At = cellAt + 1 + 4;
        const qsizetype utf16Bytes = w_.Size() - utf16At;
        if (column.AboveHeld && column.AboveUtf16Bytes == utf16Bytes &&
            std::memcmp(w_.At(column.AboveUtf16At), w_.At(utf16At), size_t(utf16Bytes)) == 0) {
            w_.Truncate(cellAt);
            w_.U8(kCellAsAbove);
        } else {
            column.AboveUtf16At = utf16At;
            column.AboveUtf16Bytes = utf16Bytes;
        }
        column.AboveHeld = true;
        column.AboveIsText = utf8 != nullptr;
        if (utf8)
            column.AboveText.assign(utf8, size_t(size));
    }

    // What ConvertCell makes of a number or blob in a text column.
    static QString TextOfNumberOrBlob(int sqlType, sqlite3_value* v)
    {
        switch (sqlType) {
        case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
        case SQLITE_FLOAT: return SqlNumberText(sqlite3_value_double(v));
        default:
            return QString::fromUtf8(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        }
    }

    sqlite3_stmt* stmt_;
    TPacketWriter& w_;
    std::vector<Column> columns_;
    qsizetype rowCountAt_ = 0;
    qsizetype rows_ = 0;
};

SqlTextResult Failed(const QString& error)
{
    SqlTextResult result;
    result.Status = -2;
    result.Error = error;
    return result;
}

}  // namespace

TDataPacket ReadSqlRows(sqlite3_stmt* stmt)
{
    // The columns are read after the first step: a statement prepared before a schema change is
    // prepared again there, and may then have other columns.
    int rc = sqlite3_step(stmt);
    const int columns = sqlite3_column_count(stmt);
    std::vector<ColumnInfo> info(columns);
    for (int c = 0; c < columns; ++c)
        info[c].Declared = DeclaredKind(sqlite3_column_decltype(stmt, c), info[c].Size);
    const QList<QString> names = ResultColumnNames(stmt);
    TDataPacket packet;
    ResultBudget budget;
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = RawCell(stmt, c, info[c]);
        budget.Add(row);
        packet.Rows.append(std::move(row));
    }
    if (rc != SQLITE_DONE)
        Fail(ErrorOf(sqlite3_db_handle(stmt)));

    packet.Fields.reserve(columns);
    for (int c = 0; c < columns; ++c) {
        const ColumnKind kind = FinalKind(info[c], packet.Rows, c);
        const TFieldType type = FieldTypeOf(kind, info[c].SawBigInteger);
        packet.Fields.append({names[c], type, kind == ColumnKind::Text ? info[c].Size : 0});
        if (ColumnIsClean(info[c], type))
            continue;
        for (QVector<QVariant>& row : packet.Rows) {
            if (NeedsConversion(row[c], type))
                row[c] = ConvertCell(row[c], type);
        }
    }
    return packet;
}

struct TSqlRowBatches::TColumn {
    ColumnInfo Info;
    ColumnKind Kind = ColumnKind::Text;  // the kind its field was given
};

TSqlRowBatches::TSqlRowBatches(sqlite3_stmt* stmt) : Stmt(stmt), Rc(sqlite3_step(stmt))
{
    // The columns are read after the first step, as ReadSqlRows reads them.
    const int columns = sqlite3_column_count(stmt);
    const QList<QString> names = ResultColumnNames(stmt);
    Info = std::make_unique<TColumn[]>(size_t(columns));
    for (int c = 0; c < columns; ++c) {
        ColumnInfo& info = Info[size_t(c)].Info;
        info.Declared = DeclaredKind(sqlite3_column_decltype(stmt, c), info.Size);
        Columns.append({names[c], TFieldType::ftString, info.Declared == ColumnKind::Text ? info.Size : 0});
        Settle(c);
    }
    if (Rc != SQLITE_ROW && Rc != SQLITE_DONE)
        Fail(ErrorOf(sqlite3_db_handle(stmt)));
}

TSqlRowBatches::~TSqlRowBatches() = default;

// A declared kind other than an integer settles its field; the first value an integer column or
// an undeclared one, which without a value is an integer or a text column as ReadSqlRows makes
// a column of nulls.
void TSqlRowBatches::Settle(int column)
{
    TColumn& c = Info[size_t(column)];
    c.Kind = c.Info.Declared == ColumnKind::Unknown ? ColumnKind::Text : c.Info.Declared;
    bool big = false;
    if (Rc == SQLITE_ROW && (c.Info.Declared == ColumnKind::Integer || c.Info.Declared == ColumnKind::Unknown)) {
        switch (sqlite3_column_type(Stmt, column)) {
        case SQLITE_INTEGER:
            c.Kind = ColumnKind::Integer;
            big = !Fits32(sqlite3_column_int64(Stmt, column));
            break;
        case SQLITE_FLOAT:
            c.Kind = ColumnKind::Float;
            break;
        case SQLITE_TEXT:
            c.Kind = ColumnKind::Text;
            break;
        case SQLITE_BLOB:
            c.Kind = c.Info.Declared == ColumnKind::Unknown ? ColumnKind::Blob : ColumnKind::Text;
            break;
        default:
            break;
        }
    }
    Columns[column].DataType = FieldTypeOf(c.Kind, big);
}

QVariant TSqlRowBatches::Cell(int column)
{
    TColumn& c = Info[size_t(column)];
    const QVariant raw = RawCell(Stmt, column, c.Info);
    const TFieldType type = Columns[column].DataType;
    // What ReadSqlRows would make of the column from the values read so far.
    if (FinalKind(c.Info, {}, column) != c.Kind || (type == TFieldType::ftInteger && c.Info.SawBigInteger))
        Fail(QStringLiteral("the column %1 of a list read in packets changed its type").arg(Columns[column].Name));
    return NeedsConversion(raw, type) ? ConvertCell(raw, type) : raw;
}

QList<QVector<QVariant>> TSqlRowBatches::Next(qsizetype count)
{
    QList<QVector<QVariant>> rows;
    const int columns = int(Columns.size());
    for (; rows.size() < count && Rc == SQLITE_ROW; Rc = sqlite3_step(Stmt)) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = Cell(c);
        rows.append(std::move(row));
    }
    if (Rc != SQLITE_ROW && Rc != SQLITE_DONE)
        Fail(ErrorOf(sqlite3_db_handle(Stmt)));
    return rows;
}

TEncodedPacket EncodeSqlRows(sqlite3_stmt* stmt)
{
    const auto throughPacket = [stmt] {
        const TDataPacket packet = ReadSqlRows(stmt);
        return TEncodedPacket{EncodeDataPacket(packet, TPacketForm::RepeatsAbove), packet.Rows.size()};
    };
    // A statement that writes must not run twice, and a result under the client's size limits is
    // counted by ReadSqlRows as it reads: both go its way from the start.
    const ClientSqlRules& rules = CurrentClientSqlRules();
    if (!sqlite3_stmt_readonly(stmt) || rules.MaxResultRows > 0 || rules.MaxResultBytes > 0)
        return throughPacket();
    // The columns are read after the first step, as ReadSqlRows reads them.
    int rc = sqlite3_step(stmt);
    TPacketWriter w(1 << 16);
    RowStream stream(stmt, w);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        if (!stream.Add()) {
            sqlite3_reset(stmt);
            return throughPacket();
        }
    }
    if (rc != SQLITE_DONE)
        Fail(ErrorOf(sqlite3_db_handle(stmt)));
    stream.Finish();
    return {w.Take(), stream.Rows()};
}

SqlTextResult RunSqlText(sqlite3* db, const QString& text, const ExecHandler& exec)
{
    return RunSqlText(db, text, exec, SqlDialectOptions());
}

qsizetype SqlTranslationCacheBytes()
{
    return Cache().Bytes();
}

namespace {

// Whether the text is longer than the limit in UTF-8 bytes, without converting it when its length
// alone decides.
bool TextTooLong(const QString& text, qsizetype maxBytes)
{
    if (maxBytes <= 0 || text.size() * 3 <= maxBytes)
        return false;
    return text.size() > maxBytes || text.toUtf8().size() > maxBytes;
}

}  // namespace

SqlTextResult RunSqlText(sqlite3* db, const QString& text, const ExecHandler& exec, const SqlDialectOptions& options)
{
    if (TextTooLong(text, options.MaxTextBytes))
        return Failed(QStringLiteral("the SQL text is longer than the server accepts (%1 bytes)").arg(options.MaxTextBytes));
    std::shared_ptr<const SqlBatch> batch;
    try {
        batch = Cache().Get(text, options);
    } catch (const std::exception& e) {
        return Failed(QString::fromUtf8(e.what()));
    }
    BatchRunner runner(db, exec, options, batch->StepCount() > 1);
    QString error;
    try {
        runner.RunAll(batch->Nodes);
        runner.Finish();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
        runner.Abandon();
    }
    if (!error.isEmpty())
        return Failed(error);
    if (!runner.RanAnything())
        return Failed(QString());
    SqlTextResult result;
    result.Status = runner.Status();
    result.Rows = runner.TakeRows();
    return result;
}
