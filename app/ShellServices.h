#pragma once
// Installs into the main window the services of the subsystems above the shell that its start-up
// and commands call (configuration switches, the selector's cache, setup's own services).
void BindMainWindowServices();
