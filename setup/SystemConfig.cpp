#include "setup/SystemConfig.h"

#include "shell/ServerResult.h"
#include "shell/SqlAccess.h"

void LoadSystemConfig()
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, QStringLiteral("AAAABET"));
    dataSet->Params().ParamByName(QStringLiteral("@prm_ModuleNo"))->SetValue(0);
    dataSet->Execute();
    if (!CheckServerResult(ProcedureReturnValue(*dataSet), QString()))
        return;
    LoadProcedureRows(*dataSet);
    QMap<int, bool> switches;
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
        switches.insert(dataSet->FieldByName(QStringLiteral("ConID"))->AsInteger(),
                        dataSet->FieldByName(QStringLiteral("STATS"))->AsInteger() == 1);
    SetConfigSwitches(switches);
}
