// An engine's statement takes each row's figure from the figures it was handed; anything else,
// client text included, gets NULL from the same function.
#include "server/schema/BoundFigures.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <stdexcept>

namespace {

// SQLite functions belong to one connection, so each in-memory database has to register this one
// for itself.
struct TMemoryDb {
    sqlite3* Db = nullptr;
    TMemoryDb()
    {
        sqlite3_open(":memory:", &Db);
        RegisterBoundFiguresFunction(Db);
    }
    ~TMemoryDb() { sqlite3_close(Db); }
};

// QUILLBOUNDFIGURE(?1, key, column), ?1 bound with the figures, or with a plain value when none.
std::optional<qint64> Figure(sqlite3* db, const TBoundFigures* figures, qint64 key, int column,
                             const char* plainArgument = "'quill-bound-figures'")
{
    sqlite3_stmt* select = nullptr;
    // The parameters are numbered, so the key and column stay ?2 and ?3 when a plain argument
    // takes the place of ?1.
    const std::string sql = std::string("SELECT QUILLBOUNDFIGURE(") + (figures ? "?1" : plainArgument) + ", ?2, ?3)";
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr), SQLITE_OK);
    if (figures)
        figures->BindTo(select, 1);
    sqlite3_bind_int64(select, 2, key);
    sqlite3_bind_int(select, 3, column);
    EXPECT_EQ(sqlite3_step(select), SQLITE_ROW);
    std::optional<qint64> figure;
    // Reading a NULL as an integer gives 0, so the type is checked first. Key 9 has a real 0 in
    // column 0, which must differ from a key without figures.
    if (sqlite3_column_type(select, 0) != SQLITE_NULL)
        figure = sqlite3_column_int64(select, 0);
    sqlite3_finalize(select);
    return figure;
}

TEST(BoundFigures, EachKeyGivesItsOwnFiguresAndNothingElseGivesAny)
{
    TMemoryDb memory;
    TBoundFigures figures(2);
    figures.Add(3, {300, 1});
    figures.Add(7, {-700, 2});
    // A figure of 0 is a value like the others; the checks below expect 0 for it and nothing for
    // the missing keys.
    figures.Add(9, {0, 3});
    // in order, asked again, backwards and skipping
    EXPECT_EQ(Figure(memory.Db, &figures, 3, 0), 300);
    EXPECT_EQ(Figure(memory.Db, &figures, 3, 1), 1);
    EXPECT_EQ(Figure(memory.Db, &figures, 9, 1), 3);
    EXPECT_EQ(Figure(memory.Db, &figures, 7, 0), -700);
    EXPECT_EQ(Figure(memory.Db, &figures, 3, 0), 300);
    EXPECT_EQ(Figure(memory.Db, &figures, 9, 0), 0);
    // One key before the first, one between two entries and one after the last, so a search that
    // stops at the nearest key would be caught.
    for (const qint64 missing : {1, 5, 10})
        EXPECT_EQ(Figure(memory.Db, &figures, missing, 0), std::nullopt) << missing;
    // With two columns only 0 and 1 are valid; these are the values just outside on either side.
    for (const int column : {-1, 2})
        EXPECT_EQ(Figure(memory.Db, &figures, 7, column), std::nullopt) << column;
    // What client SQL can write itself: a text, a number, a blob and NULL. None of them stands for
    // bound figures.
    for (const char* plain : {"'quill-bound-figures'", "3", "x'00'", "NULL"})
        EXPECT_EQ(Figure(memory.Db, nullptr, 3, 0, plain), std::nullopt) << plain;
}

TEST(BoundFigures, KeysComeInAscendingOrderWithTheirColumns)
{
    TBoundFigures figures(2);
    figures.Add(5, {1, 2});
    EXPECT_THROW(figures.Add(5, {1, 2}), std::logic_error);
    EXPECT_THROW(figures.Add(4, {1, 2}), std::logic_error);
    // Key 6 is in order after 5, so only the count is wrong: one figure for two columns.
    EXPECT_THROW(figures.Add(6, {1}), std::logic_error);
    EXPECT_TRUE(TBoundFigures(1).IsEmpty());
}

}  // namespace
