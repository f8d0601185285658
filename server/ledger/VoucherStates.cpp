/*
 * Keeps the review rules of a voucher as data: one table row for each action, with its right, its
 * ordered guards and the header column it writes. A letter from outside becomes an action through
 * ReviewActionOf, TransitionOf finds its row, and HeaderGuardPasses answers the guards that the
 * header alone can decide. The guards about lines or settings have to be answered elsewhere,
 * before this function is asked. Nothing here changes a voucher.
 */
#include "server/ledger/VoucherStates.h"

#include "server/ledger/LedgerError.h"

#include <stdexcept>

namespace {

using namespace LedgerCode;
using G = TGuard;

// Module numbers of the rights the review actions need.
constexpr int kAuditRight = 202;
constexpr int kPostRight = 203;
constexpr int kUnpostRight = 219;

// Built on the first call and kept until the program ends, so the references TransitionOf hands
// out stay valid.
const std::vector<TTransition>& Transitions()
{
    // Guard order decides which refusal is reported: posting a voucher that is both error-marked
    // and unaudited gives ErrorMarked, because NotMarked stands before Audited. Rows that name no
    // balance sign keep 0; posting and unposting must stay opposite, or the kept balances would
    // drift.
    static const std::vector<TTransition> table = {
        {TReviewAction::Audit, kAuditRight,
         {{G::Finished, Unfinished}, {G::NotMarked, ErrorMarked}, {G::NotAudited, AlreadyAudited},
          {G::AuditorIsNotMaker, AuditorIsMaker}, {G::PeriodOpen, PeriodClosed},
          {G::CashierSignedWhenRequired, CashierMustSign}, {G::Balanced, NotBalanced},
          {G::AuxiliaryItemsPresent, UnitMissing}},
         TStateColumn::Auditor, true},
        {TReviewAction::Unaudit, kAuditRight,
         {{G::Finished, Unfinished}, {G::Audited, NoSuchRecord}, {G::NotPosted, UnauditPosted},
          {G::NotReversed, UnauditReversed}, {G::OperatorAudited, OtherAuditor},
          {G::PeriodOpen, PeriodClosed}},
         TStateColumn::Auditor, false},
        {TReviewAction::MarkError, kAuditRight,
         {{G::Finished, Unfinished}, {G::NotAudited, AuditedOrPosted}, {G::NotPosted, AuditedOrPosted},
          {G::NotMarked, DatabaseError}, {G::PeriodOpen, PeriodClosed}},
         TStateColumn::ErrorMarker, true},
        {TReviewAction::ClearError, kAuditRight,
         {{G::Marked, DatabaseError}, {G::OperatorMarked, DatabaseError},
          {G::NotAudited, AuditedOrPosted}, {G::NotPosted, AuditedOrPosted},
          {G::PeriodOpen, PeriodClosed}},
         TStateColumn::ErrorMarker, false},
        {TReviewAction::Sign, 0,
         {{G::Finished, Unfinished}, {G::MovesCash, DatabaseError}, {G::NotMarked, ErrorMarked},
          {G::NotAudited, AlreadyAudited}, {G::NotSigned, DatabaseError},
          {G::PeriodOpen, PeriodClosed}},
         TStateColumn::Cashier, true},
        {TReviewAction::Unsign, 0,
         {{G::Signed, DatabaseError}, {G::OperatorSigned, DatabaseError},
          {G::NotAudited, AlreadyAudited}, {G::PeriodOpen, PeriodClosed}},
         TStateColumn::Cashier, false},
        {TReviewAction::Post, kPostRight,
         {{G::Finished, Unfinished}, {G::NotMarked, ErrorMarked}, {G::Audited, NotAudited},
          {G::NotPosted, AlreadyPosted}, {G::PeriodOpen, PeriodClosed}, {G::Balanced, NotBalanced}},
         TStateColumn::Poster, true, +1},
        {TReviewAction::Unpost, kUnpostRight,
         {{G::Posted, NoSuchRecord}, {G::NotReversed, UnpostReversed}, {G::PeriodOpen, PeriodClosed}},
         TStateColumn::Poster, false, -1},
    };
    return table;
}

// Two blank ids count as equal, so the table places Audited, Signed or Marked before the guard
// that compares the operator with that column.
bool SameOperator(const QString& stored, const QString& operatorId)
{
    return stored.trimmed().compare(operatorId.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<TReviewAction> ReviewActionOf(const QString& letter)
{
    // " o " becomes "O" and finds Audit. The length is tested after the case change, since one
    // letter can grow: "ß" turns into "SS" and is refused.
    const QString upper = letter.trimmed().toUpper();
    if (upper.size() != 1)
        return std::nullopt;
    for (const TTransition& transition : Transitions())
        if (char(transition.Action) == upper[0].toLatin1())
            return transition.Action;
    return std::nullopt;
}

const TTransition& TransitionOf(TReviewAction action)
{
    for (const TTransition& transition : Transitions())
        if (transition.Action == action)
            return transition;
    // Reached only if an action is added to the enum without a row in the table.
    throw std::logic_error("A review action without a transition");
}

bool HeaderGuardPasses(TGuard guard, const TVoucherState& state, const QString& operatorId,
                       int currentPeriod)
{
    switch (guard) {
    case G::Finished: return state.Finished;
    case G::Audited: return state.Audited();
    case G::NotAudited: return !state.Audited();
    case G::Posted: return state.Posted();
    case G::NotPosted: return !state.Posted();
    case G::Signed: return state.Signed();
    case G::NotSigned: return !state.Signed();
    case G::Marked: return state.Marked();
    case G::NotMarked: return !state.Marked();
    case G::NotReversed: return !state.Reversed;
    // The operator passed in is the one about to audit, so this compares the maker with the coming
    // auditor, not with the stored one.
    case G::AuditorIsNotMaker: return !SameOperator(state.Maker, operatorId);
    case G::OperatorAudited: return SameOperator(state.Auditor, operatorId);
    case G::OperatorSigned: return SameOperator(state.Cashier, operatorId);
    case G::OperatorMarked: return SameOperator(state.ErrorMarker, operatorId);
    // With current period 5, a voucher of period 4 is closed, while those of 5 and 6 are open.
    case G::PeriodOpen: return state.Period >= currentPeriod;
    default: throw std::logic_error("A guard that needs the voucher's lines");
    }
}
