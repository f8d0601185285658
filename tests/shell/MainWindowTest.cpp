// The main window's start-up sequence through the login wizard, its checks of the account set,
// the change of account set, the exit question and the look settings it reads.
#include "LoginFixture.h"

#include "controls/Colors.h"
#include "controls/StringExGrid.h"
#include "controls/XpButton.h"
#include "shell/BaseForm.h"
#include "shell/Login.h"
#include "shell/MainWindow.h"
#include "shell/Services.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

// Adds a standard account set to the login fixture and replaces the services with ones that note
// their name in Calls, so the tests can check which services ran and in what order.
class MainWindowTest : public LoginFixture {
protected:
    void SetUp() override
    {
        // The base comes first because it prepares Fixture, which the next lines use to create the
        // account set.
        LoginFixture::SetUp();
        Fixture.CreateStandardAccountSet("STD", "标准账套");
        SetValue("CO_LongName", "翎羽商贸有限公司");
        SavedServices = Services();
        // Starts from empty services, so nothing bound earlier can run; the three below are the
        // ones whose calls are recorded.
        Services() = TServices();
        Services().Setup.LoadSystemConfig = [this] { Calls << "LoadSystemConfig"; };
        Services().Maintenance.RunAutoBackup = [this] { Calls << "RunAutoBackup"; };
        Services().Setup.InitBasicInfoCache = [this] { Calls << "InitBasicInfoCache"; };
        // Creating a main window rewrites the shared look settings, so they are kept here for
        // TearDown.
        SavedLook = ClientLook();
    }
    void TearDown() override
    {
        // The window goes first, while the services and the database it may still use are in
        // place.
        Window.reset();
        Services() = SavedServices;
        ClientLook() = SavedLook;
        LoginFixture::TearDown();
    }

    void SetValue(const QString& name, const QString& value, const QString& db = "STD")
    {
        // This changes an existing row; for a name without one the update does nothing, which is
        // why a test below inserts its TabVersion.
        Fixture.OpenAccountSet(db)->Query("UPDATE AAAAAHJ SET SysValue = ? WHERE SysName = ?", {value, name});
    }
    QString Value(const QString& name, const QString& db = "STD")
    {
        return Fixture.OpenAccountSet(db)->Scalar("SELECT SysValue FROM AAAAAHJ WHERE SysName = ?", {name}).toString();
    }

    // Answers the next login wizard: the account set in the given row, the administrator.
    static std::function<void(QDialog&)> LogInTo(int row)
    {
        return [row](QDialog& dialog) {
            // The cast to a reference throws if some other dialog appears in place of the wizard,
            // so a wrong order of dialogs can't pass unnoticed.
            auto& login = dynamic_cast<TfrmLogin&>(dialog);
            login.btnNext->click();
            // The row can be chosen after the first page has been left; the next click takes it on
            // to the password page.
            login.MainGrid->SetRow(row);
            login.btnNext->click();
            login.edtPassword->setText(TServerFixture::kAdminPassword);
            login.btnNext->click();
        };
    }

    // Creates and shows the window; the start-up runs from its timer.
    void StartUp()
    {
        Window = std::make_unique<TfrmMainWindow>();
        Window->show();
        // Waiting processes events, and the login opens during it, so a test must queue its
        // answers before it calls StartUp. When the time runs out the macro records the failure
        // and returns from this helper, not from the test.
        QTRY_VERIFY_WITH_TIMEOUT(!Window->Timer1->isActive(), 5000);
        QApplication::processEvents();
    }

    QMdiSubWindow* OpenChild(const QString& caption)
    {
        auto* widget = new QWidget;
        widget->setWindowTitle(caption);
        QMdiSubWindow* child = Window->MdiArea->addSubWindow(widget);
        child->show();
        return child;
    }

    std::unique_ptr<TfrmMainWindow> Window;
    TServices SavedServices;
    TClientLook SavedLook;
    QStringList Calls;
};

