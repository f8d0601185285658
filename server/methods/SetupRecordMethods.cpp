// Server methods of the set-up windows: saving employees, areas and business units, the classify
// check and the delete of any basic record, and the uniqueness rules. The rules and the SQL live
// in server/setupdata; these handlers decode the arguments and hand back the status.
#include "server/methods/Methods.h"

#include "platform/calls/SetupCalls.h"
#include "server/methods/MethodTable.h"
#include "server/session/Session.h"
#include "server/setupdata/BasicRecords.h"

namespace {

using SetupData::TRecordValues;

QString Text(const QVariantList& args, int index) { return args[index].toString().trimmed(); }

TRecordValues Values(const QString& longName, const QString& codeName,
                     QList<QPair<QString, QVariant>> columns)
{
    return {longName, codeName, std::move(columns)};
}

// 5021 SaveAreaRecord (modify flag, id, full name, code, memo, pinyin code, var status).
QVariant SaveAreaRecord(TSession& session, QVariantList& args)
{
    args[6] = SetupData::SaveRecord(
        *session.AccountSet(), 'Z', args[0].toInt() == 1, Text(args, 1),
        Values(Text(args, 2), Text(args, 3), {{"Memo", Text(args, 4)}, {"Bopomofo", Text(args, 5)}}));
    return QVariant();
}

// 5023 SaveBusinessUnit (modify flag, id, "AAAAABY", full name, short name, code, telephone,
// address, postal code, contact, tax number, bank, 0, 0, memo, pinyin code, unit type, area id,
// fax, price column, 0, var status).
QVariant SaveBusinessUnit(TSession& session, QVariantList& args)
{
    const int unitType = args[16].toInt();
    if (unitType < 0 || unitType == 3 || unitType > 5) {
        args[21] = SetupData::SaveStatus::Failed;
        return QVariant();
    }
    args[21] = SetupData::SaveRecord(
        *session.AccountSet(), 'B', args[0].toInt() == 1, Text(args, 1),
        Values(Text(args, 3), Text(args, 5),
               {{"ShortName", Text(args, 4)}, {"Telephone", Text(args, 6)}, {"Address", Text(args, 7)},
                {"Postalcode", Text(args, 8)}, {"Linkman", Text(args, 9)}, {"TaxNumber", Text(args, 10)},
                {"BankAcount", Text(args, 11)}, {"Memo", Text(args, 14)}, {"Bopomofo", Text(args, 15)},
                {"isClient", unitType}, {"AreaID", Text(args, 17)}, {"Faxes", Text(args, 18)},
                {"prepPrice", args[19].toInt()}}));
    return QVariant();
}

// 5026 SaveEmployee (modify flag, id, "AAAAADG", full name, code, department id, telephone,
// address, memo, pinyin code, birthday, credit limit, var status).
QVariant SaveEmployee(TSession& session, QVariantList& args)
{
    args[12] = SetupData::SaveRecord(
        *session.AccountSet(), 'E', args[0].toInt() == 1, Text(args, 1),
        Values(Text(args, 3), Text(args, 4),
               {{"BranchID", Text(args, 5)}, {"Telephone", Text(args, 6)}, {"Address", Text(args, 7)},
                {"Memo", Text(args, 8)}, {"Bopomofo", Text(args, 9)}, {"Birthday", Text(args, 10)},
                {"ReceiveUpLimit", args[11].toDouble()}}));
    return QVariant();
}

// 5006 CheckClassifyBasicInfo (SelfID, table code, var status).
QVariant CheckClassifyBasicInfo(TSession& session, QVariantList& args)
{
    args[2] = SetupData::CheckClassify(*session.AccountSet(), Text(args, 1), Text(args, 0));
    return QVariant();
}

// 5009 DeleteBasicInfo (SelfID, table code, var status).
QVariant DeleteBasicInfo(TSession& session, QVariantList& args)
{
    args[2] = SetupData::DeleteRecord(*session.AccountSet(), Text(args, 1), Text(args, 0));
    return QVariant();
}

// 5007 MaintainBasicInfoRule (kind, "R" / "W", mode, "", "", "", var status): "R" prepares the
// stored rules (SUBNAME, MODE) for "BasicProvider"; "W" stores the kind's mode.
QVariant MaintainBasicInfoRule(TSession& session, QVariantList& args)
{
    TDatabase& set = *session.AccountSet();
    const QString kind = Text(args, 0);
    const QString operation = Text(args, 1).toUpper();
    int status = SetupData::RecordStatus::Failed;
    if (operation == QLatin1String("R")) {
        TDataPacket packet;
        packet.Fields = {{"SUBNAME", TFieldType::ftInteger, 0}, {"MODE", TFieldType::ftInteger, 0}};
        for (const auto& [position, mode] : SetupData::ReadRules(set))
            packet.Rows.append({position, mode});
        session.Prepare("BasicProvider", std::move(packet));
        status = 0;
    } else if (operation == QLatin1String("W") && kind.size() == 1
               && SetupData::WriteRule(set, kind.at(0), args[2].toInt())) {
        status = 0;
    }
    args[6] = status;
    return QVariant();
}

}  // namespace

void RegisterSetupRecordMethods(TMethodTable& table)
{
    table.Add(SetupCalls::CheckClassifyBasicInfo, CheckClassifyBasicInfo);
    table.Add(SetupCalls::MaintainBasicInfoRule, MaintainBasicInfoRule);
    table.Add(SetupCalls::DeleteBasicInfo, DeleteBasicInfo);
    table.Add(SetupCalls::SaveAreaRecord, SaveAreaRecord);
    table.Add(SetupCalls::SaveBusinessUnit, SaveBusinessUnit);
    table.Add(SetupCalls::SaveEmployee, SaveEmployee);
}
