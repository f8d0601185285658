/*
 * Runs the client's settings functions against a temporary folder that plays the program folder,
 * so paths, the settings file, the help pages and the icon are looked up there. The fixture points
 * the program file name at that folder first and then works out identity, title and deployment
 * mode, all of them shared by the whole process and set again after each test. Effects outside the
 * program are caught: help pages go to a URL handler, and the calculator is a script found through
 * a changed PATH.
 */
#include "shell/ClientSettings.h"

#include "platform/IniFile.h"

#include "support/ModalResponder.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <csignal>

#include <gtest/gtest.h>

namespace {

// Receives the URLs that would go to the user's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // Called by Qt through its name, so it must stay a slot named as in setUrlHandler.
    void open(const QUrl& url) { urls << url; }
};

// A temporary program folder with a program file "QuillCW" in it.
class ClientSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        exe_ = dir_.path() + "/QuillCW";
        QFile file(exe_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("program");
        file.close();
        // The file name comes first, and InitIdentity and BuildProductTitle follow it. TearDown
        // also runs InitIdentity again after changing the name, so nothing worked out from this
        // folder is left over.
        SetExeFileName(exe_);
        InitIdentity();
        BuildProductTitle();
        SetDeploymentMode(u'w');
    }
    void TearDown() override
    {
        SetExeFileName(QString());
        InitIdentity();
        SetDeploymentMode(u'w');
    }
    QString Path(const QString& name) const { return dir_.path() + "/" + name; }

    // Removed with the fixture object, which is after TearDown has pointed the program elsewhere.
    QTemporaryDir dir_;
    QString exe_;
};

TEST_F(ClientSettingsTest, PathsFollowTheProgramFile)
{
    EXPECT_EQ(GetExeFileName(), exe_);
    EXPECT_EQ(GetAppPath(), dir_.path() + "/");
    EXPECT_EQ(GetClientIniFileName(), "QuillCW.dat");
    const QString desktop = GetDesktopFolderName();
    ASSERT_TRUE(desktop.startsWith("VelaClientDesktop/"));
    // The prefix is 18 characters long. Text that is not a number becomes 0 and fails the range
    // check below.
    const int number = desktop.mid(18).toInt();
    EXPECT_GE(number, 100000);
    EXPECT_LE(number, 999999);
    // The number must stay the same from call to call, or the client would lose track of its own
    // desktop folder.
    EXPECT_EQ(GetDesktopFolderName(), desktop);
}

TEST_F(ClientSettingsTest, SettingsFileReadsDefaultsUntilWritten)
{
    EXPECT_FALSE(QFile::exists(Path("QuillCW.dat")));
    EXPECT_EQ(ReadClientIni("SERVERNAME", "none", "ClientConfig"), "none");
    WriteClientIni("SERVERNAME", "Localhost", "ClientConfig");
    WriteClientIni("账套一_SelectUser", "2", "LoginConfig");
    EXPECT_TRUE(QFile::exists(Path("QuillCW.dat")));
    // Key and section are found whatever their case.
    EXPECT_EQ(ReadClientIni("servername", "none", "clientconfig"), "Localhost");
    EXPECT_EQ(ReadClientIni("账套一_SelectUser", "", "LoginConfig"), "2");
    // Written in code page 936, so the old program's files and ours are the same file.
    EXPECT_EQ(TIniFile(Path("QuillCW.dat")).ReadString("LoginConfig", "账套一_SelectUser", ""), "2");
}

TEST_F(ClientSettingsTest, TitleByDeploymentMode)
{
    EXPECT_EQ(GetProductTitle(), "Quill翎账");
    EXPECT_EQ(GetAppTitle(), "《Quill翎账》网络版(Build 9.31)");
    // The last two cases, an unknown letter and a null character, give an empty name instead of
    // falling back to another mode.
    const std::pair<QChar, QString> names[] = {
        {u'd', "单机版"}, {u'w', "网络版"}, {u'o', "远程版"}, {u'y', "Quill云"}, {u'e', "WEB版"},
        {u'x', ""}, {QChar(), ""}};
    for (const auto& [mode, name] : names) {
        SetDeploymentMode(mode);
        EXPECT_EQ(GetDeploymentName(), name);
    }
    EXPECT_EQ(GetBuildText(), "Build 9.31");
    EXPECT_EQ(GetBrandFileBase(), "QuillGraphicsCW");
}

TEST_F(ClientSettingsTest, DeploymentModeFromTheCommandLine)
{
    // The first argument is taken as the program name, so a lone -d is not seen. A letter counts
    // only after a dash and in either case; a dash with nothing after it gives the null mode, not
    // the default.
    const std::pair<QStringList, QChar> cases[] = {
        {{"QuillCW"}, u'w'},          {{"-d"}, u'w'},
        {{"QuillCW", "-D"}, u'd'},    {{"QuillCW", "-y", "more"}, u'y'},
        {{"QuillCW", "D"}, u'w'},     {{"QuillCW", "-"}, QChar()},
        {{}, u'w'},
    };
    for (const auto& [args, mode] : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        // Starts from a mode that no case expects, so w in the result shows that the default was
        // really set.
        SetDeploymentMode(u'z');
        ReadDeploymentMode(args);
        EXPECT_EQ(GetDeploymentMode(), mode);
    }
    ReadDeploymentMode({"QuillCW", "-"});
    EXPECT_EQ(GetDeploymentName() + " " + GetBuildText(), " Build 9.31");
}

