/*
 * Enters the fixed-asset windows' functions in the service registry, through which callers open
 * them.
 */
#include "fixedassets/FixedAssets.h"

#include "shell/Services.h"

// The menu's module of the business accounting subjects.
constexpr int kBusinessSubjectsModule = 445;

void RegisterFixedAssetServices()
{
    TFixedAssetServices& services = Services().FixedAssets;
    services.ShowFixBasic = &ShowFixBasic;
    services.ShowFixAdd = &ShowFixAdd;
    services.ShowDeliberateDepreciation = &ShowDeliberateDepreciation;
    services.ShowFixWork = &ShowFixWork;
    services.ShowFixReport = &ShowFixReport;
    services.ShowFixList = &ShowFixList;
    // This service is called without arguments while ShowFixSet takes a module number, so a lambda
    // supplies it.
    services.ShowFixSet = [] { ShowFixSet(kBusinessSubjectsModule); };
    services.ShowFixListCard = &ShowFixListCard;
    services.ShowFixChange = &ShowFixChange;
    services.ShowFixDevalue = &ShowFixDevalue;
}
