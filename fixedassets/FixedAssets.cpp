#include "fixedassets/FixedAssets.h"

#include "shell/Services.h"

void RegisterFixedAssetServices()
{
    TFixedAssetServices& services = Services().FixedAssets;
    services.ShowFixBasic = &ShowFixBasic;
    services.ShowFixAdd = &ShowFixAdd;
    services.ShowDeliberateDepreciation = &ShowDeliberateDepreciation;
    services.ShowFixWork = &ShowFixWork;
    services.ShowFixReport = &ShowFixReport;
    services.ShowFixList = &ShowFixList;
}
