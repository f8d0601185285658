#pragma once
// A batch of client SQL text taken apart into what the runner executes: plain statements
// (already translated to SQLite), IF ... ELSE, BEGIN ... END blocks, EXEC of a procedure with
// positional arguments, and the statements that are accepted and answered without SQL
// (SET NOCOUNT ON and other SET options, DUMP TRANSACTION, DBCC, sp_dboption).
//
// Statements are split on ";" and wherever a statement keyword starts a new one at the outer
// level, since the client's dialect needs no separator ("delete ... delete ...",
// "select -100 else begin update ... select @@rowcount end").

#include "server/sql/SqlTranslator.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

enum class SqlMaintenance {
    None,           // accepted, nothing to do (sp_dboption, other DBCC commands)
    CheckpointLog,  // DUMP TRANSACTION ... WITH NO_LOG: the write-ahead log is checkpointed and truncated
    Shrink,         // DBCC SHRINKDATABASE / SHRINKFILE: VACUUM
    Check,          // DBCC CHECKDB: integrity check (indexes rebuilt when it finds a fault)
};

// BEGIN TRANSACTION, COMMIT, ROLLBACK, SAVE TRANSACTION name, ROLLBACK TRANSACTION name.
enum class SqlTransactionStep { Begin, Commit, Rollback, Save, RollbackTo };

struct SqlBatchNode {
    enum class Kind {
        Statement, If, Block, Exec, Ignored, Maintenance,
        SelectInto,   // SELECT ... INTO Target: the table is made from the query's columns, then filled
        Assign,       // SET @v = ..., SELECT @a = ..., DECLARE: Sql's columns go to Variables
        While,        // Sql the condition, Children[0] the body
        Break, Continue, Return,
        Transaction,  // Step, with its Name
    };
    Kind NodeKind = Kind::Statement;

    QString Sql;                         // Statement: SQLite text; If: a SELECT giving 1 or 0
    QByteArray Utf8;                     // Sql as SQLite reads it
    std::optional<qint64> ConstantValue; // Statement "select <integer>" with nothing else
    std::vector<SqlBatchNode> Children;  // Block: its statements; If: then and (optional) else
    QString Procedure;                   // Exec
    QVariantList Arguments;              // Exec and sp_dboption: texts, integers (qint32 when they fit), doubles, nulls;
                                         // Statement: the values of :sqlsrv_arg1, ...
    SqlMaintenance Work = SqlMaintenance::None;
    QString Target;                      // SelectInto: the new table as SQLite names it
    QByteArray InsertUtf8;               // SelectInto: INSERT INTO Target <the query>
    QStringList Variables;               // Assign: lower-case names, one per column of Sql
    SqlTransactionStep Step = SqlTransactionStep::Begin;
    QString Name;                        // Transaction: the transaction's or savepoint's name
};

struct SqlBatch {
    std::vector<SqlBatchNode> Nodes;
    // Statements, conditions and procedure calls in the whole text.
    int StepCount() const;
};

// Raises SqlSyntaxError for a text that cannot be taken apart.
SqlBatch ParseSqlBatch(const QString& text, const SqlDialectOptions& options = {});
