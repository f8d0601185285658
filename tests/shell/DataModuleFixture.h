#pragma once
// A data module connected to the in-process server and logged in to the test account set as
// the administrator, installed as DataModule1 for the test.
#include "support/ServerFixture.h"
#include "shell/DataModule1.h"
#include "shell/SystemValues.h"

#include <memory>

class DataModuleTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        Module = std::make_unique<TDataModule1>();
        DataModule1 = Module.get();
        Module->ComConnect->Port = Fixture.Port();
        Module->CurrentDatabase = TServerFixture::kDbName;
        ASSERT_TRUE(Module->ReconnectServer());
        ASSERT_TRUE(VerifyOperatorPassword(TServerFixture::kAdminId, TServerFixture::kAdminPassword));
        Module->SetLoggedInOperator(TServerFixture::kAdminId, "系统管理员", false, QString(500, '1'));
    }

    void TearDown() override { Module.reset(); }

    std::unique_ptr<TDataModule1> Module;
};
