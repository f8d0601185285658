// The account-set windows against the in-process server: the backup and restore window in its
// modes, the upgrade window and its progress thread, the automatic backup at exit, and the
// create and delete dialogs of the login wizard.
#include "support/ModalResponder.h"
#include "support/ServerFixture.h"
#include "shell/DataModuleFixture.h"

#include "controls/ExEdit.h"
#include "controls/StringExGrid.h"
#include "maintenance/Maintenance.h"
#include "maintenance/MaintenanceServerCalls.h"
#include "maintenance/ProgressThread.h"
#include "server/accountset/AccountSet.h"

#include "shell/PublicUtils.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Runs the client's account-set windows against a server in the same process and judges them by
// the messages they show and by what the server has stored. The server is started with this
// administrator password, so the create and delete dialogs can be tried with a wrong password and
// then with the right one. Answers to modal boxes are queued in a ScopedResponder before the click
// that opens the boxes, and the texts are read back from it afterwards. The rule for when an
// automatic backup is due is tested alone, without the fixture.
const QString kServerAdminPassword = QStringLiteral("root-of-all");

// SetValue and ListedSets open the stored databases afresh on each call, so they report what has
// been written and not what a window remembers.
class AccountSetWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to be in the settings before Start, so that the server runs with it.
        Fixture.Settings().ServerAdminPassword = kServerAdminPassword;
        Fixture.Start();
        Fixture.CreateStandardAccountSet();
        ASSERT_NO_FATAL_FAILURE(LogInAdministrator(Module, Fixture));
    }
    void TearDown() override
    {
        // Cleared first, so the global never points at a destroyed module.
        DataModule1 = nullptr;
        Module.reset();
    }
    QString SetValue(const char* name) const
    {
        return ReadSystemValue(Fixture.OpenAccountSet()->Handle(), name);
    }
    // The master table has a row for each account set: 1 after SetUp, 2 once a test has created or
    // restored another.
    int ListedSets() const
    {
        return TStorage(Fixture.DataDir()).OpenMaster()->Scalar("SELECT count(*) FROM QuillDataBaseCW").toInt();
    }
    // Reads from row 1 and stops at the first empty name, because the grid keeps blank rows: it
    // has 7 even before the first backup is made.
    static QStringList Names(TfrmDataBackup& form)
    {
        QStringList names;
        for (int row = 1; row < form.MainGrid->RowCount() && !form.MainGrid->CellsPos(0, row).isEmpty(); ++row)
            names << form.MainGrid->CellsPos(0, row);
        return names;
    }

    TServerFixture Fixture;
    std::unique_ptr<TDataModule1> Module;
};

TEST_F(AccountSetWindows, TheBackupPageChecksTheNameAndReportsTheServersAnswer)
{
    TfrmDataBackup form;
    // The mode is set before the list is filled, since it decides what is listed; the
    // demonstration mode shows another folder.
    form.PrepareForMode("B");
    form.FillList();
    form.show();
    EXPECT_EQ(form.bbYes->text(), "备份");
    EXPECT_EQ(form.MainGrid->RowCount(), 7);
    struct Case {
        QString name, caption, text;
    };
    ScopedResponder modal;
    // Each handler takes its case by copy, as it runs only at the clicks, after this loop has
    // ended. The lengths mark the border: 26 characters are refused here and 25 are accepted
    // below.
    for (const Case& c : QList<Case>{{"", "提示信息", "备份文件名不能为空，长度不能超过20！"},
                                     {"   ", "提示信息", "备份文件名不能为空，长度不能超过20！"},
                                     {QString(26, QChar(0x4E00)), "提示信息", "备份文件名不能为空，长度不能超过20！"},
                                     {"2026年末", "提示", "备份文件名称不能使用以数字开头的字符串，请重新输入！"}})
        modal.OnMessage([c](const TMessageRequest& m) {
            EXPECT_EQ(m.Caption, c.caption);
            EXPECT_EQ(m.Text, c.text);
            return QString("myok");
        });
    // Four more answers for the four later clicks, which come after the refused names.
    modal.AnswerMessage("myok").AnswerMessage("myok").AnswerMessage("myok").AnswerMessage("myok");
    // Same names in the same order as the handlers above, so each click meets the text meant for
    // it.
    for (const QString& name : {QString(), QString("   "), QString(26, QChar(0x4E00)), QString("2026年末")}) {
        form.edtBackupFile->setText(name);
        form.bbYes->click();
    }
    form.edtBackupFile->setText(QString(25, QChar(0x4E00)));
    form.bbYes->click();
    form.edtBackupFile->setText(" 年末");
    form.bbYes->click();
    // With the blanks trimmed this is the name just used, so the window finds the duplicate
    // itself.
    form.edtBackupFile->setText("年末 ");
    form.bbYes->click();
    form.edtBackupFile->setText(" 1号备份");  // only the first character counts for the digit test
    form.bbYes->click();
    const QList<TShownModal> shown = modal.Shown();
    // Four refused names and four later attempts; the check also protects the indexes below.
    ASSERT_EQ(shown.size(), 8);
    EXPECT_EQ(shown[4].Text, "数据库备份成功！");
    EXPECT_EQ(shown[5].Text, "数据库备份成功！");
    EXPECT_EQ(shown[6].Text, "录入的备份文件名称重复，请重新输入！") << "compared trimmed";
    EXPECT_EQ(shown[7].Text, "数据库备份成功！");
    // Tells of the latest attempt only: the duplicate before it failed, yet the result is true.
    EXPECT_TRUE(form.Succeeded());
    // The 25-character name, the trimmed one and the one with a leading blank; the duplicate added
    // nothing.
    EXPECT_EQ(Names(form).size(), 3);
}

