#pragma once
// Binds every subsystem's services into the registry of the shell (shell/Services.h). The
// program entry calls it once before the main window exists.
void BindServices();
