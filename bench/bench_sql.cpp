// Client SQL text through the dialect translator and runner, against SQLite alone doing the same
// query and reading the same rows into a packet.

#include "platform/DataPacket.h"
#include "server/schema/Schema.h"
#include "server/sql/SqlBatch.h"
#include "server/sql/SqlServerFunctions.h"
#include "server/sql/SqlText.h"
#include "server/storage/StatementCache.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace {

const char* const kQuery = "select SelfID, CodeName, LongName, NodeSum from AAAAAGE where SelfID = '0000100500'";

sqlite3* OpenAccounts()
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    RegisterTextCollation(db);
    RegisterSqlServerFunctions(db);
    sqlite3_exec(db,
                 "CREATE TABLE AAAAAGE (SelfID VARCHAR(10) COLLATE SQLSRV PRIMARY KEY, CodeName VARCHAR(20) "
                 "COLLATE SQLSRV, LongName VARCHAR(60) COLLATE SQLSRV, NodeSum INTEGER);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                 "INSERT INTO AAAAAGE SELECT printf('00001%05d', i), printf('1%04d', i), '科目' || i, i % 2 FROM n;",
                 nullptr, nullptr, nullptr);
    return db;
}

// What any server does with the query: prepare, step, read every value into a packet.
TDataPacket RunOnSqlite(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    TDataPacket packet;
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c)
        packet.Fields.append({QString::fromUtf8(sqlite3_column_name(stmt, c)), TFieldType::ftString, 0});
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_INTEGER)
                row[c] = qint32(sqlite3_column_int(stmt, c));
            else
                row[c] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                           sqlite3_column_bytes(stmt, c));
        }
        packet.Rows.append(row);
    }
    sqlite3_finalize(stmt);
    return packet;
}

void BM_SimpleSelectSqliteAlone(benchmark::State& state)
{
    sqlite3* db = OpenAccounts();
    for (auto _ : state)
        benchmark::DoNotOptimize(RunOnSqlite(db, kQuery));
    sqlite3_close(db);
}
BENCHMARK(BM_SimpleSelectSqliteAlone);

void BM_SimpleSelectThroughDialect(benchmark::State& state)
{
    sqlite3* db = OpenAccounts();
    const QString text = QString::fromUtf8(kQuery);
    for (auto _ : state)
        benchmark::DoNotOptimize(RunSqlText(db, text, ExecHandler()));
    sqlite3_close(db);
}
BENCHMARK(BM_SimpleSelectThroughDialect);

// Times SQLite alone and the dialect side by side in one loop, so machine load weighs on both
// alike; textsFor(i) gives iteration i's SQLite text and dialect text. The dialect runs as the
// server runs it, with the connection's statements kept between texts.
template <typename TextsFor>
void MeasureTextsAgainstSqlite(benchmark::State& state, TextsFor textsFor)
{
    using Clock = std::chrono::steady_clock;
    sqlite3* db = OpenAccounts();
    TStatementCache statements;
    SqlDialectOptions options;
    options.Statements = &statements;
    Clock::duration alone{};
    Clock::duration dialect{};
    int i = 0;
    for (auto _ : state) {
        const auto [sqliteText, dialectText] = textsFor(++i);
        const QByteArray utf8 = sqliteText.toUtf8();
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(RunOnSqlite(db, utf8.constData()));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(RunSqlText(db, dialectText, ExecHandler(), options));
        const auto t2 = Clock::now();
        alone += t1 - t0;
        dialect += t2 - t1;
    }
    const double n = double(state.iterations());
    state.counters["sqlite_ns"] = std::chrono::duration<double, std::nano>(alone).count() / n;
    state.counters["dialect_ns"] = std::chrono::duration<double, std::nano>(dialect).count() / n;
    state.counters["ratio"] = double(dialect.count()) / double(alone.count());
    statements.Clear();
    sqlite3_close(db);
}

// The same text both ways; textFor(i) gives the text of iteration i.
template <typename TextFor>
void MeasureAgainstSqlite(benchmark::State& state, TextFor textFor)
{
    MeasureTextsAgainstSqlite(state, [&](int i) {
        const QString text = textFor(i);
        return std::pair{text, text};
    });
}

// The counter "ratio" is the figure to compare with 1.1.
void BM_SimpleSelectRatio(benchmark::State& state)
{
    const QString text = QString::fromUtf8(kQuery);
    MeasureAgainstSqlite(state, [&](int) { return text; });
}
BENCHMARK(BM_SimpleSelectRatio);

// Texts that differ in the value they carry (as most client texts do) miss the translation cache:
// this is the cost of translating every time.
void BM_SimpleSelectRatioUncached(benchmark::State& state)
{
    MeasureAgainstSqlite(state, [](int i) {
        return QStringLiteral(
                   "select SelfID, CodeName, LongName, NodeSum from AAAAAGE where SelfID = '%1'")
            .arg(1000000 + (i % 1000000), 10, 10, QChar(u'0'));
    });
}
BENCHMARK(BM_SimpleSelectRatioUncached);

