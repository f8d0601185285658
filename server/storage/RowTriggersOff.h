#pragma once
// An engine's own statements run on a connection without row triggers for the scope's lifetime.
// Only for statements whose every trigger would do nothing: a guard that admits the engine, a
// rounding of figures the engine already writes in whole fen. SQLite still pays for such a
// trigger on every row (the old and new row in registers, an insert's rows staged in a temporary
// table first). Client text cannot reach the switch: it is no PRAGMA. Switching expires the
// connection's prepared statements, which prepare again at their next step, so none keeps the
// program it was prepared with. Scopes nest: the outermost turns the triggers on again.

struct sqlite3;

class TRowTriggersOff {
public:
    explicit TRowTriggersOff(sqlite3* db);
    ~TRowTriggersOff();
    TRowTriggersOff(const TRowTriggersOff&) = delete;
    TRowTriggersOff& operator=(const TRowTriggersOff&) = delete;

private:
    sqlite3* Db;
    bool WereOn = false;
};
