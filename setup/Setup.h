#pragma once
// Account-set setup: what other subsystems call. Periods, the account card, the subject tree
// selector, the shared basic-information selector and the configuration switches.
#include "setup/AccBasicAInfo.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "setup/SubjectSelect.h"
#include "setup/SystemConfig.h"

// Installs setup's services into the shell: the account card in the card dispatcher and the
// current period's dates for the date-range dialog. The main window calls it once at start-up.
void InitSetupServices();
