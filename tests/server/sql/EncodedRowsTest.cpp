// A query's rows written straight into the packet's wire form come out as the very bytes the rows
// read through ReadSqlRows encode to, whatever the result holds; where a value does not fit its
// column's type the rows are read again, and that result is the same too.
#include "../TestDb.h"

#include "server/sql/ClientSqlAuthorizer.h"
#include "server/sql/SqlText.h"
#include "server/storage/Statement.h"

#include <gtest/gtest.h>

namespace {

// Counts the rows the query visits, so a test sees whether the rows were read once or twice.
int visits = 0;

void Visit(sqlite3_context* context, int, sqlite3_value**)
{
    ++visits;
    sqlite3_result_int(context, 1);
}

class EncodedRowsTest : public testing::Test {
protected:
    static constexpr int kRows = 10;

    void SetUp() override
    {
        sqlite3_create_function(db, "visit", 0, SQLITE_UTF8, nullptr, Visit, nullptr, nullptr);
        db.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name VARCHAR(20), d DATE, n INTEGER, m MONEY,"
                " b BIT, bl BLOB, words BIT, late INTEGER, early INTEGER)");
        // Texts: repeated, empty, null, with a byte-order mark, invalid bytes that differ but
        // decode alike, Chinese. A DATE column keeps numbers and blobs, which become texts. Money
        // holds whole numbers and reals (5 and 5.0 are the same amount). Bits hold more than 0/1.
        db.Exec("INSERT INTO t VALUES"
                " (1, 'abc', 20240101, 1, 5, 1, X'00', 1, 1, 5000000000),"
                " (2, 'abc', 20240101, 1, 5.0, 1, X'00', 'true', 1, 1),"
                " (3, '', '2024-01-01', NULL, 5.5, 0, X'', 0, 2, 1),"
                " (4, NULL, 1.5, 7, NULL, NULL, NULL, NULL, NULL, NULL),"
                " (5, CAST(X'EFBBBF41' AS TEXT), X'41', 7, 2, 2, X'0102', 1, 5000000000, -5000000000),"
                " (6, CAST(X'61FF' AS TEXT), X'41', -2147483648, 2, 1, X'0102', 0, 3, 2),"
                " (7, CAST(X'61FE' AS TEXT), 1.5, 2147483647, -0.0, 1.5, NULL, 1, 3, 2),"
                " (8, '中文', 1.5, 0, 0.0, 0, X'FF', 0, 4, 3),"
                " (9, '中文', NULL, 0, 1e300, 0, X'FF', 0, 4, 3),"
                " (10, 'abc', '中文', 0, 1e300, NULL, X'FF', 0, 4, 3)");
    }

    // Checks that the rows written as the query steps are those read whole, to the byte; returns
    // how many rows the query visited on the way.
    int ExpectReadAlike(const char* select)
    {
        TStatement query(db, select);
        const TDataPacket rows = query.Packet();
        query.Reset();
        visits = 0;
        const TEncodedPacket encoded = query.EncodedPacket();

        EXPECT_EQ(encoded.RowCount, rows.Rows.size());
        EXPECT_EQ(encoded.Bytes, EncodeDataPacket(rows, TPacketForm::RepeatsAbove));
        const TDataPacket decoded = DecodeDataPacket(encoded.Bytes);
        EXPECT_EQ(decoded.Fields.size(), rows.Fields.size());
        EXPECT_EQ(decoded.Rows.size(), rows.Rows.size());
        if (decoded.Fields.size() != rows.Fields.size() || decoded.Rows.size() != rows.Rows.size())
            return visits;
        for (qsizetype c = 0; c < rows.Fields.size(); ++c) {
            EXPECT_EQ(decoded.Fields[c].Name, rows.Fields[c].Name);
            EXPECT_EQ(decoded.Fields[c].DataType, rows.Fields[c].DataType);
        }
        for (qsizetype r = 0; r < rows.Rows.size(); ++r) {
            for (qsizetype c = 0; c < rows.Fields.size(); ++c) {
                SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
                EXPECT_EQ(decoded.Rows[r][c].metaType(), rows.Rows[r][c].metaType());
                EXPECT_EQ(decoded.Rows[r][c], rows.Rows[r][c]);
            }
        }
        return visits;
    }

    TestDb db;
};

struct RowsCase {
    const char* name;
    const char* select;
    bool readTwice;  // a value does not fit the type its column started with
};

const RowsCase kCases[] = {
    {"texts", "SELECT name, d FROM t WHERE visit() ORDER BY id", false},
    {"typed_numbers", "SELECT id, n, m, b, early FROM t WHERE visit() ORDER BY id", false},
    {"blobs", "SELECT bl FROM t WHERE visit() ORDER BY id", false},
    {"expressions", "SELECT id + 1, name || '', NULL, id * 1.5, upper(name), CAST(d AS TEXT) FROM t WHERE visit() ORDER BY id",
     false},
    {"repeated_names", "SELECT n, n, name AS N, name AS n_1 FROM t WHERE visit() ORDER BY id", false},
    {"no_rows", "SELECT name, n, m, b, bl, n + 1, NULL FROM t WHERE visit() AND name = 'none'", false},
    {"big_number_after_small_ones", "SELECT id, late FROM t WHERE visit() ORDER BY id", true},
    {"texts_in_a_bit_column", "SELECT words FROM t WHERE visit() ORDER BY id", true},
    {"real_after_whole_numbers", "SELECT m * 2 FROM t WHERE visit() ORDER BY id", true},
    {"text_after_numbers", "SELECT CASE WHEN id < 5 THEN id ELSE name END FROM t WHERE visit() ORDER BY id", true},
};

