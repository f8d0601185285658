#pragma once
// A small in-memory account set for the SQL dialect tests: a few coded tables with the server's
// text collation, and a master database attached as "Master" with the account-set list.

#include "server/schema/Schema.h"
#include "server/sql/SqlServerFunctions.h"
#include "server/sql/SqlText.h"
#include "server/storage/StatementCache.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QStringList>

class SqlDialectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A scalar function of the account set, as the server registers its own at start-up.
        RegisterSqlFunction("AAAAAOJ", 5, [](sqlite3*, const QVariantList& args) {
            // Answers the length of the first argument plus the sum of the others: ('abc', 1, 2,
            // 3, 4) gives 13. A wrong order or a lost argument therefore changes the result.
            double sum = 0;
            for (int i = 1; i < args.size(); ++i)
                sum += args[i].toDouble();
            return QVariant(args[0].toString().size() + sum);
        });
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        // The tables below name SQLSRV in their columns, and SQLite cannot build or search the
        // index on SelfID without knowing it.
        RegisterTextCollation(db);
        ASSERT_TRUE(RegisterSqlServerFunctions(db));
        // The rows hold the values a dialect easily gets wrong: trailing blanks ('xj  '), NULL
        // beside an empty text, a blob, a leap day, brackets inside a text, and columns such as
        // [Order] and [Limit] that are also keywords. The second ':memory:' is a database of its
        // own, reached under the name Master.
        Exec(R"(
            CREATE TABLE AAAAAGE (SelfID VARCHAR(10) COLLATE SQLSRV PRIMARY KEY,
                CodeName VARCHAR(20) COLLATE SQLSRV, LongName VARCHAR(60) COLLATE SQLSRV,
                ShortName VARCHAR(20) COLLATE SQLSRV, NodeSum INTEGER, deleted INTEGER,
                CheckDep BIT, CheckQty BIT, Amount NUMERIC(18,2), UserImage BLOB);
            INSERT INTO AAAAAGE VALUES ('00001', '1', '资产', 'zc', 1, 0, 0, 0, NULL, NULL);
            INSERT INTO AAAAAGE VALUES ('0000100003', '1001', '现金', 'xj  ', 0, 0, 1, 0, 500, x'0102');
            INSERT INTO AAAAAGE VALUES ('0000100004', '1002', '银行存款', 'yh', 0, 0, 0, 1, 1234.5, NULL);
            CREATE TABLE AAAAAGX (Id INTEGER PRIMARY KEY, GroupName VARCHAR(20) COLLATE SQLSRV, SysId BIT,
                [Limit] INTEGER, Memo TEXT COLLATE SQLSRV, [Order] INTEGER);
            INSERT INTO AAAAAGX VALUES (1, '系统管理员', 1, 5, NULL, 2), (5, '会计', 0, 1, 'a[b]', 1);
            CREATE TABLE AAAAAIO (Id INTEGER, Min REAL, Max REAL, Rate REAL, Tax REAL);
            INSERT INTO AAAAAIO VALUES (1, 0, 500, 0.05, 0), (2, 500, 2000, 0.1, 25);
            CREATE TABLE AAAAAHR (BillID INTEGER PRIMARY KEY, [Date] VARCHAR(10) COLLATE SQLSRV,
                Period INTEGER, VoucherNo INTEGER, checke VARCHAR(20) COLLATE SQLSRV, ModeNo INTEGER);
            INSERT INTO AAAAAHR VALUES (1, '2024-01-05', 1, 1, '', 0), (2, '2024-02-29', 2, 1, '  ', 11),
                                       (3, '2024-03-01', NULL, 2, '张三', 0);
            CREATE TABLE AAAAAGQ (SelfID INTEGER PRIMARY KEY, Memo VARCHAR(200) COLLATE SQLSRV, Digital INTEGER);
            INSERT INTO AAAAAGQ VALUES (7, '报表', 3);
            ATTACH ':memory:' AS Master;
            CREATE TABLE Master.QuillDataBaseCW (ID INTEGER PRIMARY KEY, DBCaption TEXT COLLATE SQLSRV,
                DBName TEXT COLLATE SQLSRV, SetHide INTEGER, VirtualDir TEXT COLLATE SQLSRV);
            INSERT INTO Master.QuillDataBaseCW VALUES (1, '演示账套', 'CW001', NULL, NULL), (2, '隐藏', 'CW002', 1, '');
        )");
    }

    void TearDown() override
    {
        // Has to come first: sqlite3_close answers SQLITE_BUSY and leaves the connection open
        // while a prepared statement on it is not finalized.
        statements.Clear();
        sqlite3_close(db);
    }

    void Exec(const char* sql)
    {
        char* error = nullptr;
        // A failed ASSERT leaves only this helper. The calling test goes on, with the failure and
        // SQLite's message already recorded.
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    }

    // As the server runs client text: statements kept on the connection between texts.
    SqlTextResult Run(const QString& text)
    {
        SqlDialectOptions options;
        options.Statements = &statements;
        return RunSqlText(db, text, exec, options);
    }

    // The rows as "a,b;c,d" with NULL for nulls, numbers as the server writes them.
    static QString Render(const TDataPacket& packet)
    {
        QStringList rows;
        for (const QVector<QVariant>& row : packet.Rows) {
            QStringList cells;
            for (const QVariant& cell : row) {
                // Nulls are handled before the types, since a null QVariant can still carry a type
                // and would then be written as 0, False or an empty text. The blob x'0102' becomes
                // 0x0102. Commas and semicolons inside a text are not escaped.
                if (cell.isNull())
                    cells << "NULL";
                else if (cell.typeId() == QMetaType::Double)
                    cells << SqlNumberText(cell.toDouble());
                else if (cell.typeId() == QMetaType::Bool)
                    cells << (cell.toBool() ? "True" : "False");
                else if (cell.typeId() == QMetaType::QByteArray)
                    cells << "0x" + cell.toByteArray().toHex();
                else
                    cells << cell.toString();
            }
            rows << cells.join(',');
        }
        return rows.join(';');
    }

    // Every procedure call the texts make, and what the procedure answers.
    QStringList calls;
    // Read at the moment of the call, so a test sets it before Run.
    int procedureReturn = 0;
    // Logs a call as name and typed arguments, for example AAAABLA(int:5 NULL), so a test sees the
    // type each value arrived with and not just its text. The entry is made before the name is
    // judged: an unknown procedure is also listed, but answered with Known false.
    ExecHandler exec = [this](const QString& name, const QVariantList& args) {
        QStringList shown;
        for (const QVariant& a : args)
            shown << (a.isNull() ? QString("NULL") : QString(a.typeName()) + ":" + a.toString());
        calls << name + "(" + shown.join(' ') + ")";
        SqlExecResult result;
        result.Known = name.compare("AAAABLA", Qt::CaseInsensitive) == 0 ||
                       name.compare("AAAABJM", Qt::CaseInsensitive) == 0;
        result.ReturnValue = procedureReturn;
        // This one also returns a result set, one text column with two rows, while AAAABJM answers
        // with a return value alone.
        if (name.compare("AAAABLA", Qt::CaseInsensitive) == 0) {
            result.HasRows = true;
            result.Rows.Fields = {{"Name", TFieldType::ftString, 0}};
            result.Rows.Rows = {{QVariant(QString("一"))}, {QVariant(QString("二"))}};
        }
        return result;
    };

    sqlite3* db = nullptr;
    TStatementCache statements;
};
