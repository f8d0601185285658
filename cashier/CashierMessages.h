#pragma once
// The messages every cashier window shows the same way.
#include <QString>

#include <exception>

// Caption "错误", button "myok", the stop icon.
void ShowCashierError(const QString& text);
// Caption "提示", button "myok", the info icon.
void ShowCashierInfo(const QString& text);
// A dialog that could not be made or shown: "创建窗体时发生错误！…" with the error's own text.
void ShowCreateFormError(const std::exception& error);
// The server answered a code the window does not know, or the call raised.
void ShowUnexpectedCode(int code);
void ShowUnexpectedError(const std::exception& error);
