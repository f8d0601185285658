#pragma once
// What a call asks of the session's operator, stated on its row of the call catalogue. Every row
// states one; a test walks the catalogue and fails for a row that states none.
//
//   Reads          changes nothing.
//   Modules(n...)  changes data; the operator needs one of these module rights. The server checks
//                  it before the handler runs and answers -300 (the status, or the return value of
//                  a procedure).
//   ByArguments    the modules follow from the arguments (a mode letter, a table): the server
//                  resolves them through the row's function and checks them like Modules.
//   Engine(why)    the engine behind the call checks the right of what is asked (a voucher's state
//                  change, a card's kind), for the session's operator.
//   EveryOperator(why)  any logged-in operator may make it: his own password, his own log record.
//   LoginPath      on the way to a login, before there is an operator.
//   ClientSql      SQL text: the write policy and the triggers on the guarded tables decide.
//
// The rights test itself (the administrator passes every check, module 10 the supervisor) is
// the server's, for the operator logged in to the session; ids sent as arguments never decide it.

#include <QVariantList>
#include <array>

// Module rights of which any one grants a call; -1 fills the unused places, and none at all
// needs no right.
using TModuleSet = std::array<int, 4>;
inline constexpr TModuleSet kNoModule{-1, -1, -1, -1};

struct TCallRight {
    enum TKind { Unstated, Reads, Modules, ByArguments, Engine, EveryOperator, LoginPath, ClientSql };
    TKind Kind = Unstated;
    TModuleSet Numbers = kNoModule;
    // ByArguments: the modules the call's arguments ask (a procedure's: its "@" parameters in order).
    TModuleSet (*ModulesOf)(const QVariantList& args) = nullptr;
    const char* Reason = nullptr;

    // The modules this call with these arguments asks; none for a call the server does not check
    // before its handler.
    TModuleSet Asked(const QVariantList& args) const
    {
        return Kind == Modules ? Numbers : Kind == ByArguments ? ModulesOf(args) : kNoModule;
    }
};

namespace CallRight {

inline constexpr int kNoRefusal = -1;
// The status or return value of a call the operator has no right to.
inline constexpr int kNoRight = -300;

inline constexpr TCallRight Reads{TCallRight::Reads};
inline constexpr TCallRight LoginPath{TCallRight::LoginPath};
inline constexpr TCallRight ClientSql{TCallRight::ClientSql};

constexpr TCallRight Modules(int a, int b = -1, int c = -1, int d = -1)
{
    return {TCallRight::Modules, {a, b, c, d}};
}
constexpr TCallRight ByArguments(TModuleSet (*modulesOf)(const QVariantList& args), const char* reason)
{
    return {TCallRight::ByArguments, kNoModule, modulesOf, reason};
}
constexpr TCallRight Engine(const char* reason)
{
    return {TCallRight::Engine, kNoModule, nullptr, reason};
}
constexpr TCallRight EveryOperator(const char* reason)
{
    return {TCallRight::EveryOperator, kNoModule, nullptr, reason};
}

// The text of an argument, upper case, for the mode letters ByArguments reads.
inline QString ModeOf(const QVariantList& args, int index)
{
    return args.value(index).toString().trimmed().toUpper();
}

// Writes need the module; the mode `reading` (a list, a read) needs none.
inline TModuleSet UnlessReading(const QVariantList& args, int modeIndex, const char* reading, int module)
{
    return ModeOf(args, modeIndex) == QLatin1String(reading) ? kNoModule : TModuleSet{module, -1, -1, -1};
}

}  // namespace CallRight
