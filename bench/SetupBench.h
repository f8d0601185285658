#pragma once
// The server of the set-up benchmarks: a standard account set that the benchmark seeds with its
// records in one transaction, and a client logged in as the administrator.
#include "shell/ConfigSwitches.h"
#include "shell/DataModuleFixture.h"
#include "support/ServerFixture.h"

#include <QDate>
#include <functional>
#include <memory>

struct TSetupBench {
    explicit TSetupBench(const std::function<void(TDatabase&)>& seed)
    {
        Fixture.Start();
        Fixture.CreateStandardAccountSet();
        auto db = Fixture.OpenAccountSet();
        db->Exec("BEGIN");
        seed(*db);
        db->Exec("COMMIT");
        LogInAdministrator(Module, Fixture);
        Module->LoginDate = QDate::currentDate();
        SetConfigSwitches({});
    }
    TServerFixture Fixture;
    std::unique_ptr<TDataModule1> Module;
};
