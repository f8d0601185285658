// The utilities that ask the server: its folder and its clock.
#include "DataModuleFixture.h"
#include "shell/PublicUtils.h"

#include <QDir>

namespace {

TEST_F(DataModuleTest, ServerPathIsTheServersDataFolderAndTheClockIsTheServers)
{
    // Both sides go through QDir, so a trailing separator makes no difference.
    EXPECT_EQ(QDir(GetServerPath()).absolutePath(), QDir(Fixture.DataDir()).absolutePath());
    // One second is allowed on either side, so a server time cut to whole seconds still passes.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QDateTime server = GetServerDateTime();
    EXPECT_GE(server, before);
    EXPECT_LE(server, QDateTime::currentDateTime().addSecs(1));
}

}  // namespace

#include "shell/ConfigSwitches.h"

namespace {

TEST_F(DataModuleTest, WorkLogRecordReachesTheServerWhileTheSwitchIsOn)
{
    Module->LoginDate = QDate(2026, 3, 15);
    // Switch 95 lets the record through to the server.
    SetConfigSwitches({{95, true}});
    EXPECT_TRUE(WriteWorkLog("凭证列表", "增加", "系统管理员增加凭证列表"));
    SetConfigSwitches({});
    // With the switch off nothing is sent, yet the call reports success, so callers need not treat
    // a disabled log as an error.
    EXPECT_TRUE(WriteWorkLog("凭证列表", "删除", "不应写入"));
    const QList<QVariantList> rows = Fixture.OpenAccountSet()->Query(
        "SELECT ModuleName, ModuleEvent, WorkContent, LoginDate FROM SysWorkLog");
    // A single row proves that the second call wrote nothing.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), "凭证列表");
    EXPECT_EQ(rows[0][1].toString(), "增加");
    EXPECT_EQ(rows[0][3].toString(), "2026-03-15");
}

}  // namespace
