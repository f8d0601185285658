#pragma once
// Fixed assets: what other subsystems and the menu call. The basic-item lists and their picker,
// the asset addition card, the operations list with the month's depreciation and its reversal,
// and the decrease card.
#include "fixedassets/FixAdd.h"
#include "fixedassets/FixAddEdit.h"
#include "fixedassets/FixDecEdit.h"
#include "fixedassets/FixedAssetsDeliberateDepreciation.h"
#include "fixedassets/FixBasic.h"
#include "fixedassets/FixSelectBasicInfo.h"

// Binds the services of the fixed assets that are built into the registry (shell/Services.h).
void RegisterFixedAssetServices();
