#pragma once
// The entries of the main menu's commands that call a subsystem's service or one of the shell's
// public functions, keyed by component. Each receives its command row, so the module number of
// its rights check is the one it passes on. The commands the main window handles itself (exit,
// change of operator, password or account set, interface settings, window arrangement) are bound
// by the main window.
#include "shell/MainMenu.h"

#include <QHash>

QHash<QString, TMenuEntry> ServiceMenuEntries();