TEST_F(AccountSetWindows, ANameThatDiffersOnlyInCaseIsTheServersDuplicate)
{
    TfrmDataBackup form;
    form.PrepareForMode("B");
    form.FillList();
    ScopedResponder modal;
    modal.AnswerMessage("myok").AnswerMessage("myok");
    form.edtBackupFile->setText("Monthly");
    form.bbYes->click();
    // The window's own comparison minds the case and lets this name through, so the refusal comes
    // from the server, with a different text from the window's own duplicate message.
    form.edtBackupFile->setText("MONTHLY");
    form.bbYes->click();
    ASSERT_EQ(modal.Shown().size(), 2);
    EXPECT_EQ(modal.Shown()[1].Caption, "提示信息");
    EXPECT_EQ(modal.Shown()[1].Text,
              "服务器上存在同名的备份文件！\n\r请更换备份文件名称或者在数据恢复功能中删除该备份文件！");
    EXPECT_FALSE(form.Succeeded());
}

TEST_F(AccountSetWindows, TheRestorePageRestoresTheChosenBackupIntoANewSet)
{
    // Made by a direct server call, so the restore page has exactly one backup to list; 0 means
    // success.
    ASSERT_EQ(MaintenanceServer::BackupAccountSet(*DataModule1->GetServer(), TServerFixture::kDbName, "每月"), 0);
    TfrmDataBackup form;
    form.PrepareForMode("R");
    form.FillList();
    form.show();
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet2);
    EXPECT_EQ(form.bbYes->text(), "恢复");
    ASSERT_EQ(Names(form), QStringList{"每月"});
    form.MainGrid->SetRow(1);
    // The handler is called directly in place of a mouse click; it fills both edit fields from the
    // chosen row.
    form.MainGrid->OnClick(form.MainGrid);
    EXPECT_EQ(form.edtRestoreZT->text(), "每月");
    EXPECT_EQ(form.edtDataRestoreDB->text(), "每月");

    ScopedResponder modal;
    // The next two attempts fail on the input itself, so each shows a single message and no
    // question.
    form.edtDataRestoreDB->setText("");
    modal.AnswerMessage("myok");
    form.bbYes->click();
    EXPECT_EQ(modal.Shown().last().Text, "恢复账套名称和恢复数据库名称都不能为空！");
    form.edtDataRestoreDB->setText("9月");
    modal.AnswerMessage("myok");
    form.bbYes->click();
    EXPECT_EQ(modal.Shown().last().Text, "恢复数据库名称不能使用以数字开头的字符串，请重新输入！");
    form.edtDataRestoreDB->setText("MONTHLY");
    // A single answer, because a declined question is not followed by a result.
    modal.AnswerMessage("mycancel");
    form.bbYes->click();
    EXPECT_EQ(ListedSets(), 1) << "a declined confirmation restores nothing";
    // One answer for the question and one for the result.
    modal.AnswerMessage("myok").AnswerMessage("myok");
    form.bbYes->click();
    EXPECT_EQ(modal.Shown().last().Text, "数据恢复成功，请确定退出！");
    EXPECT_EQ(ListedSets(), 2);
    EXPECT_TRUE(form.Succeeded());
    // The same database name again: the question is still asked, then the restore is refused and
    // Succeeded falls back to false.
    modal.AnswerMessage("myok").AnswerMessage("myok");
    form.bbYes->click();
    EXPECT_EQ(modal.Shown().last().Text, "恢复数据库名已存在，请重新录入！");
    EXPECT_FALSE(form.Succeeded());

    form.MainGrid->SetRow(3);  // an empty row: the folder and "\" alone
    // Both fields are filled so that the attempt passes the empty-field check and fails on the
    // missing file.
    form.edtRestoreZT->setText("空行");
    form.edtDataRestoreDB->setText("EMPTYROW");
    modal.AnswerMessage("myok").AnswerMessage("myok");
    form.bbYes->click();
    EXPECT_EQ(modal.Shown().last().Text, "备份文件名(" + GetServerPath() + "\\Backup\\)不存在！");

    form.MainGrid->SetRow(1);
    modal.AnswerMessage("myok").AnswerMessage("myok");
    // The delete asks first and then reports, and the list is read again without reopening the
    // window.
    form.bbDelete->click();
    EXPECT_EQ(modal.Shown().last().Text, "删除备份文件成功！");
    EXPECT_TRUE(Names(form).isEmpty());
}

