// The factory settings: the two file resets in the program folder, and the database maintenance
// through 1225 with its single-user reservation.
#include "support/ModalResponder.h"
#include "support/ServerFixture.h"
#include "shell/DataModuleFixture.h"

#include "maintenance/FactorySetup.h"
#include "maintenance/MaintenanceServerCalls.h"
#include "shell/ClientSettings.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

namespace {

// Tests the factory settings at three levels: the text of the maintenance statements, the files
// that the reset buttons remove, and the server's answer to the maintenance calls. The files are
// made by Touch just before the clicks, and the boxes are answered from a queue filled beforehand.
// The last test moves one reservation of the set back and forth between sessions, so its steps
// depend on their order.
class FactorySetupTest : public DataModuleTest {
protected:
    // The folder is made first, because opening a file for writing does not create missing
    // folders.
    static void Touch(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
};

TEST_F(FactorySetupTest, TheStatementsNameTheDatabaseSafely)
{
    // A closing bracket is doubled inside the brackets, so a]b becomes [a]]b] and cannot end the
    // name early.
    EXPECT_EQ(DumpLogStatement("a]b"), "DUMP TRANSACTION [a]]b] WITH NO_LOG");
    EXPECT_EQ(ShrinkStatement("x"), "DBCC SHRINKDATABASE ([x])");
    // Here the name is a string literal, so it is the quote that is doubled: o'k becomes 'o''k'.
    EXPECT_EQ(SingleUserStatement("o'k", true), "sp_dboption 'o''k', 'single user', 'true'");
    EXPECT_EQ(CheckStatement("x"), "DBCC CHECKDB ([x], REPAIR_ALLOW_DATA_LOSS)");
}

TEST_F(FactorySetupTest, TheFileResetsDeleteOnlyAfterTheQuestion)
{
    const QString grid = GetAppPath() + "WinGrid.Dat";
    const QString print = GetAppPath() + "WinPrint.Dat";
    const QString report = GetAppPath() + "Report/凭证.APT";
    Touch(grid);
    Touch(print);
    Touch(report);
    TfrmFactorySetup form;
    ScopedResponder modal;
    // One refused question for each button, after which all three files must still be there.
    modal.AnswerSystemMessage(IDCANCEL).AnswerSystemMessage(IDCANCEL);
    form.bbFactoryGrid->click();
    form.bbFactoryPrint->click();
    EXPECT_TRUE(QFile::exists(grid) && QFile::exists(print) && QFile::exists(report));
    // Four answers: a question and a report for each of the two buttons.
    modal.AnswerSystemMessage(IDOK).AnswerSystemMessage(IDOK).AnswerSystemMessage(IDOK).AnswerSystemMessage(IDOK);
    form.bbFactoryGrid->click();
    form.bbFactoryPrint->click();
    EXPECT_FALSE(QFile::exists(grid) || QFile::exists(print) || QDir(GetAppPath() + "Report").exists());
    // Entries 0 and 1 are the declined questions, so the accepted run starts at 2.
    EXPECT_EQ(modal.Shown()[2].Text, "你确定要恢复所有表格列配置到默认配置？");
    EXPECT_EQ(modal.Shown()[3].Text, "已成功恢复所有表格列配置到默认配置！");
    modal.AnswerSystemMessage(IDOK).AnswerSystemMessage(IDOK);
    form.bbFactoryPrint->click();  // no folder "Report": still reported done
    EXPECT_EQ(modal.Shown().last().Text, "已成功恢复所有打印样式到默认样式！");
}

TEST_F(FactorySetupTest, TheDatabaseToolsReserveTheSetAndGiveItBack)
{
    TfrmFactorySetup form;
    ScopedResponder modal;
    // One answer for each tool, as these two ask nothing and only report.
    modal.AnswerSystemMessage(IDOK).AnswerSystemMessage(IDOK);
    form.bbClearLog->click();
    form.bbSQLCheck->click();
    EXPECT_EQ(modal.Shown()[0].Text, "已成功清除SQLServer数据库日志！");
    EXPECT_EQ(modal.Shown()[1].Text, "已成功修复SQLServer数据库错误！");

    AppServer& server = *DataModule1->GetServer();
    const QString database = TServerFixture::kDbName;
    ASSERT_EQ(MaintenanceServer::ExecServerSQL(server, SingleUserStatement(database, true)), 0);
    // Connected but not yet logged in; the reservation shows at the login.
    auto other = Fixture.Connect();
    EXPECT_NE(Fixture.Login(*other), 0) << "another session cannot open the reserved set";
    ASSERT_EQ(MaintenanceServer::ExecServerSQL(server, SingleUserStatement(database, false)), 0);
    EXPECT_EQ(Fixture.Login(*other), 0);
    // The other way round: the session that has just logged in now blocks the reservation.
    EXPECT_LT(MaintenanceServer::ExecServerSQL(server, SingleUserStatement(database, true)), 0)
        << "not while another session has the set open";
    // Ends that session before the supervisor's part begins.
    other.reset();

    Fixture.AddOperator(database, "00001", "主管", "zg", true, QString(500, '1'));
    auto supervisor = Fixture.Connect();
    ASSERT_EQ(Fixture.Login(*supervisor, database, "00001", "zg"), 0);
    // The last element takes the result. It starts at 0, so a negative value can only have come
    // from the call.
    QVariantList shrink{ShrinkStatement(database), false, 0};
    supervisor->GetAppServer()->Call(1225, shrink);
    EXPECT_LT(shrink[2].toInt(), 0) << "the maintenance statements are the administrator's";
}

}  // namespace
