/*
 * Holds the one service registry, built on first use, and the message unbound services show.
 */
#include "shell/Services.h"

#include "platform/gui/SystemMessageBox.h"

void ShowUnderConstruction()
{
    ShowSystemMessageBox(QStringLiteral("该功能正在建设中"), QStringLiteral("提示"), MB_OK,
                         MB_ICONINFORMATION);
}

TServices& Services()
{
    static TServices services;
    return services;
}
