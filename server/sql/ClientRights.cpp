/*
 * Answers the triggers' questions about the running operator's rights. A scope object puts itself
 * on a per-thread chain, and the SQL functions ask the innermost one, which remembers the answers
 * it gets.
 */
#include "server/sql/ClientRights.h"

#include "server/schema/WriteGuards.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace {

thread_local const TClientRightsScope* CurrentScope = nullptr;

}  // namespace

TClientRightsScope::TClientRightsScope(std::function<bool(int)> hasRight)
    : HasRight(std::move(hasRight)), Previous(CurrentScope)
{
    // Scopes must end in the reverse order of their creation, on the same thread, since the
    // destructor simply restores the previous one.
    CurrentScope = this;
}

TClientRightsScope::~TClientRightsScope()
{
    CurrentScope = Previous;
}

bool TClientRightsScope::Grants(int module) const
{
    // Calling an empty std::function would throw, so a scope without a check grants nothing.
    if (!HasRight)
        return false;
    // Numbers outside the array are asked afresh each time.
    if (module < 0 || module >= kModules)
        return HasRight(module);
    std::int8_t& answer = Answers[std::size_t(module)];
    if (answer == 0)
        answer = HasRight(module) ? 1 : -1;
    return answer > 0;
}

namespace {

// Without a scope nobody's rights are known: no right is granted.
bool Granted(int module)
{
    return CurrentScope && CurrentScope->Grants(module);
}

void ClientRightFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    sqlite3_result_int(context, Granted(sqlite3_value_int(argv[0])) ? 1 : 0);
}

// The kept answers first: for an operator with the right no row asks which text runs.
void ClientRefusedFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (Granted(sqlite3_value_int(argv[i]))) {
            sqlite3_result_int(context, 0);
            return;
        }
    // Reached when no listed module is granted, or none is listed.
    sqlite3_result_int(context, ClientTextRunning(sqlite3_context_db_handle(context)) ? 1 : 0);
}

void Register(sqlite3* db, const char* name, int argc, void (*function)(sqlite3_context*, int, sqlite3_value**))
{
    // SQLITE_DETERMINISTIC is left out because the answer depends on the current scope, not on the
    // arguments alone.
    if (sqlite3_create_function_v2(db, name, argc, SQLITE_UTF8, nullptr, function, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        throw std::runtime_error(std::string("Cannot register ") + name + ": " + sqlite3_errmsg(db));
}

}  // namespace

void RegisterClientRightFunction(sqlite3* db)
{
    Register(db, "QUILL_CLIENT_RIGHT", 1, ClientRightFunction);
    // -1 accepts any number of modules.
    Register(db, "QUILL_CLIENT_REFUSED", -1, ClientRefusedFunction);
}