TEST_F(AccountSetWindows, TheDemonstrationModeOffersOnlyTheDemoFolder)
{
    TfrmDataBackup form;
    form.PrepareForMode("DEMO");
    // The listed backup comes from the demonstration folder, as this test has made none itself.
    form.FillList();
    form.show();
    EXPECT_EQ(form.windowTitle(), "恢复演示账套");
    EXPECT_FALSE(form.bbDelete->isVisible());
    EXPECT_FALSE(form.PageControl1->isTabVisible(0));
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet2);
    ASSERT_EQ(Names(form).size(), 1);
    form.MainGrid->SetRow(1);
    form.MainGrid->OnClick(form.MainGrid);
    // Replaces the name that the click has put in the field.
    form.edtDataRestoreDB->setText("MYDEMO");
    ScopedResponder modal;
    modal.AnswerMessage("myok").AnswerMessage("myok");
    form.bbYes->click();
    EXPECT_EQ(modal.Shown().last().Text, "数据恢复成功，请确定退出！");
    EXPECT_EQ(ListedSets(), 2);
}

TEST_F(AccountSetWindows, TheProgressBarMovesWhileTheWindowWaitsForTheServer)
{
    QProgressBar bar;
    bar.setRange(0, 20);
    bar.setValue(0);
    bar.show();
    QList<int> seen;
    // Connected after the bar got its starting value, so only the thread's steps are collected.
    QObject::connect(&bar, &QProgressBar::valueChanged, [&seen](int value) { seen << value; });
    TProgressThread thread(&bar);
    thread.StartProgress();
    {
        // Lives for the length of the blocking call; the steps have to reach the bar while this
        // thread waits inside it.
        const TProgressWait painting(thread);
        // Counting three million recursive rows only serves to keep the server busy for long
        // enough.
        QVariantList slow{"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000000)"
                          " SELECT count(*) FROM c", 0};
        QElapsedTimer waited;
        waited.start();
        DataModule1->GetServer()->Call(5011, slow);
        // Stops the test if the query ends too soon, since the step count would then prove
        // nothing.
        ASSERT_GT(waited.elapsed(), 400) << "the call must outlast the ten steps";
    }
    // Ten changes ending at 10, so the bar goes from 0 to 10 one by one and stays there, its
    // maximum being 20.
    EXPECT_EQ(seen.size(), 10) << "every step reached the bar while the window thread waited";
    EXPECT_EQ(seen.last(), 10) << "the bar stops at its maximum less 10";
    thread.PauseProgress();
    thread.StopProgress();
    // The thread has to be over before the bar goes; the bar is declared earlier, so it is also
    // destroyed later.
    EXPECT_TRUE(thread.isFinished());
}

