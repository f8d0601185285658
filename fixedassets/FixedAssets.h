#pragma once
// Fixed assets: what other subsystems and the menu call. The basic-item lists and their picker,
// the asset addition card, the operations list with the month's depreciation and its reversal,
// the decrease card, the asset card family, the workload entry and the depreciation and workload reports.
#include "fixedassets/FixAdd.h"
#include "fixedassets/FixAddEdit.h"
#include "fixedassets/FixDecEdit.h"
#include "fixedassets/FixList.h"
#include "fixedassets/FixSet.h"
#include "fixedassets/FixReport.h"
#include "fixedassets/FixedAssetsDeliberateDepreciation.h"
#include "fixedassets/Fw_fixWork.h"
#include "fixedassets/FixBasic.h"
#include "fixedassets/FixCardNew.h"
#include "fixedassets/FixChange.h"
#include "fixedassets/FixSelectBasicInfo.h"

// Binds the services of the fixed assets that are built into the registry (shell/Services.h).
void RegisterFixedAssetServices();
