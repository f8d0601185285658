#pragma once
// The main menu: every command of the program with its caption, component name, place and the
// module number of its rights check. A command runs the rights check and then its entry, which
// receives the command's row. The entries call the subsystems' services through the registry
// (shell/Services.h), so the shell depends on none of them; the main window binds its own.
#include <QList>
#include <QString>
#include <functional>

#include "shell/Services.h"

class QMainWindow;

// A rights check is skipped for commands with this module number.
inline constexpr int kNoRightsCheck = -1;

// One row of the menu: a command, or a sub-menu that holds further rows.
struct TMenuCommand {
    QString Parent;     // component of the menu it sits in; empty for the top-level sub-menus
    QString Caption;
    QString Component;  // the object name of its QAction (or QMenu)
    int Module = kNoRightsCheck;
    bool GroupStart = false;        // a separator stands before it
    bool IsSubMenu = false;
    bool Hidden = false;            // exists with its handler but is never shown
    bool RefreshStartPage = false;  // the start page reloads its status line afterwards
};

// Every row, in menu order (a sub-menu comes before its rows).
const QList<TMenuCommand>& MainMenuCommands();
// The command with that component name, or null (sub-menus are not commands).
const TMenuCommand* FindMenuCommand(const QString& component);
// The first command whose caption, framed as "《" + caption + "》", equals the text (compared
// in upper case), or null.
const TMenuCommand* FindMenuCommandByFramedCaption(const QString& framedCaption);

// Fills the window's menu bar with the sub-menus (QMenu) and commands (QAction owned by the
// window), each named after its component; a command's triggered signal runs RunMenuCommand.
void BuildMainMenu(QMainWindow& window);

// The entry a command calls once its rights check has passed, with the command's row.
using TMenuEntry = std::function<void(const TMenuCommand& command)>;
// Binds the entry (an empty one unbinds) and returns the entry it replaces.
TMenuEntry SetMenuEntry(const QString& component, TMenuEntry entry);
bool HasMenuEntry(const QString& component);

// Runs a command as if chosen from the menu: CheckUserRight (module, with its message) unless
// the command has none, then its entry, then the start page's refresh when the command asks for
// it. False for a component that is no command.
bool RunMenuCommand(const QString& component);

