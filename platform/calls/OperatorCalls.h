#pragma once
// The calls of the operator windows: one change of one operator (5025). The operator lists (5042,
// 5043) and the password procedures (AAAABDT, AAAABIH) are the shell's and the books'.
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace OperatorCalls {

// (op, operator id, value 1, value 2, var status): op 1 add, 2 password, 3 rights, 4 delete,
// 5 supervisor.
inline constexpr TMethodCall MaintainOperator{5025, "MaintainOperator", 5, 4,
    CallRight::Engine("by operation: adding, deleting and naming the supervisor 0; rights 10; a password one's own, or 0")};

inline constexpr TMethodCall kMethods[] = {
    MaintainOperator,
};

}  // namespace OperatorCalls
