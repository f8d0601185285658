#pragma once
// Changes of an account set's operators (5025), each for the session's operator and under his
// rights: adding an employee as an operator, setting a password, storing an operator's rights,
// deleting an operator and naming the supervisor. Passwords go to the server's password store as
// hashes only; an operator's stored rights are always the union of his groups.

#include "server/ledger/Ledger.h"

#include <QString>

class TDatabase;

namespace Operators {

inline constexpr int kDone = 0;
inline constexpr int kRefused = -1;
inline constexpr int kNoRight = -300;
inline constexpr int kMaxPasswordLength = 20;

enum class TOperatorOp { Add = 1, SetPassword = 2, SetRights = 3, Delete = 4, MakeSupervisor = 5 };

struct TOperatorChange {
    int Op = 0;
    QString OperatorID;
    QString Value1;
    QString Value2;
};

// Where the change is made and for whom.
struct TOperatorContext {
    TDatabase& AccountSet;
    TDatabase& Passwords;
    QString DatabaseName;
    TLedgerOperator Caller;
};

// The status 5025 answers: 0 done, -300 the caller lacks the right, -1 refused for another reason.
// The reason of a refusal is logged (never a password).
int Apply(const TOperatorContext& context, const TOperatorChange& change);

}  // namespace Operators
