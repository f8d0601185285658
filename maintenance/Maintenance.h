#pragma once
// System maintenance: what the shell opens through the registry.
#include "maintenance/GroupCheckForm.h"
#include "maintenance/frmAccSysCheck.h"
#include "maintenance/frmChangePass.h"
#include "maintenance/frmLimitGroup.h"
#include "maintenance/frmSetUserLimit.h"
#include "maintenance/frmUserMightLimit_VS.h"

// Binds the maintenance services (Services().Maintenance).
void RegisterMaintenanceServices();
