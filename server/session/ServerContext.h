#pragma once
// What every session of one server shares: settings, storage and the dispatch tables. The tables
// are filled once before the server listens and only read afterwards.

#include "server/methods/MethodTable.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/ServerSettings.h"
#include "server/storage/Storage.h"

struct TServerContext {
    explicit TServerContext(const TServerSettings& settings)
        : Settings(settings), Storage(settings.DataDir)
    {
    }
    TServerSettings Settings;
    TStorage Storage;
    TMethodTable Methods;
    TProcedureTable Procedures;
};
