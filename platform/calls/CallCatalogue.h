#pragma once
// The catalogue of the calls between client and server, read by both sides: the server registers
// its methods and procedures from these rows, and the client's typed call functions take ids,
// argument counts and status positions from them. One file per subsystem
// (ShellCalls.h, SetupCalls.h, VoucherCalls.h, …) holds that subsystem's rows; AllCalls.h lists
// the files.

#include "platform/DataPacket.h"
#include "platform/Params.h"
#include "platform/calls/CallRights.h"

#include <algorithm>
#include <array>
#include <span>

// A server method: its dispatch id (0 for a method called only by name), its name, how many
// arguments the client sends, which of them is the by-reference status (-1 for none), and what it
// asks of the operator (CallRights.h).
struct TMethodCall {
    int Id;
    const char* Name;
    int ArgCount;
    int StatusArg;
    TCallRight Right{};
};

// One declared "@" parameter of a stored procedure; Default is the text of its default value,
// null for the type's empty value ("", 0, false).
struct TCallParam {
    const char* Name;
    TFieldType Type;
    TParamType Direction;
    const char* Default = nullptr;
};

// A stored procedure: its code, its "@" parameters in order (the return value not counted) and
// what it asks of the operator (CallRights.h).
struct TStoredProcedure {
    const char* Code;
    std::span<const TCallParam> Params;
    TCallRight Right{};
};

// Several parameter lists in one, for procedures that share runs of parameters.
template <std::size_t... N>
constexpr std::array<TCallParam, (N + ...)> JoinParams(const TCallParam (&... lists)[N])
{
    std::array<TCallParam, (N + ...)> all{};
    std::size_t next = 0;
    ((std::copy(lists, lists + N, all.begin() + next), next += N), ...);
    return all;
}

// The in/out pair through which many procedures answer a refusal: its code (0 done) and its text.
inline constexpr TCallParam kRefusalParams[] = {
    {"@prm_AppCode", TFieldType::ftInteger, ptInputOutput},
    {"@prm_ErrorMsg", TFieldType::ftString, ptInputOutput},
};

// The providers whose prepared rows the client reads after a call.
namespace Providers {
inline constexpr const char* QueryProvider = "QueryProvider";
inline constexpr const char* SubProvider = "SubProvider";
inline constexpr const char* BasicProvider = "BasicProvider";
inline constexpr const char* VchProvider = "VchProvider";
inline constexpr const char* MemoProvider = "MemoProvider";
// Stored procedures are fetched, run and read through this one.
inline constexpr const char* DataSetProvider = "DataSetProvider";
}  // namespace Providers
