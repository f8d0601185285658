/*
 * Puts the set-up functions into the Setup part of the service registry, through which other
 * subsystems can call them without including their headers. RegisterSetupServices has to run
 * before an entry is used through the registry; running it again just assigns the same functions.
 */
#include "setup/Setup.h"

#include "shell/Services.h"

void RegisterSetupServices()
{
    TSetupServices& services = Services().Setup;
    // The lambda returns nothing, so a result of the wrapped function would be dropped here.
    services.LoadSystemConfig = [] { LoadSystemConfig(); };
    services.InitBasicInfoCache = [] { InitBasicInfoCache(); };
    services.GetPeriodDates = GetPeriodDates;
    services.CurrentPeriodDates = CurrentPeriodDates;
    services.ShowAccountCard = ShowAccountCard;
    services.ShowPeriodSetup = ShowPeriodSetup;
    services.ShowSystemConfig = ShowSystemConfig;
    services.ShowUnitCard = ShowUnitCard;
    services.ShowDepartmentCard = ShowDepartmentCard;
    services.ShowEmployeeCard = ShowEmployeeCard;
    services.ShowSettlementCard = ShowSettlementCard;
    services.ShowProjectCard = ShowProjectCard;
    services.ShowAreaCard = ShowAreaCard;
    services.ShowAccBasicInfoList = ShowAccBasicInfoList;
    services.ShowAccSetBasicConfig = ShowAccSetBasicConfig;
    services.ShowSetWaiBi = ShowSetWaiBi;
    services.ShowAccInitAccount = ShowAccInitAccount;
    services.ShowInitialAccountDataInput = ShowInitialAccountDataInput;
    // The menu ignores the wizard's result.
    services.ShowInitSetup = [](bool) { ShowInitSetup(); };
    services.ShowCustomItemSetList = [](int module) { ShowCustomItemSetList(module); };
}
