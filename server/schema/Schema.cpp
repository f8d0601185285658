#include "server/schema/Schema.h"
#include "server/schema/WriteGuards.h"
#include "server/schema/AccountSetCommits.h"
#include "server/sql/ClientRights.h"
#include "server/accountset/OperatorRights.h"

#include "server/schema/AccountSetTables.h"
#include "server/schema/BoundFigures.h"
#include "server/schema/RowContent.h"
#include "server/storage/UnitOfWork.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int ToLowerAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

// SQL Server's default comparison: ASCII case ignored, trailing blanks ignored. Bytes beyond ASCII
// (UTF-8 Chinese text) compare as they stand.
int CompareSqlServerText(void*, int lengthA, const void* textA, int lengthB, const void* textB)
{
    const auto* a = static_cast<const unsigned char*>(textA);
    const auto* b = static_cast<const unsigned char*>(textB);
    while (lengthA > 0 && a[lengthA - 1] == ' ')
        --lengthA;
    while (lengthB > 0 && b[lengthB - 1] == ' ')
        --lengthB;
    const int common = lengthA < lengthB ? lengthA : lengthB;
    // Keys of one index share long beginnings: equal bytes are passed eight at a time, and case
    // is looked at only from the first word that differs.
    int i = 0;
    for (; i + 8 <= common; i += 8) {
        std::uint64_t wordA, wordB;
        std::memcpy(&wordA, a + i, sizeof wordA);
        std::memcpy(&wordB, b + i, sizeof wordB);
        if (wordA != wordB)
            break;
    }
    for (; i < common; ++i) {
        const int ca = ToLowerAscii(a[i]);
        const int cb = ToLowerAscii(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}

// QUILLROUND(value, decimals): numbers are rounded; NULL, integers and texts pass unchanged, so a
// trigger never turns a value the client wrote into something else than its rounded self.
void QuillRoundFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    sqlite3_value* value = argv[0];
    if (sqlite3_value_type(value) != SQLITE_FLOAT) {
        sqlite3_result_value(context, value);
        return;
    }
    int decimals = sqlite3_value_int(argv[1]);
    if (decimals < 0)
        decimals = 0;
    if (decimals > 10)
        decimals = 10;
    sqlite3_result_double(context, RoundToDecimals(sqlite3_value_double(value), decimals));
}

int UserVersion(sqlite3* db)
{
    TStatement statement(db, "PRAGMA user_version");
    return int(statement.Scalar().toLongLong());
}

// Runs every migration above the stored user_version, each in its own transaction, so a failed one
// leaves the database at the previous version.
void Migrate(sqlite3* db, const std::vector<std::string>& migrations, const char* what)
{
    const int stored = UserVersion(db);
    const int target = static_cast<int>(migrations.size());
    if (stored > target)
        throw std::runtime_error(std::string(what) + " has schema version " + std::to_string(stored)
                                 + ", newer than this server's " + std::to_string(target));
    for (int version = stored + 1; version <= target; ++version) {
        const std::string step = std::string(what) + " migration " + std::to_string(version);
        TUnitOfWork unit(db, step.c_str());
        ExecSql(db, migrations[version - 1], step.c_str());
        ExecSql(db, "PRAGMA user_version = " + std::to_string(version), step.c_str());
        unit.Commit();
    }
}

const std::vector<std::string>& MasterMigrations()
{
    static const std::vector<std::string> migrations = {
        "CREATE TABLE IF NOT EXISTS [QuillDataBaseCW] ("
        " [ID] INTEGER PRIMARY KEY,"
        " [DBCaption] varchar(60) COLLATE SQLSRV NOT NULL DEFAULT '',"
        " [DBName] varchar(50) COLLATE SQLSRV NOT NULL UNIQUE,"
        " [SetHide] INTEGER,"
        " [VirtualDir] varchar(255) COLLATE SQLSRV);",
    };
    return migrations;
}

} // namespace

