#pragma once
// The review states of a voucher and the one table of transitions between them: audit, cancel
// audit, error mark, cashier signature, posting. Each action lists the right it needs and the
// guards it must pass, in the order they are tested, each with its refusal code.

#include <QString>
#include <optional>
#include <vector>

// What the header says about a voucher's review.
struct TVoucherState {
    qint64 BillID = 0;
    int Period = 0;
    bool Finished = false;  // Draft 2
    QString Maker, Auditor, Cashier, Poster, ErrorMarker;
    bool Reversed = false;  // OldAbolish "T": takes part in a red reversal (reversed or reversing)
    bool Audited() const { return !Auditor.trimmed().isEmpty(); }
    bool Signed() const { return !Cashier.trimmed().isEmpty(); }
    bool Posted() const { return !Poster.trimmed().isEmpty(); }
    bool Marked() const { return !ErrorMarker.trimmed().isEmpty(); }
};

enum class TReviewAction : char {
    Audit = 'O',
    Unaudit = 'U',
    MarkError = 'E',
    ClearError = 'Z',
    Sign = 'Y',
    Unsign = 'X',
    Post = 'P',
    Unpost = 'D',
};

std::optional<TReviewAction> ReviewActionOf(const QString& letter);

// What a guard asks. The first group is decided by the header alone; the second needs the
// voucher's lines and the account set's settings, which the ledger supplies.
enum class TGuard {
    Finished,
    Audited,
    NotAudited,
    Posted,
    NotPosted,
    Signed,
    NotSigned,
    Marked,
    NotMarked,
    NotReversed,
    AuditorIsNotMaker,
    OperatorAudited,
    OperatorSigned,
    OperatorMarked,
    PeriodOpen,
    // needing the lines
    MovesCash,
    CashierSignedWhenRequired,
    Balanced,
    AuxiliaryItemsPresent,
};

struct TGuardRule {
    TGuard Guard;
    int Code;
};

// The header column an action writes: the operator's id when setting, blank when clearing.
enum class TStateColumn { Auditor, Cashier, Poster, ErrorMarker };

struct TTransition {
    TReviewAction Action;
    int Right;  // the operator's right the action needs; 0 = none
    std::vector<TGuardRule> Guards;
    TStateColumn Column;
    bool Sets;  // true: the column gets the operator id; false: it is cleared
    int BalanceSign = 0;  // +1 posting adds the lines to the kept balances, -1 takes them away
};

const TTransition& TransitionOf(TReviewAction action);

// The guards decided by the header alone: true when it passes.
bool HeaderGuardPasses(TGuard guard, const TVoucherState& state, const QString& operatorId,
                       int currentPeriod);
