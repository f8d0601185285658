/*
 * Adds three SQL functions to a connection, so that SQL can use the rights-string and GBK helpers.
 * The union is an aggregate that gathers its argument row by row and combines the texts at the
 * end; the other two answer for a single value. SQLite keeps such functions per connection, so
 * each connection that needs them must be registered.
 */
#include "server/accountset/OperatorRights.h"

#include "platform/Gbk.h"
#include "platform/RightsString.h"

#include <sqlite3.h>

#include <QString>
#include <stdexcept>

namespace {

QString TextOf(sqlite3_value* value)
{
    // The text is fetched before the byte count, since fetching may convert the value to UTF-8 and
    // change its length. SQL NULL becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text, sqlite3_value_bytes(value)) : QString();
}

void ResultText(sqlite3_context* context, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // utf8 dies on return, so SQLITE_TRANSIENT makes SQLite take its own copy.
    sqlite3_result_text(context, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

struct TUnionState {
    QStringList* Strings;
};

void UnionStep(sqlite3_context* context, int, sqlite3_value** argv)
{
    auto* state = static_cast<TUnionState*>(sqlite3_aggregate_context(context, sizeof(TUnionState)));
    if (!state)
        return sqlite3_result_error_nomem(context);
    // SQLite hands out zeroed memory on the first row of a group and runs no constructor, hence
    // the bare pointer and the null test.
    if (!state->Strings)
        state->Strings = new QStringList;
    state->Strings->append(TextOf(argv[0]));
}

void UnionFinal(sqlite3_context* context)
{
    // Size 0 allocates nothing, so a group without rows gives null and the union of an empty list.
    auto* state = static_cast<TUnionState*>(sqlite3_aggregate_context(context, 0));
    QStringList* strings = state ? state->Strings : nullptr;
    ResultText(context, RightsString::Union(strings ? *strings : QStringList()));
    // SQLite frees only the state's own memory, so the list it points to is deleted here.
    delete strings;
}

void WellFormed(sqlite3_context* context, int, sqlite3_value** argv)
{
    sqlite3_result_int(context, RightsString::IsWellFormed(TextOf(argv[0])) ? 1 : 0);
}

void GbkBytes(sqlite3_context* context, int, sqlite3_value** argv)
{
    sqlite3_result_int(context, GbkByteLength(TextOf(argv[0])));
}

void Check(sqlite3* db, int rc, const char* name)
{
    if (rc != SQLITE_OK)
        throw std::runtime_error(std::string("Cannot register ") + name + ": " + sqlite3_errmsg(db));
}

}  // namespace

void RegisterOperatorRightsFunctions(sqlite3* db)
{
    constexpr int kFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    Check(db, sqlite3_create_function_v2(db, "QUILL_RIGHTS_UNION", 1, kFlags, nullptr, nullptr, UnionStep,
                                         UnionFinal, nullptr),
          "QUILL_RIGHTS_UNION");
    Check(db, sqlite3_create_function_v2(db, "QUILL_RIGHTS_WELL_FORMED", 1, kFlags, nullptr, WellFormed,
                                         nullptr, nullptr, nullptr),
          "QUILL_RIGHTS_WELL_FORMED");
    Check(db, sqlite3_create_function_v2(db, "QUILL_GBK_BYTES", 1, kFlags, nullptr, GbkBytes, nullptr,
                                         nullptr, nullptr),
          "QUILL_GBK_BYTES");
}
