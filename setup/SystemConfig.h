#pragma once
// Loading the open account set's configuration switches.
#include "shell/ConfigSwitches.h"

// Loads the switches (stored procedure AAAABET) into the table IsConfigOn reads; a failure is
// shown through CheckServerResult and the table keeps its earlier contents.
void LoadSystemConfig();
