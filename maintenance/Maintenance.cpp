/*
 * Fills the maintenance slots of the service registry, so that callers open these windows through
 * Services() without knowing their headers. It must run before one of the slots is called.
 */
#include "maintenance/Maintenance.h"

#include "shell/Services.h"

void RegisterMaintenanceServices()
{
    TMaintenanceServices& services = Services().Maintenance;
    services.ShowSetUserLimit = ShowSetUserLimit;
    services.ShowLimitGroup = ShowLimitGroup;
    services.ShowOperatorLogin = ShowOperatorLogin;
    services.ShowChangePass = [] { ShowChangePass(); };
    services.ShowDataBackup = [](const QString& mode) { ShowDataBackup(mode); };
    services.ShowUpdateForm = &ShowUpdateForm;
    services.RunAutoBackup = [] { RunAutoBackup(); };
    services.ShowCreateAccountSet = &ShowCreateAccountSet;
    services.ShowDeleteAccountSet = &ShowDeleteAccountSet;
    services.ShowInterCheckAccount = &ShowInterCheckAccount;
    services.ShowFactorySetup = &ShowFactorySetup;
    services.ShowAccSystemReBuild = &ShowAccSystemReBuild;
    services.ShowSqlAnalyzer = &ShowSqlAnalyzer;
    services.ShowEditSkinSetup = &ShowEditSkinSetup;
    services.ShowCarform = &ShowCarform;
    services.ShowAbout = &ShowAbout;
    // The slot passes a second argument that the window has no use for; only the module number
    // goes on.
    services.ShowSystemWorkLog = [](int module, bool) { ShowSystemWorkLog(module); };
}