void PrintTo(const RowsCase& c, std::ostream* os)
{
    *os << c.name;
}

class EncodedRowsCases : public EncodedRowsTest, public testing::WithParamInterface<RowsCase> {};

TEST_P(EncodedRowsCases, AreTheBytesOfTheRowsReadWhole)
{
    EXPECT_EQ(ExpectReadAlike(GetParam().select) > kRows, GetParam().readTwice);
}

INSTANTIATE_TEST_SUITE_P(Results, EncodedRowsCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

TEST_F(EncodedRowsTest, TextsThatDecodeAlikeRepeatAndTheMarkBeforeATextGoes)
{
    TStatement query(db, "SELECT name FROM t WHERE id IN (5, 6, 7) ORDER BY id");
    const TDataPacket decoded = DecodeDataPacket(query.EncodedPacket().Bytes);
    ASSERT_EQ(decoded.Rows.size(), 3);
    EXPECT_EQ(decoded.Rows[0][0].toString(), QStringLiteral("A"));
    EXPECT_EQ(decoded.Rows[1][0].toString(), QStringLiteral(u"a\uFFFD"));
    EXPECT_EQ(decoded.Rows[2][0].toString(), QStringLiteral(u"a\uFFFD"));
}

// A column of texts that hardly ever repeat stops looking its texts up after the first
// thousand; the texts after that are decoded straight into the packet, to the same characters.
TEST_F(EncodedRowsTest, TextsOfAColumnThatSeldomRepeatsComeOutAlike)
{
    db.Exec("CREATE TABLE u (id INTEGER PRIMARY KEY, s TEXT)");
    db.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500)"
            " INSERT INTO u SELECT i, 'line ' || i FROM n");
    db.Exec("INSERT INTO u VALUES (2001, CAST(X'EFBBBF41' AS TEXT)), (2002, CAST(X'61FF' AS TEXT)),"
            " (2003, CAST(X'61FE' AS TEXT)), (2004, CAST(X'E4B8' AS TEXT)), (2005, '中文'), (2006, ''),"
            " (2007, NULL), (2008, '中文'), (2009, '中文'), (2010, CAST(X'41EFBBBF' AS TEXT))");
    ExpectReadAlike("SELECT s FROM u ORDER BY id");
}

TEST_F(EncodedRowsTest, AResultOverTheClientsLimitFailsAsItDoesWhenReadWhole)
{
    ClientSqlRules rules;
    rules.MaxResultRows = 3;
    const ClientSqlRulesScope scope(rules);
    TStatement query(db, "SELECT id FROM t");
    EXPECT_THROW(query.EncodedPacket(), EStorageError);
    EXPECT_FALSE(rules.LimitReached.isEmpty());
}

TEST_F(EncodedRowsTest, AFailingStepIsAnError)
{
    TStatement query(db, "SELECT abs(-9223372036854775807 - 1) FROM t");
    EXPECT_THROW(query.EncodedPacket(), EStorageError);
}

// Read a few rows at a time, a result whose columns keep the types their declarations or first
// values give them comes out as ReadSqlRows gives it, fields and cells; a value that would give
// its column another type (a 64-bit number after 32-bit ones, a text among integers) stops the
// reading instead of coming out in another form.
TEST_F(EncodedRowsTest, RowsReadInBatchesAreTheWholeResultsOrStop)
{
    TStatement whole(db, "SELECT id, name, d, n, m, bl, early, NULL AS none FROM t ORDER BY id");
    const TDataPacket rows = whole.Packet();
    TStatement batches(db, "SELECT id, name, d, n, m, bl, early, NULL AS none FROM t ORDER BY id");
    TSqlRowBatches reader(batches.Handle());
    ASSERT_EQ(reader.Fields().size(), rows.Fields.size());
    for (qsizetype c = 0; c < rows.Fields.size(); ++c) {
        SCOPED_TRACE(rows.Fields[c].Name.toStdString());
        EXPECT_EQ(reader.Fields()[c].Name, rows.Fields[c].Name);
        EXPECT_EQ(reader.Fields()[c].DataType, rows.Fields[c].DataType);
        EXPECT_EQ(reader.Fields()[c].Size, rows.Fields[c].Size);
    }
    QList<QVector<QVariant>> read;
    for (QList<QVector<QVariant>> batch; !(batch = reader.Next(3)).isEmpty();)
        read.append(batch);
    ASSERT_EQ(read.size(), rows.Rows.size());
    for (qsizetype r = 0; r < read.size(); ++r)
        for (qsizetype c = 0; c < rows.Fields.size(); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            EXPECT_EQ(read[r][c].metaType(), rows.Rows[r][c].metaType());
            EXPECT_EQ(read[r][c], rows.Rows[r][c]);
        }

    for (const char* select : {"SELECT late FROM t ORDER BY id", "SELECT CASE WHEN id < 3 THEN id ELSE 'x' END FROM t"}) {
        SCOPED_TRACE(select);
        TStatement changing(db, select);
        TSqlRowBatches changes(changing.Handle());
        EXPECT_EQ(changes.Next(2).size(), 2);
        EXPECT_THROW(changes.Next(10), SqlRunError);
    }
}

}  // namespace
