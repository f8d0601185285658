#pragma once
// System maintenance: what the shell, the login wizard and the menu open through the registry:
// operators and rights, and the account-set databases (backup and restore, upgrade, automatic
// backup, creation and deletion, the internal reconciliation, the system rebuild and the factory
// settings), the system operation log and the tools (the SQL analyser, the interface settings, the
// desk calendar and the about box).
#include "maintenance/AccSystemReBuild.h"
#include "maintenance/CreateDataBase.h"
#include "maintenance/DataBackup.h"
#include "maintenance/DatabaseAutoBackup.h"
#include "maintenance/FactorySetup.h"
#include "maintenance/GroupCheckForm.h"
#include "maintenance/InterCheckAccount.h"
#include "maintenance/frmSystemWorkLog.h"
#include "maintenance/UpdateForm.h"
#include "maintenance/carform.h"
#include "maintenance/frmAbout.h"
#include "maintenance/frmAccSysCheck.h"
#include "maintenance/frmChangePass.h"
#include "maintenance/frmEditSkinSetup.h"
#include "maintenance/frmLimitGroup.h"
#include "maintenance/frmQuery.h"
#include "maintenance/frmSetUserLimit.h"
#include "maintenance/frmUserMightLimit_VS.h"

// Binds the maintenance services (Services().Maintenance).
void RegisterMaintenanceServices();