TEST_F(AccountSetWindows, TheUpgradeWindowRunsItsStepsAndChecksTheVersions)
{
    // No responder is set up yet, so both numbers must be turned down without opening a window.
    EXPECT_FALSE(ShowUpdateForm(0));
    EXPECT_FALSE(ShowUpdateForm(6));
    {
        // The responder has its own block, so it is gone before the next one is installed.
        ScopedResponder modal;
        modal.OnDialogOf<TupdateForm>([](TupdateForm& form) {
            EXPECT_EQ(form.lblContents->text(), "升级数据库及存储过程");
            EXPECT_EQ(form.UpdateProgress->maximum(), 800);
            form.bbExit->click();
        });
        EXPECT_FALSE(ShowUpdateForm(1));
    }
    ScopedResponder modal;
    // The click runs the whole upgrade inside this handler: the question is answered by the second
    // handler and the success message by the third, before the dialog closes.
    modal.OnDialogOf<TupdateForm>([](TupdateForm& form) { form.bbUpgrade->click(); })
        .OnMessage([](const TMessageRequest& m) {
            EXPECT_EQ(m.Caption, "升级");
            EXPECT_TRUE(m.Text.startsWith("您的数据库系统版本已经是Build 9.31，不用再升级！")) << m.Text.toStdString();
            return QString("myok");
        })
        .OnSystemMessage([](const TSystemMessageRequest& m) {
            EXPECT_EQ(m.Text, "恭喜！数据库升级成功！");
            return int(IDOK);
        });
    EXPECT_TRUE(ShowUpdateForm(1)) << "a current set still upgrades after the forced-upgrade question";
}

// A backup is due when the days from the last one to the login date reach the interval. With 7
// days and a login on the 27th, the 20th is due (7 days) and the 21st is not (6 days).
TEST(AutoBackupDue, ComparesTheLoginDateWithTheLastBackup)
{
    const QDate login(2026, 12, 27);
    struct Case {
        QString days, last;
        bool due;
    };
    // An interval that is zero, empty, not a number or negative switches the backup off. With a
    // valid interval an empty last date is due at once, and a last date after the login is not.
    for (const Case& c : QList<Case>{{"0", "", false},
                                     {"", "", false},
                                     {"七", "", false},
                                     {"-3", "", false},
                                     {"1", "", true},
                                     {"1", "2026-12-27", false},
                                     {"1", "2026-12-26", true},
                                     {"7", "2026-12-21", false},
                                     {"7", "2026-12-20", true},
                                     {"7", "2027-01-02", false}}) {
        // Names the case in a failure message, since all cases share one check.
        SCOPED_TRACE((c.days + " " + c.last).toStdString());
        EXPECT_EQ(IsAutoBackupDue(c.days, c.last, login), c.due);
    }
}

TEST_F(AccountSetWindows, TheAutomaticBackupRecordsTheLoginDateOnlyOnSuccess)
{
    // Set by hand, so that the due dates do not depend on the day the test runs.
    Module->LoginDate = QDate(2026, 12, 20);
    Fixture.WriteSetValue("AutoBackupDay", "1");
    Fixture.WriteSetValue("LastBakupDate", "");
    // The dialog has to close by itself when the backup is over. The wait keeps handling events,
    // so the work goes on meanwhile, for at most 20 seconds.
    const auto waitForClose = [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "账套自动备份");
        EXPECT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.isVisible(); }, 20000));
    };
    {
        ScopedResponder modal;
        modal.OnDialog(waitForClose);
        EXPECT_TRUE(RunAutoBackup());
    }
    EXPECT_EQ(SetValue("LastBakupDate"), "2026-12-20");
    EXPECT_FALSE(RunAutoBackup()) << "not due again on the same login date";

    // One day later the backup is due again, but its name does not follow this login date and
    // clashes with the first backup.
    Module->LoginDate = QDate(2026, 12, 21);
    ScopedResponder modal;
    modal.OnDialog(waitForClose).AnswerMessage("myok");
    EXPECT_FALSE(RunAutoBackup()) << "a backup of today's name exists";
    EXPECT_EQ(modal.Shown().last().Text,
              "服务器上存在同名的备份文件！\n\r请更换备份文件名称或者在数据恢复功能中删除该备份文件！");
    // The failed run leaves the old date, so the backup stays due and is tried again next time.
    EXPECT_EQ(SetValue("LastBakupDate"), "2026-12-20");
}

