// The operator window's changes of one operator (5025).
#include "server/methods/Methods.h"

#include "platform/calls/OperatorCalls.h"
#include "server/accountset/Operators.h"
#include "server/methods/MethodTable.h"
#include "server/session/Session.h"

namespace {

constexpr int kStatusArg = OperatorCalls::MaintainOperator.StatusArg;

// 5025 MaintainOperator (op, operator id, value 1, value 2, var status), for the session's operator.
QVariant MaintainOperator(TSession& session, QVariantList& args)
{
    const Operators::TOperatorContext context{*session.AccountSet(), session.Passwords(), session.DatabaseName(),
                                              session.OperatorRights()};
    args[kStatusArg] = Operators::Apply(context, {args[0].toInt(), args[1].toString(), args[2].toString(),
                                                  args[3].toString()});
    return {};
}

}  // namespace

void RegisterOperatorMethods(TMethodTable& table)
{
    table.Add(OperatorCalls::MaintainOperator, MaintainOperator);
}
