#pragma once
// Fixed assets: what other subsystems and the menu call. The basic-item lists and their picker,
// and the asset addition card.
#include "fixedassets/FixAddEdit.h"
#include "fixedassets/FixBasic.h"
#include "fixedassets/FixSelectBasicInfo.h"

// Binds the services of the fixed assets that are built into the registry (shell/Services.h).
void RegisterFixedAssetServices();