TEST_F(ClientSettingsTest, DatabaseVersionComparison)
{
    // The parts are compared as whole numbers against 9.31, not as decimals: 9.5 is older because
    // 5 is less than 31, and 10.1 is newer because 10 is more than 9, whatever follows. A missing
    // or unreadable part counts as not newer.
    const std::pair<QString, bool> cases[] = {
        {"CW10.1", true}, {"CW9.40", true}, {"CW9.31", false}, {"CW8.50", false},
        {"CW9.5", false}, {"CW9.32", true}, {"CW9", false}, {"CW9.x", false}, {"CW", false},
    };
    for (const auto& [version, newer] : cases) {
        SCOPED_TRACE(version.toStdString());
        EXPECT_EQ(IsDatabaseNewer(version), newer);
    }
}

TEST_F(ClientSettingsTest, ExeFileDate)
{
    const QDateTime date = GetExeFileDate(exe_);
    ASSERT_TRUE(date.isValid());
    EXPECT_EQ(date, QFileInfo(exe_).lastModified());
    // A missing file gives an invalid date, which callers can test for.
    EXPECT_FALSE(GetExeFileDate(Path("missing")).isValid());
}

TEST_F(ClientSettingsTest, HelpOpensTheMappedPage)
{
    TIniFile map(Path("QuillCW.chl"));
    map.WriteString("帮助连接", "凭证录入", "voucher_input");
    UrlCatcher catcher;
    // Sends file URLs to the catcher instead of the desktop. It has to be undone before the
    // catcher goes out of scope.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    ShowHelpTopic("");
    ShowHelpTopic("凭证录入");
    ShowHelpTopic("unmapped");
    QDesktopServices::unsetUrlHandler("file");
    const QString help = dir_.path() + "/QuillCWHelp/";
    ASSERT_EQ(catcher.urls.size(), 3);
    EXPECT_EQ(catcher.urls[0].toLocalFile(), help + "index.htm");
    EXPECT_EQ(catcher.urls[1].toLocalFile(), help + "voucher_input.htm");
    // A topic without an entry in the map is used as the page name itself.
    EXPECT_EQ(catcher.urls[2].toLocalFile(), help + "unmapped.htm");
    EXPECT_EQ(ReadHelpLink("凭证录入", "x", "帮助连接"), "voucher_input");
    EXPECT_EQ(ReadHelpLink("other", "x", "帮助连接"), "x");
}

TEST_F(ClientSettingsTest, AppIconOnlyFromTheBrandFile)
{
    // The icon belongs to the whole application, so it is cleared first; one left by an earlier
    // test would hide a failure to load.
    QGuiApplication::setWindowIcon(QIcon());
    LoadAppIcon();
    EXPECT_TRUE(QGuiApplication::windowIcon().isNull());
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(Path("QuillClientCW.ico"), "ICO"));
    LoadAppIcon();
    EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
    QGuiApplication::setWindowIcon(QIcon());
}

TEST_F(ClientSettingsTest, StartPageArchivePasswordIsASetting)
{
    const QString shipped = GetStartPageArchivePassword();
    EXPECT_EQ(shipped.size(), 4);
    // A value in the settings file takes the place of the built-in one, of which only the length
    // is checked.
    WriteClientIni("StartPageArchivePassword", "ab12", "ClientConfig");
    EXPECT_EQ(GetStartPageArchivePassword(), "ab12");
}

// Only the calculator found on PATH is started; here PATH holds the test folder alone.
TEST_F(ClientSettingsTest, CalculatorStartsOnceAndReportsWhenMissing)
{
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", dir_.path().toLocal8Bit());
    {
        // The test folder holds no calculator yet, so the start fails and the message is answered
        // here. The block ends the responder before the part where no message is expected.
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDOK);
        ShowCalculator();
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Caption, "错误");
        EXPECT_EQ(modal.Shown()[0].Text, "运行《计算器》出错，系统资源不够或Windows安装不全。");
    }
    const QString log = Path("started.log");
    QFile script(Path("xcalc"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes its process id and then lets sleep take over the same process, so the id
    // in the log is the one to stop later. The full path to sleep is needed because PATH holds the
    // test folder alone.
    script.write(("#!/bin/sh\necho $$ >> '" + log + "'\nexec /bin/sleep 30\n").toLocal8Bit());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ShowCalculator();
    // The first calculator still sleeps for 30 seconds, so this call must not start a second one.
    ShowCalculator();
    qputenv("PATH", oldPath);
    QFile started(log);
    // The script runs on its own, so the log may come late: up to 100 waits of 20 ms, about two
    // seconds.
    for (int i = 0; i < 100 && !(started.exists() && started.size() > 0); ++i)
        QThread::msleep(20);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    // One line per start, so a second calculator would show as a second id, and the loop below
    // would stop that one too.
    const QList<QByteArray> pids = started.readAll().trimmed().split('\n');
    EXPECT_EQ(pids.size(), 1);
    for (const QByteArray& pid : pids)
        ::kill(pid.toInt(), SIGTERM);
    QTest::qWait(100); // lets the client see its calculator end
}

} // namespace

#include "ClientSettingsTest.moc"
