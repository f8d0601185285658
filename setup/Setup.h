#pragma once
// Account-set setup: what other subsystems call. Periods, the account card, the subject tree
// selector, the shared basic-information selector and the configuration switches.
#include "setup/AccBasicAInfo.h"
#include "setup/AccBasicDInfo.h"
#include "setup/AccBasicEInfo.h"
#include "setup/AccBasicInfoList.h"
#include "setup/AccBasicJInfo.h"
#include "setup/AccBasicMInfo.h"
#include "setup/AccBasicZInfo.h"
#include "setup/AccInitAccount.h"
#include "setup/InitialAccountDataInput.h"
#include "setup/OtherSystemInitSetup.h"
#include "setup/AccSelBasicInfo.h"
#include "setup/AccSetBasicConfig.h"
#include "setup/AccSystemConfig.h"
#include "setup/CustomItemSetList.h"
#include "setup/InfoCForm.h"
#include "setup/OtherUserCustomBursarMonth.h"
#include "setup/SetWaiBi.h"
#include "setup/SubjectSelect.h"
#include "setup/SystemConfig.h"

// Binds the services of setup that are built into the registry (shell/Services.h): the
// configuration switches and window, the selector's cache, the periods and the cards of every
// kind of basic record.
void RegisterSetupServices();