// The dialect forms cost only at the first run of a text: translations are kept by text.
void BM_DialectFormsThroughDialect(benchmark::State& state)
{
    sqlite3* db = OpenAccounts();
    const QString text = "select Top 1 CodeName, isnull(LongName, '') + '_' as Name from dbo.AAAAAGE "
                         "where Left(SelfID, 5) = N'00001' and NodeSum = 0";
    for (auto _ : state)
        benchmark::DoNotOptimize(RunSqlText(db, text, ExecHandler()));
    sqlite3_close(db);
}
BENCHMARK(BM_DialectFormsThroughDialect);

// A large result: 100,000 rows of 10 typed columns read into a packet.
void BM_LargeResultThroughDialect(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    RegisterTextCollation(db);
    RegisterSqlServerFunctions(db);
    sqlite3_exec(db,
                 "CREATE TABLE AAAAAHO (BillID INTEGER, LineNo INTEGER, AccountID VARCHAR(50) COLLATE SQLSRV, "
                 "Summary VARCHAR(100) COLLATE SQLSRV, Debit REAL, Credit REAL, Quantity REAL, Price REAL, "
                 "Checked BIT, Memo VARCHAR(50) COLLATE SQLSRV);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                 "INSERT INTO AAAAAHO SELECT i / 4, i % 4, printf('00001%05d', i % 500), '摘要' || i, i * 1.25, "
                 "0, i % 7, 3.5, i % 2, NULL FROM n;",
                 nullptr, nullptr, nullptr);
    for (auto _ : state) {
        const SqlTextResult result = RunSqlText(db, "select * from AAAAAHO", ExecHandler());
        if (result.Rows.Rows.size() != 100000)
            state.SkipWithError("wrong row count");
    }
    sqlite3_close(db);
}
BENCHMARK(BM_LargeResultThroughDialect)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A form of the dialect against the SQLite text a developer would write for it by hand; "ratio"
// is the figure to compare with 1.2.
void MeasureFormAgainstSqlite(benchmark::State& state, const char* sqlite, const QString& dialect)
{
    const QString sqliteText = QString::fromUtf8(sqlite);
    MeasureTextsAgainstSqlite(state, [&](int) { return std::pair{sqliteText, dialect}; });
}

void BM_FormCollatedComparisonRatio(benchmark::State& state)
{
    MeasureFormAgainstSqlite(state,
                             "select SelfID from AAAAAGE where ifnull(LongName, '') = '科目5 ' COLLATE SQLSRV",
                             "select SelfID from AAAAAGE where ISNULL(LongName, '') = '科目5 '");
}
BENCHMARK(BM_FormCollatedComparisonRatio);

void BM_FormDateFunctionsRatio(benchmark::State& state)
{
    MeasureFormAgainstSqlite(state, "select count(*) from AAAAAGE where date('2024-01-31', NodeSum || ' days') > '2024-01-31'",
                             "select count(*) from AAAAAGE where DATEADD(day, NodeSum, '2024-01-31') > '2024-01-31'");
}
BENCHMARK(BM_FormDateFunctionsRatio);

void BM_FormUpdateJoinRatio(benchmark::State& state)
{
    MeasureFormAgainstSqlite(state,
                             "update AAAAAGE set NodeSum = b.NodeSum from AAAAAGE b where b.SelfID = '0000100002' "
                             "and AAAAAGE.SelfID = '0000100001'",
                             "update a set a.NodeSum = b.NodeSum from AAAAAGE a join AAAAAGE b on b.SelfID = '0000100002' "
                             "where a.SelfID = '0000100001'");
}
BENCHMARK(BM_FormUpdateJoinRatio);

void BM_FormVariablesRatio(benchmark::State& state)
{
    MeasureFormAgainstSqlite(state, "select CodeName from AAAAAGE where SelfID = '0000100500'",
                             "declare @id varchar(10) set @id = '0000100500' select CodeName from AAAAAGE where SelfID = @id");
}
BENCHMARK(BM_FormVariablesRatio);

// A text seen for the first time: a 1 KB statement of the dialect's forms, taken apart and
// translated (the value it carries differs each time, as in the client's texts).
void BM_FirstSeenTranslation1KB(benchmark::State& state)
{
    QString text = QStringLiteral("select top 10 g.SelfID, ISNULL(g.LongName, '') + '_' + rtrim(g.ShortName) as Name, "
                                  "DATEDIFF(day, h.[Date], GETDATE()) as Age, CONVERT(varchar(10), h.[Date], 112) as D "
                                  "from dbo.AAAAAGE g with (nolock) left join AAAAAHR h on h.BillID = g.NodeSum "
                                  "where g.deleted = 0 and LTRIM(g.CodeName) = '%1' and cast(isnull(g.NodeSum, '0') as int) = 0");
    while (text.size() < 1000)
        text += QStringLiteral(" and Left(g.SelfID, 5) = N'00001'");
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseSqlBatch(text.arg(++i)));
    state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_FirstSeenTranslation1KB);

// A 64 KB chain of additions: translation in time proportional to the length.
void BM_LongChainTranslation64KB(benchmark::State& state)
{
    QString text = QStringLiteral("SELECT 1");
    while (text.size() < 64 * 1024)
        text += QStringLiteral("+1");
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseSqlBatch(text));
}
BENCHMARK(BM_LongChainTranslation64KB)->Unit(benchmark::kMillisecond);

}  // namespace
