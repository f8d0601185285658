#pragma once
// Binds the main menu's commands to the entry functions of the subsystems, with the arguments
// each command passes. Lives above every subsystem, so the shell's menu depends on none of them.

// Binds every command whose entry belongs to a subsystem or to the shell's public functions.
// The commands the main window handles itself (exit, change of operator, password or account
// set, interface settings, window arrangement) are bound by the main window.
void BindMainMenuEntries();
