#pragma once
// A standard account set (periods, the small-enterprise chart, system accounts) on the
// in-process server, a data module logged in to it as the administrator, and setup's services
// installed.
#include "support/ServerFixture.h"
#include "setup/Setup.h"
#include "shell/DataModuleFixture.h"
#include "shell/SystemValues.h"

#include <QDate>
#include <memory>

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fixture.Start();
        Fixture.CreateStandardAccountSet();
        ASSERT_NO_FATAL_FAILURE(LogInAdministrator(Module, Fixture));
        Module->LoginDate = QDate(2024, 3, 15);
        ASSERT_TRUE(LoadSystemAccountIDs());
        SetConfigSwitches({});
        RegisterSetupServices();
        InitBasicInfoCache();
    }

    void TearDown() override
    {
        DataModule1 = nullptr;
        Module.reset();
    }

    // Runs SQL on the account set's file directly (seeding rows, reading what a call wrote).
    QList<QVariantList> Sql(const QString& sql, const QVariantList& binds = {})
    {
        return Fixture.OpenAccountSet()->Query(sql, binds);
    }
    QVariant Value(const QString& sql, const QVariantList& binds = {})
    {
        return Fixture.OpenAccountSet()->Scalar(sql, binds);
    }

    // The periods as the twelve calendar months of the year.
    void SetCalendarPeriods(int year)
    {
        auto db = Fixture.OpenAccountSet();
        db->Exec("DELETE FROM AAAAAGH");
        for (int p = 1; p <= 12; ++p) {
            const QDate start(year, p, 1);
            db->Query("INSERT INTO AAAAAGH (Period, StartDate, EndDate) VALUES (?, ?, ?)",
                      {p, start.toString("yyyy-MM-dd"),
                       start.addMonths(1).addDays(-1).toString("yyyy-MM-dd")});
        }
    }

    TServerFixture Fixture;
    std::unique_ptr<TDataModule1> Module;
};
