#pragma once
// The program entry: the process-wide formats, the identity values, the deployment mode of the
// command line, the splash, the data module and the main window, then the message loop.
#include <QStringList>

class QWidget;

// Creates the main window frmMainWindow (with the main window's own unit); the entry shows it
// and runs the message loop until it closes.
QWidget* CreateMainWindow();

// The steps before the first window: the formats, InitIdentity, the product title and the
// deployment mode read from the arguments (arguments[0] is the program). The application object
// exists already, because the identity values name the program file. False when InitIdentity
// refused, and then the program creates no window.
bool PrepareProgram(const QStringList& arguments);

// Shows the splash and paints it at once, then creates DataModule1 and the main window.
QWidget* StartProgram();

int ProgramMain(int argc, char* argv[]);
