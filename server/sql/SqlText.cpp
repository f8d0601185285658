#include "server/sql/SqlText.h"

#include "server/sql/ClientSqlAuthorizer.h"
#include "server/sql/SqlBatch.h"
#include "server/sql/SqlServerFunctions.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

#include <limits>
#include <list>
#include <memory>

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
};

ColumnKind DeclaredKind(const char* declared, int& size)
{
    if (!declared)
        return ColumnKind::Unknown;
    const QString type = QString::fromUtf8(declared).toUpper();
    if (type.contains(QLatin1String("BIT")) || type.contains(QLatin1String("BOOL")))
        return ColumnKind::Boolean;
    if (type.contains(QLatin1String("BLOB")) || type.contains(QLatin1String("BINARY")) ||
        type.contains(QLatin1String("IMAGE")))
        return ColumnKind::Blob;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("TEXT")) ||
        type.contains(QLatin1String("CLOB")) || type.contains(QLatin1String("DATE")) ||
        type.contains(QLatin1String("TIME"))) {
        static const QRegularExpression length(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
        const QRegularExpressionMatch m = length.match(type);
        size = m.hasMatch() ? m.captured(1).toInt() : 0;
        return ColumnKind::Text;
    }
    if (type.contains(QLatin1String("INT")))
        return ColumnKind::Integer;
    if (type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")) || type.contains(QLatin1String("DEC")) ||
        type.contains(QLatin1String("NUMERIC")) || type.contains(QLatin1String("MONEY")))
        return ColumnKind::Float;
    return ColumnKind::Unknown;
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

QVariant RawCell(sqlite3_stmt* stmt, int column, ColumnInfo& info)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 value = sqlite3_column_int64(stmt, column);
        info.SawInteger = true;
        info.SawBigInteger = info.SawBigInteger || value < std::numeric_limits<qint32>::min() ||
                             value > std::numeric_limits<qint32>::max();
        return QVariant(qlonglong(value));
    }
    case SQLITE_FLOAT:
        info.SawReal = true;
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT:
        info.SawText = true;
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                          sqlite3_column_bytes(stmt, column)));
    case SQLITE_BLOB:
        info.SawBlob = true;
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                                   sqlite3_column_bytes(stmt, column)));
    default:
        return QVariant();
    }
}

// The second and later copies of a name get "_1", "_2", ... (the client reads the first).
QList<QString> UniqueNames(const QList<QString>& names)
{
    QSet<QString> taken;
    for (const QString& name : names)
        taken.insert(name.toLower());
    QSet<QString> used;
    QList<QString> unique;
    for (const QString& name : names) {
        QString result = name;
        if (used.contains(name.toLower())) {
            for (int n = 1;; ++n) {
                result = name + u'_' + QString::number(n);
                if (!taken.contains(result.toLower()) && !used.contains(result.toLower()))
                    break;
            }
        }
        used.insert(result.toLower());
        unique << result;
    }
    return unique;
}

