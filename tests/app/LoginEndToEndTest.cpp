// The run path end to end: a server on a fresh data folder creates the demo account set, the
// client starts in standalone mode, the administrator logs in to the demo set with the first
// password the server was given (empty, as the run script starts it) and reaches the main window.
#include "support/ModalResponder.h"
#include "support/ServerFixture.h"

#include "controls/StringExGrid.h"
#include "controls/XpButton.h"
#include "setup/SystemConfig.h"
#include "shell/ClientSettings.h"
#include "shell/DataModule1.h"
#include "shell/Identity.h"
#include "shell/Login.h"
#include "shell/MainWindow.h"
#include "shell/Services.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The grid row of the account set with that database name, or 0.
int RowOf(TStringExGrid* grid, const QString& dbName)
{
    for (int row = 1; row < grid->RowCount(); ++row)
        if (grid->CellsPos(2, row) == dbName)
            return row;
    return 0;
}

TEST(LoginEndToEnd, AdministratorLogsInToTheDemoSetAndReachesTheMainWindow)
{
    TServerFixture server;
    server.Settings().CreateDemoOnFirstStart = true;
    server.Settings().AdminPassword = QString();
    server.Start();

    QTemporaryDir programDir;
    const QString exe = programDir.path() + "/QuillCW";
    QFile program(exe);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    SetExeFileName(exe);
    InitIdentity();
    BuildProductTitle();
    ReadDeploymentMode({exe, "-d"});
    ASSERT_EQ(GetDeploymentMode(), u'd');
    qputenv("QUILL_SERVER_PORT", QByteArray::number(server.Port()));

    TDataModule1 module;
    DataModule1 = &module;
    const TServices saved = Services();
    bool switchesLoaded = false;
    Services().Setup.LoadSystemConfig = [&] {
        LoadSystemConfig();
        switchesLoaded = true;
    };

    QString serverNameShown;
    {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmLogin>([&](TfrmLogin& login) {
            serverNameShown = login.cbxServerName->currentText();
            login.btnNext->click();
            ASSERT_EQ(login.ActivePage(), TfrmLogin::kAccountSetPage) << login.lblErrMsg->text().toStdString();
            const int row = RowOf(login.MainGrid, "DEMO");
            ASSERT_GT(row, 0);
            login.MainGrid->SetRow(row);
            login.btnNext->click();
            ASSERT_EQ(login.ActivePage(), TfrmLogin::kPasswordPage) << login.lblErrMsg->text().toStdString();
            login.cbxUserList->setCurrentIndex(login.cbxUserList->findText("系统管理员"));
            login.edtPassword->clear();
            login.btnNext->click();
        });
        TfrmMainWindow window;
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(switchesLoaded, 10000);
        QApplication::processEvents();

        EXPECT_EQ(serverNameShown, "本地计算机");
        EXPECT_EQ(GetCurrentDatabase(), "DEMO");
        EXPECT_EQ(GetCurrentUserID(), "00000");
        EXPECT_EQ(window.windowTitle(), GetAppTitle() + "【杭州明远商贸有限公司】");
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.Closing());
        EXPECT_EQ(modal.Shown().size(), 1) << "the wizard and nothing else";
    }

    Services() = saved;
    DataModule1 = nullptr;
    qunsetenv("QUILL_SERVER_PORT");
    SetExeFileName(QString());
    InitIdentity();
    SetDeploymentMode(u'w');
}

}  // namespace
