// Server methods of the piece-rate wages: work types (5099, 5104, 5109), procedures (5101, 5106,
// 5111), records (5102, 5107, 5112) and templates (5114, 5115, 5118, 5119). The rules live in
// the payroll engine; these handlers decode the arguments and answer its refusals as statuses.
#include "server/methods/Methods.h"

#include "platform/calls/WorkRateCalls.h"
#include "server/ledger/LedgerError.h"
#include "server/methods/MethodTable.h"
#include "server/payroll/Payroll.h"
#include "server/session/Session.h"

#include <functional>

using namespace WorkRateCalls;

namespace {

// A number argument; a text or Boolean in its place is a bad argument, not 0.
double NumberArgument(const QVariant& value, const char* what)
{
    // QVariant turns true into 1 and reports success, so isNumber alone would let a Boolean
    // through; the type check stops it. Text that does not parse leaves isNumber false.
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (!isNumber || value.typeId() == QMetaType::Bool)
        throw ELedgerError(Codes::Failed, QString("%1 is a number").arg(QLatin1String(what)));
    return number;
}

// Trims and upper-cases, then accepts exactly one character: " a " gives 'A', while "" and "AU"
// give the null QChar. That matches no mode letter, so refusing a bad mode is left to the caller.
QChar ModeArgument(const QVariant& value)
{
    const QString mode = value.toString().trimmed().toUpper();
    return mode.size() == 1 ? mode[0] : QChar();
}

// True for an add, false for an update. It throws, so it is called inside the change given to
// Answer, where the refusal becomes a status.
bool AddOrUpdate(const QVariant& value)
{
    const QChar mode = ModeArgument(value);
    if (mode != u'A' && mode != u'U')
        throw ELedgerError(Codes::Failed, QString("The mode is A or U, not \"%1\"").arg(value.toString()));
    return mode == u'A';
}

// Runs a change and writes its status: the id saved (0 when there is none), or the refusal.
QVariant Answer(QVariantList& args, int statusArg, const std::function<qint64()>& change)
{
    // The arguments are decoded inside the change, so a bad number or mode is caught here just
    // like a refusal by the engine. Other exceptions pass through to the caller.
    try {
        args[statusArg] = int(change());
    } catch (const ELedgerError& refusal) {
        args[statusArg] = refusal.Code;
    }
    return QVariant();
}

// A list to "QueryProvider"; an empty one answers InUse, the Part's "no record".
QVariant List(TSession& session, QVariantList& args, int statusArg, TDataPacket rows)
{
    // The rows are counted before the move below takes them. An empty list is still prepared, so
    // the provider holds no rows of an earlier query.
    args[statusArg] = rows.Rows.isEmpty() ? Codes::InUse : 0;
    session.Prepare(Providers::QueryProvider, std::move(rows), TParams());
    return QVariant();
}

QVariant WorkTypes(TSession& session, QVariantList& args)
{
    return List(session, args, 0, session.Payroll().WorkTypes());
}

// Reads arguments 0, 2, 3 and 5; the status goes to 6.
QVariant SaveType(TSession& session, QVariantList& args)
{
    return Answer(args, 6, [&] {
        return session.Payroll().SaveWorkType(args[0].toInt(), args[2].toString(), args[3].toString(), AddOrUpdate(args[5]));
    });
}

// The engine call yields no id, so the change returns 0, which is also the status of success.
QVariant DeleteType(TSession& session, QVariantList& args)
{
    return Answer(args, 1, [&] { session.Payroll().DeleteWorkType(args[0].toInt()); return 0; });
}

QVariant Procedures(TSession& session, QVariantList& args)
{
    return List(session, args, 0, session.Payroll().WorkProcedures());
}

// The price is decoded before the engine is entered, so a price that is no number changes nothing.
QVariant SaveProcedure(TSession& session, QVariantList& args)
{
    return Answer(args, 7, [&] {
        return session.Payroll().SaveWorkProcedure(args[0].toInt(), args[2].toString(), args[3].toString(),
                                                   NumberArgument(args[4], "A unit price"), AddOrUpdate(args[6]));
    });
}

QVariant DeleteProcedure(TSession& session, QVariantList& args)
{
    return Answer(args, 1, [&] { session.Payroll().DeleteWorkProcedure(args[0].toInt()); return 0; });
}

// A kind other than T or F gets its status written directly, because List does not run inside
// Answer and a throw here would reach the caller. No rows are prepared then.
QVariant Records(TSession& session, QVariantList& args)
{
    const QChar kind = ModeArgument(args[0]);
    if (kind != u'T' && kind != u'F') {
        args[3] = Codes::Failed;
        return QVariant();
    }
    return List(session, args, 3, session.Payroll().PieceRateRecords(kind == u'F', args[1].toString(), args[2].toString()));
}

// The id sent with "A" is not the record's (the dialog sends 1, the batch 0): the server numbers it.
QVariant SaveRecord(TSession& session, QVariantList& args)
{
    // "A" with id 1 goes on as id 0, while "U" with id 0 is refused. Arguments 2 and 1 enter the
    // record in swapped order, so keep the positions when editing.
    return Answer(args, 7, [&] {
        const bool add = AddOrUpdate(args[6]);
        const qint64 id = add ? 0 : args[0].toLongLong();
        if (!add && id <= 0)
            throw ELedgerError(Codes::Failed, QString("There is no piece-rate record %1").arg(id));
        return session.Payroll().SavePieceRateRecord({id, args[2].toString(), args[1].toString(), args[3].toInt(),
                                                      NumberArgument(args[4], "A quantity"),
                                                      NumberArgument(args[5], "An amount")});
    });
}

QVariant DeleteRecord(TSession& session, QVariantList& args)
{
    return Answer(args, 1, [&] { session.Payroll().DeletePieceRateRecord(args[0].toLongLong()); return 0; });
}

// Any mode but U, an empty one included, counts as false and is not refused.
bool InUseOnly(const QVariant& mode)
{
    return ModeArgument(mode) == u'U';
}

QVariant Templates(TSession& session, QVariantList& args)
{
    return List(session, args, 1, session.Payroll().PieceTemplates(InUseOnly(args[0])));
}

QVariant TemplateLines(TSession& session, QVariantList& args)
{
    return List(session, args, 2, session.Payroll().PieceTemplateLines(args[0].toInt(), InUseOnly(args[1])));
}

// The mode goes on undecoded, as the null QChar when it is not one letter; no AddOrUpdate check
// comes first.
QVariant SaveTemplateRow(TSession& session, QVariantList& args)
{
    return Answer(args, 6, [&] {
        return session.Payroll().SavePieceTemplate(args[0].toInt(), args[1].toString(), args[2].toString(),
                                                   args[3].toInt(), ModeArgument(args[5]));
    });
}

QVariant SaveTemplateLineRow(TSession& session, QVariantList& args)
{
    return Answer(args, 7, [&] {
        const QChar mode = ModeArgument(args[6]);
        // A delete needs no quantity, so an empty one must not cause a refusal.
        const double quantity = mode == u'D' ? 0 : NumberArgument(args[4], "A quantity");
        return session.Payroll().SavePieceTemplateLine(args[0].toInt(), args[1].toInt(), args[2].toString(),
                                                       args[3].toInt(), quantity, args[5].toInt(), mode);
    });
}

}  // namespace

// Handlers are named differently from the calls they serve, since the using directive above would
// make an equal name ambiguous.
void RegisterWorkRateMethods(TMethodTable& table)
{
    table.Add(ListWorkTypes, WorkTypes);
    table.Add(SaveWorkType, SaveType);
    table.Add(DeleteWorkType, DeleteType);
    table.Add(ListWorkProcedures, Procedures);
    table.Add(SaveWorkProcedure, SaveProcedure);
    table.Add(DeleteWorkProcedure, DeleteProcedure);
    table.Add(ListPieceRateRecords, Records);
    table.Add(SavePieceRateRecord, SaveRecord);
    table.Add(DeletePieceRateRecord, DeleteRecord);
    table.Add(ListTemplates, Templates);
    table.Add(ListTemplateLines, TemplateLines);
    table.Add(SaveTemplate, SaveTemplateRow);
    table.Add(SaveTemplateLine, SaveTemplateLineRow);
}