double RoundToDecimals(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // Most values written already have no more decimals (a whole fen): the nearest double to their
    // scaled whole number divided back is the value itself, whose shortest text then has no more
    // decimals either, so the text below would give the value back.
    constexpr double kPowersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    constexpr double kExactWhole = 9007199254740992.0;  // 2^53
    if (decimals >= 0 && decimals < int(std::size(kPowersOfTen))) {
        const double scale = kPowersOfTen[decimals];
        const double scaled = std::nearbyint(value * scale);
        if (std::fabs(scaled) < kExactWhole && scaled / scale == value)
            return value;
    }
    // The shortest text that reads back as the value is what the writer meant ("2.675").
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text - 2, value, std::chars_format::fixed);
    if (written.ec != std::errc())
        return value;
    std::string digits(text, written.ptr);
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative)
        digits.erase(0, 1);
    const auto point = digits.find('.');
    if (point == std::string::npos || digits.size() - point - 1 <= static_cast<size_t>(decimals))
        return value;
    const bool roundUp = digits[point + 1 + decimals] >= '5';
    digits.resize(point + 1 + decimals);
    if (decimals == 0)
        digits.pop_back();
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[i] == '.')
                continue;
            if (digits[i] == '9') {
                digits[i] = '0';
                continue;
            }
            ++digits[i];
            break;
        }
        if (i < 0)
            digits.insert(digits.begin(), '1');
    }
    double result = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), result);
    return negative ? -result : result;
}

int CompareStoredText(const QByteArray& a, const QByteArray& b)
{
    return CompareSqlServerText(nullptr, int(a.size()), a.constData(), int(b.size()), b.constData());
}

void RegisterTextCollation(sqlite3* db)
{
    if (sqlite3_create_collation_v2(db, kTextCollation, SQLITE_UTF8, nullptr, CompareSqlServerText,
                                    nullptr)
        != SQLITE_OK)
        throw std::runtime_error(std::string("Cannot register the text collation: ")
                                 + sqlite3_errmsg(db));
}

void RegisterRoundingFunctions(sqlite3* db)
{
    if (sqlite3_create_function_v2(db, "QUILLROUND", 2,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   QuillRoundFunction, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        throw std::runtime_error(std::string("Cannot register the rounding function: ")
                                 + sqlite3_errmsg(db));
}

int MasterSchemaVersion()
{
    return static_cast<int>(MasterMigrations().size());
}

int AccountSetSchemaVersion()
{
    return static_cast<int>(AccountSetMigrations().size());
}

void PrepareMasterConnection(sqlite3* db)
{
    if (!db)
        throw std::runtime_error("No master database connection");
    RegisterTextCollation(db);
    Migrate(db, MasterMigrations(), "The master database");
}

void PrepareAccountSetConnection(sqlite3* db)
{
    PrepareStoredAccountSetConnection(db);
    Migrate(db, AccountSetMigrations(), "The account set");
}

void PrepareStoredAccountSetConnection(sqlite3* db)
{
    if (!db)
        throw std::runtime_error("No account-set connection");
    RegisterTextCollation(db);
    RegisterRoundingFunctions(db);
    RegisterRowContentFunction(db);
    RegisterBoundFiguresFunction(db);
    RegisterWriteGuardFunctions(db);
    RegisterClientRightFunction(db);
    RegisterOperatorRightsFunctions(db);
    CountCommitsOf(db);
    // A row that INSERT OR REPLACE removes passes the delete guards like any other deletion.
    ExecSql(db, "PRAGMA recursive_triggers = ON", "Turning the deletion guards on for replaced rows");
    const int stored = UserVersion(db);
    if (stored > AccountSetSchemaVersion())
        throw std::runtime_error("The account set has schema version " + std::to_string(stored)
                                 + ", newer than this server's " + std::to_string(AccountSetSchemaVersion()));
}

int StoredSchemaVersion(sqlite3* db)
{
    return UserVersion(db);
}

void UpgradeAccountSetSchema(sqlite3* db)
{
    const std::vector<std::string>& migrations = AccountSetMigrations();
    const int stored = UserVersion(db);
    const int target = static_cast<int>(migrations.size());
    if (stored > target)
        throw std::runtime_error("The account set has schema version " + std::to_string(stored)
                                 + ", newer than this server's " + std::to_string(target));
    TUnitOfWork unit(db, "Upgrading the account set");
    for (int version = stored + 1; version <= target; ++version)
        ExecSql(db, migrations[version - 1], ("The account set migration " + std::to_string(version)).c_str());
    ExecSql(db, "PRAGMA user_version = " + std::to_string(target), "Upgrading the account set");
    unit.Commit();
}
