#include "maintenance/Maintenance.h"

#include "shell/Services.h"

void RegisterMaintenanceServices()
{
    TMaintenanceServices& services = Services().Maintenance;
    services.ShowSetUserLimit = ShowSetUserLimit;
    services.ShowLimitGroup = ShowLimitGroup;
    services.ShowOperatorLogin = ShowOperatorLogin;
    services.ShowChangePass = [] { ShowChangePass(); };
}
