#pragma once
// The one translation of a server status code into a message for the user.
#include <QString>

// True without a message for 0, every code from 1 to 1000000000 and -108; false without a
// message for -130; for every other code shows the code's text (or "错误号：" and the code)
// followed by context, and gives false.
bool CheckServerResult(int code, const QString& context);

// The fixed text of a code, empty when the code has none of its own.
QString ServerResultText(int code);
