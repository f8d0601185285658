#include "setup/Setup.h"

#include "shell/BasicInfoCard.h"
#include "shell/DateDialogs.h"

void InitSetupServices()
{
    RegisterBasicInfoCard(QLatin1Char('A'), [](int rowNo, int mode, QChar modeLetter,
                                               TClientDataSet* dataSet) {
        return ShowAccountCard(rowNo, mode, modeLetter, dataSet);
    });
    SetCurrentPeriodSource(CurrentPeriodDates);
}
