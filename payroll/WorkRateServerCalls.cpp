/*
 * Turns each typed call into one CallForStatus on a row of WorkRateCalls and hands its status back
 * unchanged. The argument lists carry values without names, so position alone ties a value to its
 * parameter. No value is checked or kept here, and each list closes with a 0 after the caller's
 * values.
 */
#include "payroll/WorkRateServerCalls.h"

#include "platform/calls/CallMethod.h"
#include "platform/calls/WorkRateCalls.h"

namespace PieceRateServer {


int ListWorkTypes(AppServer& server)
{
    return CallForStatus(server, WorkRateCalls::ListWorkTypes, {0});
}

int SaveWorkType(AppServer& server, int id, const QString& name, const QString& memo, QChar mode)
{
    // Four of the seven items come from the caller; the empty string after the id and both zeros
    // are fixed here and keep the other items in place.
    return CallForStatus(server, WorkRateCalls::SaveWorkType, {id, QString(), name, memo, 0, QString(mode), 0});
}

int DeleteWorkType(AppServer& server, int id)
{
    return CallForStatus(server, WorkRateCalls::DeleteWorkType, {id, 0});
}

int ListWorkProcedures(AppServer& server)
{
    return CallForStatus(server, WorkRateCalls::ListWorkProcedures, {0});
}

int SaveWorkProcedure(AppServer& server, int id, const QString& workTypeName, const QString& name, double unitPrice,
                      QChar mode)
{
    // The work type goes by its name, not by an id.
    return CallForStatus(server, WorkRateCalls::SaveWorkProcedure,
                         {id, QString(), workTypeName, name, unitPrice, 0, QString(mode), 0});
}

int DeleteWorkProcedure(AppServer& server, int id)
{
    return CallForStatus(server, WorkRateCalls::DeleteWorkProcedure, {id, 0});
}

int ListPieceRateRecords(AppServer& server, QChar kind, const QString& from, const QString& to)
{
    // Both dates take their places even for kind 'F', so the list has four items whatever the
    // kind.
    return CallForStatus(server, WorkRateCalls::ListPieceRateRecords, {QString(kind), from, to, 0});
}

int SavePieceRateRecord(AppServer& server, const TPieceRateRecordRow& record, QChar mode)
{
    // Amount goes out as the record holds it and is not worked out from Quantity here, so the
    // caller must set both.
    return CallForStatus(server, WorkRateCalls::SavePieceRateRecord,
                         {record.Id, record.PersonID, record.Date, record.ProcedureId, record.Quantity, record.Amount,
                          QString(mode), 0});
}

int DeletePieceRateRecord(AppServer& server, int id)
{
    return CallForStatus(server, WorkRateCalls::DeletePieceRateRecord, {id, 0});
}

int ListTemplates(AppServer& server, QChar mode)
{
    return CallForStatus(server, WorkRateCalls::ListTemplates, {QString(mode), 0});
}

int ListTemplateLines(AppServer& server, int templateId, QChar mode)
{
    return CallForStatus(server, WorkRateCalls::ListTemplateLines, {templateId, QString(mode), 0});
}

int SaveTemplate(AppServer& server, int id, const QString& name, const QString& code, int inUse, QChar mode)
{
    return CallForStatus(server, WorkRateCalls::SaveTemplate, {id, name, code, inUse, QString(), QString(mode), 0});
}

int SaveTemplateLine(AppServer& server, int indexId, int templateId, const QString& personId, int procedureId,
                     double quantity, int inUse, QChar mode)
{
    return CallForStatus(server, WorkRateCalls::SaveTemplateLine,
                         {indexId, templateId, personId, procedureId, quantity, inUse, QString(mode), 0});
}

}  // namespace PieceRateServer
