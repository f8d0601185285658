// The utilities that ask the server: its folder and its clock.
#include "DataModuleFixture.h"
#include "shell/PublicUtils.h"

#include <QDir>

namespace {

TEST_F(DataModuleTest, ServerPathIsTheServersDataFolderAndTheClockIsTheServers)
{
    EXPECT_EQ(QDir(GetServerPath()).absolutePath(), QDir(Fixture.DataDir()).absolutePath());
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QDateTime server = GetServerDateTime();
    EXPECT_GE(server, before);
    EXPECT_LE(server, QDateTime::currentDateTime().addSecs(1));
}

}  // namespace