TEST_F(MainWindowTest, StartUpLogsInSetsModuleFlagsAndShowsTheCompany)
{
    ScopedResponder modal;
    // Row 2 is the account set STD; row 1, used further down, is the fixture's own database.
    modal.OnDialog(LogInTo(2));
    StartUp();
    EXPECT_EQ(modal.Pending(), 0);
    EXPECT_EQ(GetCurrentDatabase(), "STD");
    EXPECT_EQ(Window->windowTitle(), GetAppTitle() + "【翎羽商贸有限公司】");
    for (const char* flag : {"SYS_GD_IN", "SYS_GZ_IN", "SYS_CW_IN", "SYS_CN_IN"})
        EXPECT_EQ(Value(flag), "1") << flag;
    // The exact list also shows that neither the backup nor the cache set-up ran.
    EXPECT_EQ(Calls, QStringList({"LoadSystemConfig"}));
    EXPECT_EQ(Window->OpenWindowCount(), 0) << "only the start page is open";
    EXPECT_FALSE(Window->Closing());
    EXPECT_TRUE(Window->isVisible());
}

TEST_F(MainWindowTest, CancelledLoginEndsQuietly)
{
    ScopedResponder modal;
    modal.OnDialog([](QDialog& d) { d.reject(); });
    StartUp();
    EXPECT_TRUE(Window->Closing());
    EXPECT_FALSE(Window->isVisible());
    // One dialog, the wizard itself: cancelling brings up no question or message.
    EXPECT_EQ(modal.Shown().size(), 1);
    EXPECT_TRUE(Calls.isEmpty()) << "no configuration load and no backup";
}

