#include "vouchers/PeriodEndDialogs.h"

#include "shell/MessageForm.h"
#include "shell/SystemValues.h"

bool RefuseBeforeBooksOpened()
{
    if (!IsInitNotOver())
        return false;
    ShowMessageForm(QStringLiteral("错误"), QStringLiteral("系统还未开账，不能使用该模块！"), QStringLiteral("myok"),
                    QString(), QStringLiteral("stop"));
    return true;
}