QString ErrorOf(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

[[noreturn]] void Fail(const QString& message)
{
    throw SqlRunError(message.toStdString());
}

// --- translations, kept by text ---------------------------------------------------------------

class BatchCache {
public:
    std::shared_ptr<const SqlBatch> Get(const QString& text, const SqlDialectOptions& options)
    {
        const QString key = options.MasterSchema + u'\x1' + text;
        {
            QMutexLocker lock(&mutex_);
            auto found = index_.find(key);
            if (found != index_.end()) {
                order_.splice(order_.begin(), order_, found.value());
                return found.value()->second;
            }
        }
        auto batch = std::make_shared<const SqlBatch>(ParseSqlBatch(text, options));
        QMutexLocker lock(&mutex_);
        if (!index_.contains(key)) {
            order_.emplace_front(key, batch);
            index_.insert(key, order_.begin());
            if (order_.size() > kCapacity) {
                index_.remove(order_.back().first);
                order_.pop_back();
            }
        }
        return batch;
    }

private:
    static constexpr size_t kCapacity = 512;
    using Entry = std::pair<QString, std::shared_ptr<const SqlBatch>>;
    QMutex mutex_;
    std::list<Entry> order_;
    QHash<QString, std::list<Entry>::iterator> index_;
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

class BatchRunner {
public:
    BatchRunner(sqlite3* db, const ExecHandler& exec) : db_(db), exec_(exec) {}

    void RunAll(const std::vector<SqlBatchNode>& nodes)
    {
        for (const SqlBatchNode& node : nodes)
            Run(node);
    }

    int Status() const { return status_; }
    bool RanAnything() const { return ran_; }
    TDataPacket TakeRows() { return std::move(rows_); }

private:
    void Run(const SqlBatchNode& node)
    {
        switch (node.NodeKind) {
        case SqlBatchNode::Kind::Statement:
            ran_ = true;
            return RunStatement(node);
        case SqlBatchNode::Kind::If: {
            const bool yes = Condition(node.Sql);
            if (yes)
                Run(node.Children.at(0));
            else if (node.Children.size() > 1)
                Run(node.Children[1]);
            return;
        }
        case SqlBatchNode::Kind::Block:
            return RunAll(node.Children);
        case SqlBatchNode::Kind::Exec:
            ran_ = true;
            return RunExec(node);
        case SqlBatchNode::Kind::Maintenance:
            ran_ = true;
            return RunMaintenance(node.Work);
        case SqlBatchNode::Kind::Ignored:
            return;
        }
    }

    void Prepare(const QString& sql, Statement& statement)
    {
        const QByteArray utf8 = sql.toUtf8();
        const char* tail = nullptr;
        {
            ClientSqlAuthorizerGuard guard(db_);
            if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &statement.Handle, &tail) != SQLITE_OK)
                Fail(ErrorOf(db_));
        }
        if (!statement.Handle)
            Fail(QStringLiteral("empty statement"));
        if (tail && QByteArray(tail).trimmed().size() > 0)
            Fail(QStringLiteral("more than one statement in one step"));
        const int rowCount = sqlite3_bind_parameter_index(statement.Handle, kRowCountParameter);
        if (rowCount > 0)
            sqlite3_bind_int64(statement.Handle, rowCount, rowCount_);
    }

    bool Condition(const QString& sql)
    {
        Statement statement;
        Prepare(sql, statement);
        const int rc = sqlite3_step(statement.Handle);
        if (rc != SQLITE_ROW)
            Fail(ErrorOf(db_));
        return sqlite3_column_int(statement.Handle, 0) != 0;
    }

    void RunStatement(const SqlBatchNode& node)
    {
        Statement statement;
        Prepare(node.Sql, statement);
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

    sqlite3* db_;
    const ExecHandler& exec_;
    int status_ = 0;
    bool ran_ = false;
    qint64 rowCount_ = 0;
    TDataPacket rows_;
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
    const int columns = sqlite3_column_count(stmt);
    std::vector<ColumnInfo> info(columns);
    QList<QString> names;
    for (int c = 0; c < columns; ++c) {
        info[c].Declared = DeclaredKind(sqlite3_column_decltype(stmt, c), info[c].Size);
        names << QString::fromUtf8(sqlite3_column_name(stmt, c));
    }
    TDataPacket packet;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c)
            row[c] = RawCell(stmt, c, info[c]);
        packet.Rows.append(std::move(row));
    }
    if (rc != SQLITE_DONE)
        Fail(ErrorOf(sqlite3_db_handle(stmt)));

    names = UniqueNames(names);
    for (int c = 0; c < columns; ++c) {
        const ColumnKind kind = FinalKind(info[c], packet.Rows, c);
        const TFieldType type = FieldTypeOf(kind, info[c].SawBigInteger);
        packet.Fields.append({names[c], type, kind == ColumnKind::Text ? info[c].Size : 0});
        for (QVector<QVariant>& row : packet.Rows)
            row[c] = ConvertCell(row[c], type);
    }
    return packet;
}

SqlTextResult RunSqlText(sqlite3* db, const QString& text, const ExecHandler& exec)
{
    return RunSqlText(db, text, exec, SqlDialectOptions());
}

SqlTextResult RunSqlText(sqlite3* db, const QString& text, const ExecHandler& exec, const SqlDialectOptions& options)
{
    std::shared_ptr<const SqlBatch> batch;
    try {
        batch = Cache().Get(text, options);
    } catch (const std::exception& e) {
        return Failed(QString::fromUtf8(e.what()));
    }
    const bool oneStep = batch->StepCount() <= 1;
    if (!oneStep && sqlite3_exec(db, "SAVEPOINT sqlsrv_batch", nullptr, nullptr, nullptr) != SQLITE_OK)
        return Failed(ErrorOf(db));

    BatchRunner runner(db, exec);
    QString error;
    try {
        runner.RunAll(batch->Nodes);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    if (!oneStep) {
        if (error.isEmpty() && sqlite3_exec(db, "RELEASE sqlsrv_batch", nullptr, nullptr, nullptr) != SQLITE_OK)
            error = ErrorOf(db);
        if (!error.isEmpty()) {
            sqlite3_exec(db, "ROLLBACK TO sqlsrv_batch", nullptr, nullptr, nullptr);
            sqlite3_exec(db, "RELEASE sqlsrv_batch", nullptr, nullptr, nullptr);
        }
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