TEST_F(MainWindowTest, DatabaseVersionDecidesWhetherTheStartUpGoesOn)
{
    struct Case {
        QString version;
        QString message;  // empty: the start-up finishes
        bool closes;
    };
    // CW9.31 is the version that is accepted; the other two lie above and below it, and just the
    // older one is named in its message.
    const QList<Case> cases{
        {"CW9.31", "", false},
        {"CW9.99", "您连接的数据库版本比当前客户端更新，不能升级！", true},
        {"CW9.20", "您连接的数据库版本CW9.20比当前客户端旧，本程序还不能升级该数据库！", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        SetValue("TabVersion", c.version);
        Calls.clear();
        ScopedResponder modal;
        modal.OnDialog(LogInTo(2));
        // The answer is queued only where a message is expected, because an unused one would stay
        // pending.
        if (!c.message.isEmpty())
            modal.AnswerSystemMessage(IDOK);
        StartUp();
        if (!c.message.isEmpty()) {
            ASSERT_EQ(modal.Shown().size(), 2);
            // Entry 0 is the login wizard, so the message is entry 1.
            EXPECT_EQ(modal.Shown()[1].Text, c.message);
        }
        EXPECT_EQ(Window->isVisible(), !c.closes);
        // A closing window still runs the backup check; a finished start-up loads the switches.
        EXPECT_EQ(Calls, c.closes ? QStringList({"RunAutoBackup"}) : QStringList({"LoadSystemConfig"}));
        Window.reset();
    }
}

TEST_F(MainWindowTest, AnotherSystemsDatabaseRunsTheLoginAgain)
{
    SetValue("TabVersion", "JX5.0");
    ScopedResponder modal;
    // The answers are used in this order: the login, the message about the wrong database, then
    // the second login, which is cancelled and so closes the window.
    modal.OnDialog(LogInTo(2)).AnswerSystemMessage(IDOK).OnDialog([](QDialog& d) { d.reject(); });
    StartUp();
    QTRY_VERIFY_WITH_TIMEOUT(!Window->isVisible(), 5000);
    ASSERT_EQ(modal.Shown().size(), 3);
    EXPECT_EQ(modal.Shown()[1].Text, "您连接的不是" + GetAppTitle() + "的数据库！");
    EXPECT_EQ(Calls, QStringList({"InitBasicInfoCache"}));
}

TEST_F(MainWindowTest, ChangeOfAccountSetIsRefusedWhileWindowsAreOpenAndReplacesTheCaption)
{
    ScopedResponder modal;
    modal.OnDialog(LogInTo(2));
    StartUp();
    QMdiSubWindow* child = OpenChild("凭证列表");
    modal.AnswerMessage("myok");
    Window->ChangeAccountSet();
    ASSERT_EQ(modal.Shown().size(), 2);
    EXPECT_EQ(modal.Shown()[1].Text, "你有窗口还未关闭，请先关闭所有打开的窗口使用该功能！");
    // An idle timer shows that the refusal did not start the login sequence again.
    EXPECT_FALSE(Window->Timer1->isActive());

    child->close();
    // The closed child has to be really gone, or it might still count as an open window in the
    // next attempt.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Without a company name the title is expected to be the bare application title, with no empty
    // brackets after it.
    SetValue("CO_LongName", "", TServerFixture::kDbName);
    Fixture.OpenAccountSet(TServerFixture::kDbName)
        ->Query("INSERT INTO AAAAAHJ (SysName, SysValue) VALUES ('TabVersion', 'CW9.31')");
    modal.OnDialog(LogInTo(1));
    Window->ChangeAccountSet();
    // An idle timer alone could also mean that the login has not come up yet, so the wait also
    // asks for the queued answer to be used up.
    QTRY_VERIFY_WITH_TIMEOUT(!Window->Timer1->isActive() && modal.Pending() == 0, 5000);
    QApplication::processEvents();
    EXPECT_EQ(GetCurrentDatabase(), TServerFixture::kDbName);
    EXPECT_EQ(Window->windowTitle(), GetAppTitle());
}

TEST_F(MainWindowTest, ExitAsksWhileWindowsAreOpenAndRunsTheBackup)
{
    ScopedResponder modal;
    modal.OnDialog(LogInTo(2));
    StartUp();
    OpenChild("凭证列表");
    Calls.clear();
    // The first close is cancelled and the second confirmed; the backup may run only for the
    // second.
    modal.AnswerMessage("mycancel").AnswerMessage("myok");
    Window->close();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(modal.Shown()[1].Text, "你有窗口还未关闭，是否强制退出系统？");
    EXPECT_TRUE(Calls.isEmpty());
    Window->close();
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(Calls, QStringList({"RunAutoBackup"}));
}

TEST_F(MainWindowTest, LookSettingsHaveTheirDefaultsAndReadColourTexts)
{
    // Creating the window is enough to read the settings; it is neither shown nor logged in.
    TfrmMainWindow defaults;
    EXPECT_FALSE(ClientLook().GridUseCurrency);
    EXPECT_FALSE(ClientLook().GridUseFixDecimal);
    EXPECT_TRUE(ClientLook().AutoMaxWindows);
    EXPECT_FALSE(ClientLook().GridUseZebra);
    EXPECT_EQ(ClientLook().EditFlatStyle, 1);
    EXPECT_EQ(ClientLook().GridBodyColor, BgrColor(0xFFFFFF));
    EXPECT_EQ(ClientLook().GridFooterColor, BgrColor(0xF5EFF0));
    EXPECT_EQ(ClientLook().GridZebraColor, BgrColor(0xFFFBFB));
    EXPECT_TRUE(defaults.ToolBarMain->isHidden());

    WriteClientIni("GridUseZebra", "True", "ClientConfig");
    // The text is hexadecimal after the dollar sign, so $00112233 must give the same colour as
    // BgrColor(0x112233).
    WriteClientIni("GridZebraColor", "$00112233", "ClientConfig");
    // The default is on, so a lower-case true that switches it off shows that a text which is
    // present but not exactly True counts as false.
    WriteClientIni("AutoMaxWindows", "true", "ClientConfig");
    TfrmMainWindow changed;
    EXPECT_TRUE(ClientLook().GridUseZebra);
    EXPECT_EQ(ClientLook().GridZebraColor, BgrColor(0x112233));
    EXPECT_FALSE(ClientLook().AutoMaxWindows) << "only the text True is true";
}

}  // namespace

namespace {

TEST_F(MainWindowTest, CloseAllSparesTheStartPageAndChangeOfOperatorReloadsTheSwitches)
{
    ScopedResponder modal;
    modal.OnDialog(LogInTo(2));
    StartUp();
    OpenChild("凭证列表");
    OpenChild("科目余额表");
    ASSERT_EQ(Window->OpenWindowCount(), 2);
    Window->CloseAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Window->OpenWindowCount(), 0);
    ASSERT_EQ(Window->MdiArea->subWindowList().size(), 1);
    // The window that is left is identified by the object name of its widget, since a count of one
    // could also be one of the lists.
    EXPECT_EQ(Window->MdiArea->subWindowList()[0]->widget()->objectName(), "frmWebNavigate");

    Calls.clear();
    bool changed = false;
    // The lambda refers to the variable, so setting changed below turns the same service from a
    // cancelled login into a successful one.
    Services().Maintenance.ShowOperatorLogin = [&] { return changed; };
    Window->ChangeOperator();
    EXPECT_TRUE(Calls.isEmpty()) << "a cancelled change loads nothing";
    changed = true;
    Window->ChangeOperator();
    EXPECT_EQ(Calls, QStringList({"LoadSystemConfig"}));
}

}  // namespace
