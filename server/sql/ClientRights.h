#pragma once
// The rights of the operator whose SQL text is running, for the account set's triggers:
// QUILL_CLIENT_RIGHT(module) is true only inside a TClientRightsScope whose check grants the
// module, so a table that client text may write keeps the right its window's command needs.

#include <functional>

struct sqlite3;

// Registers QUILL_CLIENT_RIGHT(module) on the connection.
void RegisterClientRightFunction(sqlite3* db);

// While alive, QUILL_CLIENT_RIGHT on this thread answers with `hasRight`. Scopes nest.
class TClientRightsScope {
public:
    explicit TClientRightsScope(std::function<bool(int module)> hasRight);
    ~TClientRightsScope();
    TClientRightsScope(const TClientRightsScope&) = delete;
    TClientRightsScope& operator=(const TClientRightsScope&) = delete;

    bool Grants(int module) const { return HasRight && HasRight(module); }

private:
    std::function<bool(int)> HasRight;
    const TClientRightsScope* Previous;
};
