#include "server/sql/ClientRights.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace {

thread_local const TClientRightsScope* CurrentScope = nullptr;

}  // namespace

TClientRightsScope::TClientRightsScope(std::function<bool(int)> hasRight)
    : HasRight(std::move(hasRight)), Previous(CurrentScope)
{
    CurrentScope = this;
}

TClientRightsScope::~TClientRightsScope()
{
    CurrentScope = Previous;
}

namespace {

// Without a scope nobody's rights are known: no right is granted.
void ClientRightFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    const int module = sqlite3_value_int(argv[0]);
    sqlite3_result_int(context, CurrentScope && CurrentScope->Grants(module) ? 1 : 0);
}

}  // namespace

void RegisterClientRightFunction(sqlite3* db)
{
    if (sqlite3_create_function_v2(db, "QUILL_CLIENT_RIGHT", 1, SQLITE_UTF8, nullptr, ClientRightFunction, nullptr,
                                   nullptr, nullptr)
        != SQLITE_OK)
        throw std::runtime_error(std::string("Cannot register QUILL_CLIENT_RIGHT: ") + sqlite3_errmsg(db));
}
