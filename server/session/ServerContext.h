#pragma once
// What every session of one server shares: settings, storage, the dispatch tables and the count
// of failed logins. The tables are filled once before the server listens and only read
// afterwards.

#include "server/accountset/AccountSetUse.h"
#include "server/methods/MethodTable.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/LoginThrottle.h"
#include "server/session/ServerSettings.h"
#include "server/storage/Storage.h"

struct TServerContext {
    explicit TServerContext(const TServerSettings& settings)
        : Settings(settings), Storage(settings.DataDir),
          LoginThrottle(settings.LoginDelayBaseMs, settings.LoginDelayMaxMs)
    {
    }
    TServerSettings Settings;
    TStorage Storage;
    TLoginThrottle LoginThrottle;
    TMethodTable Methods;
    TProcedureTable Procedures;
    TAccountSetUse SetUse;
};
