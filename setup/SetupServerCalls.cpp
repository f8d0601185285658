/*
 * Turns typed calls into the positional argument lists of the server methods. Each function names
 * its row of SetupCalls, lists the values in that method's order and returns the status from
 * CallForStatus unchanged. The functions keep no state; rows that a call prepares are fetched by
 * the caller's own dataset afterwards.
 */
#include "setup/SetupServerCalls.h"

#include "platform/calls/CallMethod.h"
#include "platform/calls/SetupCalls.h"

namespace SetupServer {

// Single letters travel as texts, which is why the QChar is turned into a QString here and in the
// calls below.
int ListBasicInfo(AppServer& server, QChar kind, const QString& parentId, int unitMode,
                  const QString& operatorId)
{
    return CallForStatus(server, SetupCalls::ListBasicInfo,
                         {QString(kind), parentId, unitMode, 0, operatorId});
}

int FindBasicInfo(AppServer& server, const QString& dataName, QChar field, const QString& text,
                  const QString& callerParentId, const QString& operatorId)
{
    return CallForStatus(server, SetupCalls::FindBasicInfo,
                         {dataName, QString(field), text, callerParentId, 0, operatorId});
}

// The argument order differs between methods: here the operator stands before the closing 0, in
// ListBasicInfo after it. Copying a list from a neighbouring call would shift the values.
int ListBasicInfoBySQL(AppServer& server, const QString& tableText, const QString& operatorId)
{
    return CallForStatus(server, SetupCalls::ListBasicInfoBySQL, {tableText, operatorId, 0});
}

// The list is flat, so the five texts are passed one by one in index order, followed by the name
// and the mode.
int FilterBasicInfo(AppServer& server, const TBasicInfoFilter& filter, const QString& operatorId)
{
    return CallForStatus(server, SetupCalls::FilterBasicInfo,
                         {filter.Texts[0], filter.Texts[1], filter.Texts[2], filter.Texts[3],
                          filter.Texts[4], filter.Name, filter.Mode, 0, operatorId});
}

int ListAccountTree(AppServer& server, const QString& root, int mode, const QString& operatorId)
{
    return CallForStatus(server, SetupCalls::ListAccountTree, {root, mode, operatorId, 0});
}

int ListBasicInfoChildren(AppServer& server, QChar kind, const QString& parentId,
                          const QString& operatorId)
{
    return CallForStatus(server, SetupCalls::ListBasicInfoChildren,
                         {QString(kind), parentId, operatorId, 0});
}

int SaveAreaRecord(AppServer& server, const TAreaRecord& r)
{
    return CallForStatus(server, SetupCalls::SaveAreaRecord,
                         {r.ModifyFlag, r.Id, r.FullName, r.Code, r.Memo, r.Pinyin, 0});
}

// The third argument is a fixed text with no field in the record; the others follow the method's
// order.
int SaveEmployee(AppServer& server, const TEmployeeRecord& r)
{
    return CallForStatus(server, SetupCalls::SaveEmployee,
                         {r.ModifyFlag, r.Id, QStringLiteral("AAAAADG"), r.FullName, r.Code,
                          r.DepartmentId, r.Telephone, r.Address, r.Memo, r.Pinyin, r.Birthday,
                          r.CreditLimit, 0});
}

// The order is the method's and not that of the struct: UnitType, AreaId, Fax and PriceColumn come
// after Memo and Pinyin, and the literal zeros hold positions that the record has no field for.
int SaveBusinessUnit(AppServer& server, const TBusinessUnitRecord& r)
{
    return CallForStatus(server, SetupCalls::SaveBusinessUnit,
                         {r.ModifyFlag, r.Id, QStringLiteral("AAAAABY"), r.FullName, r.ShortName,
                          r.Code, r.Telephone, r.Address, r.PostalCode, r.Contact, r.TaxNumber, r.Bank, 0,
                          0, r.Memo, r.Pinyin, r.UnitType, r.AreaId, r.Fax, r.PriceColumn, 0, 0});
}

int CheckClassifyBasicInfo(AppServer& server, const QString& selfId, const QString& table)
{
    return CallForStatus(server, SetupCalls::CheckClassifyBasicInfo, {selfId, table, 0});
}

int DeleteBasicInfo(AppServer& server, const QString& selfId, const QString& table)
{
    return CallForStatus(server, SetupCalls::DeleteBasicInfo, {selfId, table, 0});
}

// The three empty texts keep the positions between the mode and the closing 0.
int MaintainBasicInfoRule(AppServer& server, QChar kind, QChar operation, int mode)
{
    return CallForStatus(server, SetupCalls::MaintainBasicInfoRule,
                         {QString(kind), QString(operation), mode, QString(), QString(), QString(), 0});
}

}  // namespace SetupServer
