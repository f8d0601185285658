#pragma once
// The rights of the operator whose SQL text is running, for the account set's triggers:
// QUILL_CLIENT_RIGHT(module) is true only inside a TClientRightsScope whose check grants the
// module, so a table that client text may write keeps the right its window's command needs.
// QUILL_CLIENT_REFUSED(module, …) is true while client text runs on the connection and the
// scope grants none of the modules: one call for a trigger's whole condition.

#include <array>
#include <cstdint>
#include <functional>

struct sqlite3;

// Registers QUILL_CLIENT_RIGHT(module) and QUILL_CLIENT_REFUSED(module, …) on the connection.
void RegisterClientRightFunction(sqlite3* db);

// While alive, QUILL_CLIENT_RIGHT on this thread answers with `hasRight`. Scopes nest.
class TClientRightsScope {
public:
    explicit TClientRightsScope(std::function<bool(int module)> hasRight);
    ~TClientRightsScope();
    TClientRightsScope(const TClientRightsScope&) = delete;
    TClientRightsScope& operator=(const TClientRightsScope&) = delete;

    // Each module's answer is asked once per scope: a trigger asks it for every row.
    bool Grants(int module) const;

private:
    static constexpr int kModules = 501;  // 0 and the rights string's 1 to 500
    std::function<bool(int)> HasRight;
    const TClientRightsScope* Previous;
    mutable std::array<std::int8_t, kModules> Answers{};  // 0 not asked yet, 1 granted, -1 refused
};
