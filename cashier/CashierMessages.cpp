/*
 * Puts message texts into two fixed styles, error and information; the create-form, unknown-code
 * and unexpected-error messages only compose their text and pass through ShowCashierError.
 */
#include "cashier/CashierMessages.h"

#include "shell/MessageForm.h"

void ShowCashierError(const QString& text)
{
    ShowMessageForm(QStringLiteral("错误"), text, QStringLiteral("myok"), QString(), QStringLiteral("stop"));
}

void ShowCashierInfo(const QString& text)
{
    ShowMessageForm(QStringLiteral("提示"), text, QStringLiteral("myok"), QString(), QStringLiteral("info"));
}

void ShowCreateFormError(const std::exception& error)
{
    // Both values go in with one arg call, so a percent sequence inside the error's own text is
    // not substituted again.
    ShowCashierError(QStringLiteral("创建窗体时发生错误！%1原生错误信息： %2 ")
                         .arg(QStringLiteral("\r"), QString::fromUtf8(error.what())));
}

void ShowUnexpectedCode(int code)
{
    ShowCashierError(QStringLiteral("不可预料的错误，错误代码: %1").arg(code));
}

void ShowUnexpectedError(const std::exception& error)
{
    ShowCashierError(QStringLiteral("不可预料的错误，错误信息: %1").arg(QString::fromUtf8(error.what())));
}
