/*
 * Runs InitSetupServices, then points two entries of the main window's service table at their
 * functions.
 */
#include "app/ShellServices.h"

#include "setup/Setup.h"
#include "shell/MainWindow.h"

void BindMainWindowServices()
{
    InitSetupServices();
    TMainWindowServices& services = MainWindowServices();
    services.LoadSystemConfig = [] { LoadSystemConfig(); };
    services.InitBasicInfoCache = [] { InitBasicInfoCache(); };
}
