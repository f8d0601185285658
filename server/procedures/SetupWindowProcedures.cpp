// Stored procedures of the set-up windows: the switches and the system-values table of the
// configuration window, departments, settlement methods and projects of their cards, the check
// after a business unit changed, custom items, currencies and rates. The rules and the SQL live in
// server/setupdata; these handlers decode the parameters and set the results.
#include "server/procedures/Procedures.h"

#include "platform/calls/SetupCalls.h"
#include "server/ledger/Ledger.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"
#include "server/setupdata/BasicRecords.h"
#include "server/setupdata/Configuration.h"
#include "server/setupdata/Currencies.h"
#include "server/setupdata/CustomItems.h"

namespace {

constexpr int kOk = 0;
constexpr int kRefused = -1;

int Answer(TProcedureCall& call, const SetupData::TRefusal& refusal)
{
    call.SetOutput("@prm_AppCode", refusal.isEmpty() ? kOk : kRefused);
    call.SetOutput("@prm_ErrorMsg", refusal);
    return kOk;
}

TDatabase& Set(TProcedureCall& call) { return *call.Session.AccountSet(); }

// AAAABFM (@prm_ModuleNo, @prm_ConID, @prm_Stats): one switch, for an operator with the right of
// the configuration window that writes them.
int WriteSwitch(TProcedureCall& call)
{
    constexpr int kConfigurationRight = 216;
    if (!call.Session.Ledger().Operator().HasRight(kConfigurationRight))
        return kRefused;
    return SetupData::WriteSwitch(Set(call), call.Int("@prm_ConID"), call.Int("@prm_Stats")) ? kOk
                                                                                             : kRefused;
}

// AAAABGX (@prm_TableName): the rows of the system-values table, the one table it reads.
int ReadSystemValues(TProcedureCall& call)
{
    if (call.Text("@prm_TableName").trimmed().compare(QLatin1String("AAAAAHJ"), Qt::CaseInsensitive) != 0)
        return kRefused;
    call.Rows = SetupData::SystemValueRows(Set(call));
    return kOk;
}

// The cards' procedures of departments (D), settlement methods (J) and projects (M): @ParentID to
// add or @SelfID to change, the texts, and for projects the person in charge and the indicator.
SetupData::TRecordValues CardValues(TProcedureCall& call, QChar kind)
{
    SetupData::TRecordValues values{call.Text("@LongName").trimmed(), call.Text("@CodeName").trimmed(),
                                    {{"Memo", call.Text("@Memo").trimmed()},
                                     {"Bopomofo", call.Text("@Bopomofo").trimmed()}}};
    if (kind == QLatin1Char('M')) {
        values.Columns.append({"FzRen", call.Text("@FzRen").trimmed()});
        values.Columns.append({"ZbLeiXing", call.Text("@ZbLeiXing").trimmed() == QLatin1String("1")
                                                ? QStringLiteral("1") : QStringLiteral("0")});
    }
    return values;
}

// The cards' procedures: @ParentID to add a record, @SelfID to change one.
TProcedureHandler CardHandler(QChar kind, bool modify)
{
    return [kind, modify](TProcedureCall& call) {
        const QString id = call.Text(modify ? "@SelfID" : "@ParentID");
        return SetupData::SaveRecord(Set(call), kind, modify, id, CardValues(call, kind));
    };
}

// AAAABHW (@prm_BasicType "C", @prm_OperatID, @prm_TypeID): the check after a unit changed; the
// unit must still be there.
int CheckChangedUnit(TProcedureCall& call)
{
    call.Session.RequireOperator(call.Text("@prm_OperatID"));
    const bool live = SetupData::CheckClassify(Set(call), QStringLiteral("AAAAABY"),
                                               call.Text("@prm_TypeID"))
                      != SetupData::RecordStatus::Failed;
    return Answer(call, live ? QString() : QStringLiteral("往来单位不存在或已被删除！"));
}

// AAAABGL: the custom-item definitions.
int ListCustomItems(TProcedureCall& call)
{
    call.Rows = SetupData::CustomItemRows(Set(call));
    return kOk;
}

// AAAABIB (@ItemNo, @ItemName, @NotNeed).
int SaveCustomItem(TProcedureCall& call)
{
    const QVariant required = call.Value("@NotNeed");
    const bool on = required.typeId() == QMetaType::Bool ? required.toBool() : call.Int("@NotNeed") != 0;
    return SetupData::SaveCustomItem(Set(call), call.Int("@ItemNo"), call.Text("@ItemName"), on) ? kOk
                                                                                                 : kRefused;
}

// AAAABHN (@AccountID, @CustomItemSelect).
int SaveAccountCustomItems(TProcedureCall& call)
{
    return SetupData::SaveAccountCustomItems(Set(call), call.Text("@AccountID"),
                                             call.Text("@CustomItemSelect"))
               ? kOk
               : kRefused;
}

// AAAABIC (@prm_Mode "R" list, "I" add, "U" change, "D" delete; @prm_ForeignId, @prm_Name,
// @prm_Flat; AppCode/ErrorMsg).
int MaintainCurrencies(TProcedureCall& call)
{
    TDatabase& set = Set(call);
    const QString mode = call.Text("@prm_Mode").trimmed().toUpper();
    const int foreignId = call.Int("@prm_ForeignId");
    if (mode == QLatin1String("R")) {
        call.Rows = SetupData::CurrencyRows(set);
        return Answer(call, {});
    }
    if (mode == QLatin1String("I") || mode == QLatin1String("U"))
        return Answer(call, SetupData::SaveCurrency(set, mode == QLatin1String("I") ? 0 : foreignId,
                                                    call.Text("@prm_Name"), call.Text("@prm_Flat")));
    if (mode == QLatin1String("D"))
        return Answer(call, SetupData::DeleteCurrency(set, foreignId));
    return Answer(call, QStringLiteral("未知的操作方式！"));
}

// AAAABID (@prm_Mode "R" list, "I" the year's twelve rows, "U" one rate; @prm_TypeID,
// @prm_ForeignId, @prm_year, @prm_Period, @prm_Rate; AppCode/ErrorMsg).
int MaintainRates(TProcedureCall& call)
{
    TDatabase& set = Set(call);
    const QString mode = call.Text("@prm_Mode").trimmed().toUpper();
    const int foreignId = call.Int("@prm_ForeignId");
    const QString year = call.Text("@prm_year");
    if (mode == QLatin1String("R")) {
        call.Rows = SetupData::RateRows(set, foreignId, year);
        return Answer(call, {});
    }
    if (mode == QLatin1String("I"))
        return Answer(call, SetupData::CreateYearRates(set, foreignId, year));
    if (mode == QLatin1String("U"))
        return Answer(call, SetupData::ChangeRate(set, call.Int("@prm_TypeID"), call.Text("@prm_Rate")));
    return Answer(call, QStringLiteral("未知的操作方式！"));
}

}  // namespace

void RegisterSetupWindowProcedures(TProcedureTable& table)
{
    table.Add(SetupCalls::WriteSwitch, WriteSwitch);
    table.Add(SetupCalls::ReadSystemValues, ReadSystemValues);
    table.Add(SetupCalls::AddDepartment, CardHandler('D', false));
    table.Add(SetupCalls::ChangeDepartment, CardHandler('D', true));
    table.Add(SetupCalls::AddSettlement, CardHandler('J', false));
    table.Add(SetupCalls::ChangeSettlement, CardHandler('J', true));
    table.Add(SetupCalls::AddProject, CardHandler('M', false));
    table.Add(SetupCalls::ChangeProject, CardHandler('M', true));
    table.Add(SetupCalls::CheckChangedUnit, CheckChangedUnit);
    table.Add(SetupCalls::ListCustomItems, ListCustomItems);
    table.Add(SetupCalls::SaveCustomItem, SaveCustomItem);
    table.Add(SetupCalls::SaveAccountCustomItems, SaveAccountCustomItems);
    table.Add(SetupCalls::MaintainCurrencies, MaintainCurrencies);
    table.Add(SetupCalls::MaintainRates, MaintainRates);
}
