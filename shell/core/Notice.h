#pragma once
// How the logic without windows tells the user something: through the sink that the shell
// binds to its message window (caption and text, an OK button). Without a sink nothing is shown.
#include <QString>

#include <functional>

using TNoticeSink = std::function<void(const QString& caption, const QString& text)>;
// Binds the sink and returns the one it replaces.
TNoticeSink SetNoticeSink(TNoticeSink sink);
void ShowNotice(const QString& caption, const QString& text);
