#pragma once
// A data module connected to the in-process server and logged in to the test account set as
// the administrator, installed as DataModule1 for the test.
#include "support/ServerFixture.h"
#include "shell/DataModule1.h"
#include "shell/SystemValues.h"

#include <memory>

// Makes module a data module installed as DataModule1, connected to the fixture's account set
// (kDbName unless named) and logged in as the administrator with every right.
inline void LogInAdministrator(std::unique_ptr<TDataModule1>& module, const TServerFixture& fixture,
                               const QString& dbName = TServerFixture::kDbName)
{
    module = std::make_unique<TDataModule1>();
    DataModule1 = module.get();
    module->ComConnect->Port = fixture.Port();
    module->CurrentDatabase = dbName;
    ASSERT_TRUE(module->ReconnectServer());
    ASSERT_TRUE(VerifyOperatorPassword(TServerFixture::kAdminId, TServerFixture::kAdminPassword));
    module->SetLoggedInOperator(TServerFixture::kAdminId, "系统管理员", false, QString(500, '1'));
}

class DataModuleTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(LogInAdministrator(Module, Fixture));
    }

    void TearDown() override { Module.reset(); }

    std::unique_ptr<TDataModule1> Module;
};
