#pragma once
// A small modal dialog that asks for one line of text.
#include <QString>

// Shows the caption, the prompt and the value in an edit box; true when confirmed, the edited
// text then in value.
bool InputQueryBox(const QString& caption, const QString& prompt, QString& value);
