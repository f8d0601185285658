#include "fixedassets/FixedAssets.h"

#include "shell/MainMenu.h"

// The windows of this subsystem are not part of this build yet: every entry says so.

void ShowFixAdd(int, QChar, bool)
{
    ShowUnderConstruction();
}

void ShowFixBasic(int, QChar)
{
    ShowUnderConstruction();
}

void ShowFixList(int)
{
    ShowUnderConstruction();
}

void ShowFixChange(int)
{
    ShowUnderConstruction();
}

void ShowFixDevalue(int)
{
    ShowUnderConstruction();
}

void ShowFixWork(int)
{
    ShowUnderConstruction();
}

void ShowFixReport(int, QChar)
{
    ShowUnderConstruction();
}

void ShowFixSet()
{
    ShowUnderConstruction();
}

void ShowDeliberateDepreciation(QChar)
{
    ShowUnderConstruction();
}