TEST_F(AccountSetWindows, TheCreateDialogWalksByTagAndCreatesTheSet)
{
    TfrmCreateDataBase form;
    form.show();
    // Focus is given only in an active window and arrives through the event loop, hence the wait
    // below before the first key.
    QApplication::setActiveWindow(&form);
    EXPECT_EQ(form.UserName_Edit->text(), "sa");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.Pass_Edit->hasFocus(); }));
    // Stays in the field for the first attempt that reaches the server, where it must be refused.
    QTest::keyClicks(form.Pass_Edit, "wrong");
    QTest::keyClick(form.Pass_Edit, Qt::Key_Return);
    EXPECT_TRUE(form.ztname_Edit->hasFocus());
    form.ztname_Edit->setText("9号公司");
    QTest::keyClick(form.ztname_Edit, Qt::Key_Return);
    EXPECT_TRUE(form.dbname_edit->hasFocus());
    // Left empty on purpose, so that the first click has to find a database name by itself.
    QTest::keyClick(form.dbname_edit, Qt::Key_Return);
    EXPECT_TRUE(form.bbYes->hasFocus());

    ScopedResponder modal;
    modal.AnswerMessage("myok");
    form.bbYes->click();
    EXPECT_EQ(modal.Shown().last().Text, "数据库名称不能使用以数字开头的字符串，请重新输入！")
        << "the empty database name took the caption";
    form.ztname_Edit->setText("新公司");
    form.dbname_edit->setText("NEWCO");
    modal.AnswerMessage("myok");
    form.bbYes->click();
    EXPECT_EQ(modal.Shown().last().Text, "用户名或密码不正确,创建账套失败!");
    EXPECT_TRUE(form.Pass_Edit->hasFocus());
    EXPECT_TRUE(form.isVisible());
    // The wrong password is still in place, yet the message is about the empty field: this check
    // comes before the server is asked.
    form.UserName_Edit->setText("");
    modal.AnswerMessage("myok");
    form.bbYes->click();
    EXPECT_EQ(modal.Shown().last().Text, "管理员账号、账套名称和数据库名称都不能为空！");
    form.UserName_Edit->setText("sa");
    form.Pass_Edit->setText(kServerAdminPassword);
    modal.AnswerMessage("myok");
    form.bbYes->click();
    EXPECT_EQ(modal.Shown().last().Text, "创建账套成功!");
    // The standard set and the new one; none of the failed attempts has left a set behind.
    EXPECT_EQ(ListedSets(), 2);
}

TEST_F(AccountSetWindows, TheDeleteDialogDeletesTheChosenSet)
{
    ASSERT_EQ(MaintenanceServer::CreateAccountSet(*DataModule1->GetServer(), "sa", kServerAdminPassword, "GONE", "将删"), 0);
    // The dialog is told the set by its ID and not by name, so the ID is looked up in the master
    // table.
    const int id = TStorage(Fixture.DataDir()).OpenMaster()->Scalar("SELECT ID FROM QuillDataBaseCW WHERE DBName = 'GONE'").toInt();
    TfrmDeleteDataBase form(id);
    form.show();
    ScopedResponder modal;
    // A blank alone counts as empty.
    form.UserName_Edit->setText(" ");
    modal.AnswerMessage("myok");
    form.BitBtn1->click();
    EXPECT_EQ(modal.Shown().last().Text, "管理员账号不能为空！");
    form.UserName_Edit->setText("sa");
    form.Pass_Edit->setText("bad");
    modal.AnswerMessage("myok");
    form.BitBtn1->click();
    EXPECT_EQ(modal.Shown().last().Text, "管理员密码不对,删除账套失败!");
    form.Pass_Edit->setText(kServerAdminPassword);
    modal.AnswerMessage("myok");
    form.BitBtn1->click();
    EXPECT_EQ(modal.Shown().last().Text, "删除账套成功!");
    // Only the standard set is left, and the attempt with the bad password had not stopped a later
    // one.
    EXPECT_EQ(ListedSets(), 1);
}

}  // namespace
