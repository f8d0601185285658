// The login wizard against the in-process server: pages, connection, account-set list, operator
// list, password check, settings it remembers, and servers that fail in the middle.
#include "LoginFixture.h"

#include "controls/StringExGrid.h"
#include "controls/XpButton.h"
#include "platform/TransportLocalServer.h"
#include "shell/Login.h"
#include "shell/Services.h"

#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QToolButton>

namespace {

// Gives the test account set a manager, 00001, and an ordinary operator, A2, and then builds a
// wizard that stands on its server page. Tests that need another mode or a fresh start build a
// second wizard of their own.
class LoginTest : public LoginFixture {
protected:
    void SetUp() override
    {
        // The base comes first: it starts the server, writes its port into the client settings and
        // installs DataModule1, which the wizard connects through.
        LoginFixture::SetUp();
        Fixture.AddOperator(TServerFixture::kDbName, "00001", "张会计", "pw1", true, "1010");
        Fixture.AddOperator(TServerFixture::kDbName, "A2", "李出纳", "pw2", false, "0101");
        Login = std::make_unique<TfrmLogin>();
        Login->PrepareForMode();
    }
    void TearDown() override
    {
        // The wizard goes before the base class releases the data module it works with.
        Login.reset();
        LoginFixture::TearDown();
    }

    // From the server page to the password page of the test account set.
    void ReachPasswordPage()
    {
        // A failed ASSERT leaves only this helper, not the calling test. The wizard's own error
        // text is added to the failure, since it usually tells why the page did not change.
        Login->btnNext->click();
        ASSERT_EQ(Login->ActivePage(), TfrmLogin::kAccountSetPage) << Login->lblErrMsg->text().toStdString();
        // Row 0 holds the headings, so row 1 is the first account set.
        Login->MainGrid->SetRow(1);
        Login->btnNext->click();
        ASSERT_EQ(Login->ActivePage(), TfrmLogin::kPasswordPage) << Login->lblErrMsg->text().toStdString();
    }

    // Clicks Next, which must show one standard message; its text (answered with OK).
    QString NextRefusal()
    {
        // The responder must exist before the click, because the click does not return until the
        // message has been answered.
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDOK);
        Login->btnNext->click();
        EXPECT_EQ(modal.Shown().size(), 1);
        // The EXPECT above does not stop the function, so an empty list has to be caught here
        // before its first element is read.
        return modal.Shown().isEmpty() ? QString() : modal.Shown()[0].Text;
    }

    std::unique_ptr<TfrmLogin> Login;
};

TEST_F(LoginTest, WindowPagesAndButtonsFollowThePage)
{
    EXPECT_EQ(Login->windowTitle(), "登录向导");
    EXPECT_EQ(Login->size(), QSize(580, 415));
    EXPECT_EQ(Login->ActivePage(), TfrmLogin::kServerPage);
    // isHidden reports whether the widget itself was hidden, so it gives an answer even while the
    // window has not been shown; isVisible would be false for all its children then.
    EXPECT_TRUE(Login->btnPrior->isHidden());
    EXPECT_EQ(Login->btnNext->text(), "下一步(&N) >");
    EXPECT_EQ(Login->btnCancel->text(), "退　出");
    EXPECT_EQ(Login->cbxServerName->currentText(), "本地计算机");
    EXPECT_TRUE(Login->Memo1->toPlainText().contains("单机版请输入Localhost或127.0.0.1。"));
    EXPECT_TRUE(Login->edtTelePhone->isHidden());
    EXPECT_TRUE(Login->btCheckServerNewUser->isHidden());
    EXPECT_FALSE(Login->pnlInfoServer->isHidden());
    EXPECT_EQ(Login->DateTimePicker1->date(), QDate::currentDate());

    // The page is set directly, without a connection, because only the buttons that depend on it
    // are of interest here.
    Login->SetActivePage(TfrmLogin::kPasswordPage);
    EXPECT_FALSE(Login->btnPrior->isHidden());
    EXPECT_EQ(Login->btnNext->text(), "完成(&F)");
    Login->btnPrior->click();
    EXPECT_EQ(Login->ActivePage(), TfrmLogin::kAccountSetPage);
    EXPECT_EQ(Login->btnNext->text(), "下一步(&N) >");
}

TEST_F(LoginTest, CloudModeShowsTheSignInAndHidesTheAccountSetCommands)
{
    SetDeploymentMode(u'y');
    // The mode is applied in PrepareForMode, and the fixture's wizard was already prepared for
    // mode d, so a new one is built after the change.
    TfrmLogin cloud;
    cloud.PrepareForMode();
    EXPECT_FALSE(cloud.edtTelePhone->isHidden());
    EXPECT_FALSE(cloud.pnlYunServer->isHidden());
    EXPECT_TRUE(cloud.pnlInfoServer->isHidden());
    EXPECT_TRUE(cloud.sbClearLoginLog->isHidden());
    EXPECT_TRUE(cloud.btnCreate->isHidden());
    EXPECT_TRUE(cloud.sbCreateDemo->isHidden());

    ScopedResponder modal;
    modal.AnswerMessage("myok");
    cloud.edtTelePhone->clear();
    cloud.btnNext->click();
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_EQ(modal.Shown()[0].Text, "登录手机号不能为空");
    // The empty phone number is refused before a connection is tried, and the wizard stays on its
    // first page.
    EXPECT_FALSE(DataModule1->ComConnect->Connected());
    EXPECT_EQ(cloud.ActivePage(), TfrmLogin::kServerPage);
}

TEST_F(LoginTest, LogsInAndRemembersServerAndOperator)
{
    ReachPasswordPage();
    // The connection setting keeps the host, Localhost, while the server log keeps the name as it
    // is shown in the box.
    EXPECT_EQ(ReadClientIni("SERVERNAME", "", "ClientConfig"), "Localhost");
    EXPECT_EQ(ReadClientIni("LoginServerCount", "", "LoginServerLog"), "1");
    EXPECT_EQ(ReadClientIni("LoginServerName0", "", "LoginServerLog"), "本地计算机");
    EXPECT_EQ(GetCurrentDatabase(), TServerFixture::kDbName);
    EXPECT_EQ(GetCurrentAccountSetName(), "测试账套");
    EXPECT_EQ(Login->windowTitle(), "用户密码输入");
    // The built-in administrator comes first and the two operators added in SetUp follow, so index
    // 1 is 00001.
    ASSERT_EQ(Login->cbxUserList->count(), 3);
    EXPECT_EQ(Login->cbxUserList->itemText(0), "系统管理员");

    Login->cbxUserList->setCurrentIndex(1);
    Login->edtPassword->setText("wrong");
    EXPECT_EQ(NextRefusal(), "密码输入错误,请重新输入！");
    // A wrong password leaves the dialog open and unaccepted, so the same wizard can go on with
    // the right one below.
    EXPECT_EQ(Login->result(), 0);

    Login->edtPassword->setText("pw1");
    Login->DateTimePicker1->setDate(QDate(2026, 3, 15));
    Login->btnNext->click();
    EXPECT_EQ(Login->result(), int(QDialog::Accepted));
    EXPECT_EQ(GetCurrentUserID(), "00001");
    EXPECT_EQ(GetCurrentUserName(), "张会计");
    EXPECT_TRUE(IsCurrentUserManager());
    EXPECT_EQ(GetManagerName(), "张会计");
    EXPECT_EQ(DataModule1->UserLimit, "1010");
    EXPECT_EQ(GetLoginDate(), QDate(2026, 3, 15));
    // The key starts with the account set's caption, so each set remembers its own operator; the
    // value is the index in the list, here 1.
    EXPECT_EQ(ReadClientIni("测试账套_SelectUser", "", "LoginConfig"), "1");

    // The next wizard preselects the same operator and remembers the server once.
    TfrmLogin again;
    again.PrepareForMode();
    again.cbxServerName->setEditText("本地计算机");
    again.btnNext->click();
    again.MainGrid->SetRow(1);
    again.btnNext->click();
    EXPECT_EQ(again.cbxUserList->currentIndex(), 1);
    // Connecting again to a server already in the log adds no second entry, so the count stays at
    // 1.
    EXPECT_EQ(ReadClientIni("LoginServerCount", "", "LoginServerLog"), "1");
}

// The date is typed as readily as picked: a click selects the part under the pointer and a
// separator ends a part.
TEST_F(LoginTest, TheLoginDateIsTypedInTheFormsABookkeeperWrites)
{
    // The window is shown because the focus and the mouse click below need a visible field.
    Login->show();
    // The date field's inner line edit is needed for selecting the text and for clicking at a
    // pixel position within it.
    QLineEdit* text = Login->DateTimePicker1->findChild<QLineEdit*>();
    ASSERT_NE(text, nullptr);
    const QList<QPair<QString, QDate>> cases{{"2026-1-5", QDate(2026, 1, 5)},
                                             {"20260215", QDate(2026, 2, 15)},
                                             {"2026/03/31", QDate(2026, 3, 31)},
                                             {"2025.12.1", QDate(2025, 12, 1)}};
    // Typed after a click on the year, or over the whole text selected (as the focus comes back
    // after the question on a date outside the period, or after Ctrl+A).
    for (const bool wholeText : {false, true})
        for (const auto& [typed, date] : cases) {
            SCOPED_TRACE(typed.toStdString() + (wholeText ? " over the whole text" : " after a click"));
            // Each case starts from a date that equals none of the typed ones, so a field that
            // ignored the keys would fail.
            Login->DateTimePicker1->setDate(QDate(2026, 12, 27));
            Login->DateTimePicker1->setFocus();
            // The click lands four pixels from the left edge, inside the year, which comes first
            // in the text. The other way in replaces the whole text.
            if (wholeText)
                text->selectAll();
            else
                QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(4, text->height() / 2));
            QTest::keyClicks(Login->DateTimePicker1, typed);
            // The last part has no separator after it, so a one-digit day such as the 5 in
            // 2026-1-5 is finished by leaving the field.
            QTest::keyClick(Login->DateTimePicker1, Qt::Key_Tab);
            EXPECT_EQ(Login->DateTimePicker1->date(), date);
        }
}

// A login date outside the current period is the operator's choice, asked once before finishing.
TEST_F(LoginTest, ALoginDateOutsideTheCurrentPeriodIsConfirmedFirst)
{
    // The services are shared by the whole process; a copy is kept here and put back at the end,
    // so that the fixed period does not reach other tests.
    const TServices saved = Services();
    Services().Setup.CurrentPeriodDates = [](QString& start, QString& end) {
        start = "2026-02-01";
        end = "2026-02-28";
        return true;
    };
    ReachPasswordPage();
    Login->cbxUserList->setCurrentIndex(1);
    Login->edtPassword->setText("pw1");
    Login->DateTimePicker1->setDate(QDate(2026, 12, 27));
    {
        // Each answer gets its own block, so that Shown counts only the messages of that one
        // click.
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDNO);
        Login->btnNext->click();
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Text, "登录日期2026-12-27不在账套的当前会计期间（2026-02-01至2026-02-28）内，"
                                         "新填制的凭证将以此日期为准。\n是否仍以此日期登录？");
        // Answering No keeps the password page and its entries, and the second click can ask again
        // with the same date.
        EXPECT_EQ(Login->result(), 0);
        EXPECT_EQ(Login->ActivePage(), TfrmLogin::kPasswordPage);
    }
    {
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDYES);
        Login->btnNext->click();
        EXPECT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(Login->result(), int(QDialog::Accepted));
        EXPECT_EQ(GetLoginDate(), QDate(2026, 12, 27));
    }
    // The dialog was accepted a moment ago; clearing the result makes the next Accepted prove a
    // new login. 28 February is the last day of the period, so the limits themselves count as
    // inside.
    Login->setResult(0);
    Login->DateTimePicker1->setDate(QDate(2026, 2, 28));  // inside: no question
    Login->btnNext->click();
    EXPECT_EQ(Login->result(), int(QDialog::Accepted));
    Services() = saved;
}

TEST_F(LoginTest, AccountSetListHidesVirtualFoldersAndAltF2ShowsHiddenSets)
{
    // The sets are added after the wizard was built but before Next is clicked, which is when the
    // list is fetched. The last two arguments are the hidden flag and the virtual folder.
    AddListedSet("SECOND", "第二账套", 0, "");
    AddListedSet("HIDDEN", "隐藏账套", 1, "");
    AddListedSet("WEBSET", "网站账套", 0, "web");
    Login->btnNext->click();
    ASSERT_EQ(Login->ActivePage(), TfrmLogin::kAccountSetPage);
    TStringExGrid* grid = Login->MainGrid;
    // The grid keeps seven rows, one of headings and six for sets, even though only two sets are
    // listed.
    EXPECT_EQ(grid->RowCount(), 7);
    // CellsPos takes the column first, then the row. Column 0 is the running number, 1 the caption
    // and 2 the database name.
    EXPECT_EQ(grid->CellsPos(0, 1), "1");
    EXPECT_EQ(grid->CellsPos(1, 1), "测试账套");
    EXPECT_EQ(grid->CellsPos(2, 2), "SECOND");
    // Row 3 stays empty: of the four sets, the hidden one and the one with a virtual folder are
    // left out.
    EXPECT_TRUE(grid->CellsPos(0, 3).isEmpty());
    EXPECT_EQ(grid->CellsPos(0, 0), "行号");

    // Alt+F2 switches to the hidden sets alone, so HIDDEN moves up to row 1 and row 2 is empty;
    // pressing it again brings the normal list back.
    QTest::keyClick(grid, Qt::Key_F2, Qt::AltModifier);
    EXPECT_EQ(grid->CellsPos(2, 1), "HIDDEN");
    EXPECT_TRUE(grid->CellsPos(0, 2).isEmpty());
    QTest::keyClick(grid, Qt::Key_F2, Qt::AltModifier);
    EXPECT_EQ(grid->CellsPos(2, 2), "SECOND");

    // An empty row opens nothing; a digit key selects its row.
    grid->SetRow(4);
    Login->btnNext->click();
    EXPECT_EQ(Login->ActivePage(), TfrmLogin::kAccountSetPage);
    // Choosing an empty row is not treated as an error: the page stays and no message appears.
    EXPECT_TRUE(Login->lblErrMsg->isHidden());
    QTest::keyClick(grid, Qt::Key_2);
    EXPECT_EQ(grid->Row(), 2);
}

TEST_F(LoginTest, LinkedProductWithoutItsTableIsRefused)
{
    Login->btnNext->click();
    ASSERT_EQ(Login->ActivePage(), TfrmLogin::kAccountSetPage);
    ScopedResponder modal;
    modal.AnswerSystemMessage(IDOK);
    Login->cbxAccountLink->setCurrentIndex(1);
    // The change handler is called directly after the index is set, and the two steps together
    // must give exactly one message.
    Login->cbxAccountLinkChange();
    ASSERT_EQ(modal.Shown().size(), 1);
    // The product name is read from item 1 because the selection has already fallen back to item
    // 0, as the next check shows.
    EXPECT_EQ(modal.Shown()[0].Text, "你没有安装" + Login->cbxAccountLink->itemText(1) + "产品，不能选择该财务接口！");
    EXPECT_EQ(Login->cbxAccountLink->currentIndex(), 0);
    EXPECT_EQ(Login->MainGrid->CellsPos(2, 1), TServerFixture::kDbName) << "the list is left as it was";
}

TEST_F(LoginTest, CodeModeFindsTheOperatorWithoutRegardToCase)
{
    ReachPasswordPage();
    Login->sbModeChange->click();
    ASSERT_TRUE(Login->IsCodeMode());
    EXPECT_EQ(Login->Label3->text(), "账户编号");
    EXPECT_TRUE(Login->cbxUserList->isHidden());

    // The code is stored as A2. Typing it in lower case must still find it, and the current user
    // ID afterwards has the stored spelling, not the typed one.
    Login->edtPersonID->setText("a2");
    Login->edtPassword->setText("pw2");
    Login->btnNext->click();
    EXPECT_EQ(Login->result(), int(QDialog::Accepted));
    EXPECT_EQ(GetCurrentUserID(), "A2");
    EXPECT_FALSE(IsCurrentUserManager());
}

TEST_F(LoginTest, UnknownOperatorCodeIsRefused)
{
    ReachPasswordPage();
    Login->SetCodeMode(true);
    Login->edtPersonID->setText("ZZZ");
    // No password was entered, yet the message is about the code: the operator is looked up before
    // the password matters.
    EXPECT_EQ(NextRefusal(), "没用此编号,请重新输入！");
    EXPECT_EQ(Login->result(), 0);
}

TEST_F(LoginTest, ClearingTheServerListAsksFirst)
{
    // A successful connection is what writes the server into the log, which gives the test
    // something to clear.
    Login->btnNext->click();
    ASSERT_EQ(ReadClientIni("LoginServerCount", "", "LoginServerLog"), "1");
    ScopedResponder modal;
    // The answers are used in order: the first click on the clear button gets No and must change
    // nothing, the second gets Yes.
    modal.AnswerSystemMessage(IDNO).AnswerSystemMessage(IDYES);
    Login->sbClearLoginLog->click();
    EXPECT_EQ(ReadClientIni("LoginServerCount", "", "LoginServerLog"), "1");
    Login->sbClearLoginLog->click();
    EXPECT_EQ(modal.Shown()[1].Text, "你确定要清除所有登陆服务器名称记录吗？");
    EXPECT_EQ(ReadClientIni("LoginServerCount", "", "LoginServerLog"), "0");
    EXPECT_EQ(ReadClientIni("LoginServerName0", "x", "LoginServerLog"), "");
    EXPECT_EQ(Login->cbxServerName->count(), 0);
}

TEST_F(LoginTest, EscapeCancelsTheWizard)
{
    // The key goes to the server name box, not to the window, as it would when the operator has
    // just been typing there.
    QTest::keyClick(Login->cbxServerName, Qt::Key_Escape);
    EXPECT_EQ(Login->result(), int(QDialog::Rejected));
}

TEST(LoginNames, IsIPAddressNeedsExactlyThreeDotsAndOnlyDigits)
{
    // Only the dots and the characters between them are examined, not the number or size of the
    // parts, so three bare dots pass. 10.0.1 has two dots and 1.2.3.4.5 has four, and both fail.
    // The last two rows hold characters that Unicode classes as digits, so the test must be for 0
    // to 9 and not for digits in general.
    const QList<QPair<QString, bool>> cases{{"192.168.1.10", true}, {"...", true},  {"10.0.1", false},
                                            {"server01", false},    {"1.2.3.4.5", false}, {"", false},
                                            {"1.2.3.a", false},
                                            {QString::fromUtf8("１.２.３.４"), false},  // full-width digits
                                            {QString::fromUtf8("١.٢.٣.٤"), false}};    // Arabic-Indic digits
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(IsIPAddress(text), expected);
    }
}

// A server that asks for TLS: the wizard speaks TLS to it, shows the certificate's fingerprint the
// first time and keeps it when trusted; a declined certificate, and later a changed one, are not
// connected to, the change told with both fingerprints.
TEST_F(LoginTest, TrustsAServersCertificateOnceAndRefusesAChangedOne)
{
    // The server is stopped while its TLS setting is changed and then started again. The client
    // settings still hold the port written in SetUp, so the restarted server has to be found on
    // that same port.
    Fixture.Stop();
    Fixture.Settings().Tls = true;
    Fixture.Start();
    const QString fingerprint = Fixture.Server().CertificateFingerprint();
    // The trusted fingerprint is stored per host and port, with the host in lower case, so one
    // computer can have several servers with different certificates.
    const QString trustKey = "ServerFingerprint_localhost_" + QString::number(Fixture.Port());
    {
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDNO);
        Login->btnNext->click();
        ASSERT_EQ(modal.Shown().size(), 1) << "declined: nothing more to say";
        EXPECT_TRUE(modal.Shown()[0].Text.contains(fingerprint));
        EXPECT_EQ(modal.Shown()[0].SystemButtons, MB_YESNO);
        EXPECT_FALSE(DataModule1->ComConnect->Connected());
        EXPECT_EQ(Login->ActivePage(), TfrmLogin::kServerPage);
        // A declined certificate leaves no trace in the settings, so the next attempt asks again.
        EXPECT_EQ(ReadClientIni(trustKey, "", "ClientConfig"), "");
    }
    {
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDYES);
        // The same wizard goes on from the server page, where the refusal left it; this time Yes
        // stores the fingerprint and the connection proceeds.
        ReachPasswordPage();
        EXPECT_EQ(ReadClientIni(trustKey, "", "ClientConfig"), fingerprint);
    }
    TfrmLogin again;  // no question the second time
    again.PrepareForMode();
    again.btnNext->click();
    EXPECT_EQ(again.ActivePage(), TfrmLogin::kAccountSetPage);
    EXPECT_TRUE(DataModule1->ComConnect->Connected());

    Fixture.Stop();
    // Without its certificate file the server makes a new one at the start, and the ASSERT below
    // confirms that the fingerprint really differs.
    QFile::remove(Fixture.DataDir() + "/server-certificate.pem");
    Fixture.Start();
    const QString changed = Fixture.Server().CertificateFingerprint();
    ASSERT_NE(changed, fingerprint);
    TfrmLogin afterChange;
    afterChange.PrepareForMode();
    ScopedResponder modal;
    modal.AnswerSystemMessage(IDOK);
    afterChange.btnNext->click();
    ASSERT_EQ(modal.Shown().size(), 1);
    EXPECT_TRUE(modal.Shown()[0].Text.contains(fingerprint));
    EXPECT_TRUE(modal.Shown()[0].Text.contains(changed));
    // There is only an OK button: a changed certificate is reported, but the operator cannot
    // accept it from here.
    EXPECT_EQ(modal.Shown()[0].SystemButtons, MB_OK);
    // The connection belongs to the shared data module and was open for the previous wizard, so
    // this also shows that it did not survive the refusal.
    EXPECT_FALSE(DataModule1->ComConnect->Connected());
    EXPECT_EQ(afterChange.lblErrMsg->text(), "连接失败，请输入正确的服务器名！");
    EXPECT_EQ(ReadClientIni(trustKey, "", "ClientConfig"), fingerprint) << "never replaced silently";
}

// Servers that fail the wizard: one that never answers, one that answers garbage, one that
// hangs up at once. Each runs on its own thread so that the wizard's blocking calls meet it.
class BadServer : public QThread {
public:
    enum Kind { Silent, Garbage, HangUp };
    explicit BadServer(Kind kind) : kind_(kind) {}
    quint16 Port() const { return port_; }
    // The port is 0 until the thread is listening. It is stored before the ready flag, so a caller
    // that waits here first reads the real port.
    void WaitReady() { while (!ready_) QThread::msleep(1); }
    // Also waits for the thread to end, which must happen before the object is destroyed, since a
    // QThread may not be destroyed while running.
    void Stop() { stop_ = true; wait(); }

protected:
    void run() override
    {
        // The server and its sockets are created inside run, because Qt sockets must be used in
        // the thread they belong to.
        QTcpServer server;
        // Port 0 lets the system choose a free port, which avoids clashes with other programs.
        server.listen(QHostAddress::LocalHost, 0);
        port_ = server.serverPort();
        ready_ = true;
        QList<QTcpSocket*> clients;
        while (!stop_) {
            // The wait is short so that the stop flag is looked at often; without a client the
            // loop comes round about every 20 ms.
            if (server.waitForNewConnection(20)) {
                QTcpSocket* client = server.nextPendingConnection();
                if (kind_ == Garbage) {
                    // The length is given because the text begins with zero bytes, which would end
                    // an ordinary C string at once: 4 bytes and 16 characters make 20.
                    client->write(QByteArray("\x00\x00\x00\x08garbage!and more", 20));
                    client->flush();
                    client->waitForBytesWritten(100);
                } else if (kind_ == HangUp) {
                    client->abort();
                }
                // Every client is kept, an aborted one too, so that the connection of a silent
                // server stays open until the thread stops.
                clients.append(client);
            }
            for (QTcpSocket* c : clients)
                c->waitForReadyRead(1), c->readAll();
        }
        // The sockets are children of the server. Deleting them first takes them off its list, so
        // they are not deleted twice when it goes out of scope.
        qDeleteAll(clients);
    }

private:
    Kind kind_;
    std::atomic<quint16> port_{0};
    std::atomic<bool> ready_{false};
    std::atomic<bool> stop_{false};
};

TEST_F(LoginTest, ServersThatFailLeaveTheWizardOnItsPageWithinTheTimeout)
{
    for (BadServer::Kind kind : {BadServer::Silent, BadServer::Garbage, BadServer::HangUp}) {
        SCOPED_TRACE(int(kind));
        BadServer bad(kind);
        bad.start();
        bad.WaitReady();
        // The port can be written only after WaitReady, and the wizard is built afterwards so that
        // it works with the new settings.
        WriteClientIni("ServerPort", QString::number(bad.Port()), "ClientConfig");
        WriteClientIni("ConnectTimeout", "1", "ClientConfig");
        TfrmLogin wizard;
        wizard.PrepareForMode();
        ScopedResponder modal;
        modal.AnswerSystemMessage(IDOK);
        QElapsedTimer clock;
        clock.start();
        wizard.btnNext->click();
        // The clock counts milliseconds. The silent server is the hard case, as nothing but the
        // timeout ends that wait.
        EXPECT_LT(clock.elapsed(), 3000);
        // The thread is stopped before the ASSERT below, which would otherwise leave the test and
        // destroy a running thread.
        bad.Stop();
        ASSERT_EQ(modal.Shown().size(), 1);
        EXPECT_EQ(modal.Shown()[0].Text, "连接失败，请确认输入正确的服务器名！");
        EXPECT_EQ(wizard.lblErrMsg->text(), "连接失败，请输入正确的服务器名！");
        EXPECT_FALSE(wizard.lblErrMsg->isHidden());
        EXPECT_EQ(wizard.ActivePage(), TfrmLogin::kServerPage);
    }
}

TEST_F(LoginTest, ServerGoneBeforeTheAccountSetOpensShowsTheOpenError)
{
    Login->btnNext->click();
    ASSERT_EQ(Login->ActivePage(), TfrmLogin::kAccountSetPage);
    // The list has already been fetched, so the failure comes when the chosen set is opened. It is
    // told in the label on the page, and no message box is answered here.
    Fixture.Stop();
    Login->MainGrid->SetRow(1);
    Login->btnNext->click();
    EXPECT_EQ(Login->ActivePage(), TfrmLogin::kAccountSetPage);
    EXPECT_EQ(Login->lblErrMsg->text(), "打开账套出错，请同管理员联系。");
    // The server is started again so that the fixture is left in the state SetUp gave it.
    Fixture.Start();
}

TEST_F(LoginTest, ServerGoneBeforeThePasswordCheckIsNoWrongPassword)
{
    ReachPasswordPage();
    Fixture.Stop();
    // The correct administrator password is used, so a refusal can come only from the lost
    // connection.
    Login->edtPassword->setText(TServerFixture::kAdminPassword);
    ScopedResponder modal;
    modal.AnswerSystemMessage(IDOK);
    QElapsedTimer clock;
    clock.start();
    Login->btnNext->click();
    EXPECT_LT(clock.elapsed(), 4000);
    ASSERT_EQ(modal.Shown().size(), 1);
    // The message must speak of the connection; blaming the password would send the operator
    // looking in the wrong place.
    EXPECT_EQ(modal.Shown()[0].Text, "连接失败，请确认输入正确的服务器名！");
    EXPECT_EQ(Login->ActivePage(), TfrmLogin::kPasswordPage);
    EXPECT_EQ(Login->result(), 0);
    Fixture.Start();
}

TEST_F(LoginTest, StandaloneStartsTheLocalServerOnlyForThisComputer)
{
    QStringList started;
    // The starter only records the program path, so no process is launched. It holds a reference
    // to the local list and is therefore replaced by the previous one before the test ends.
    const TProcessStarter previous = SetLocalServerStarter([&](const QString& program, const QStringList&) {
        started << program;
        return true;
    });
    const QString program = ProgramDir.path() + "/QuillServerCW";
    StartLocalServer("本地计算机");
    EXPECT_TRUE(started.isEmpty()) << "no program file, nothing to start";
    // An empty file is enough, because only its presence decides whether there is something to
    // start.
    QFile file(program);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    StartLocalServer("192.168.1.20");
    EXPECT_TRUE(started.isEmpty());
    // The three names all mean this computer; blanks around the name and its letter case make no
    // difference.
    for (const char* name : {"本地计算机", " localHost ", "127.0.0.1"})
        StartLocalServer(name);
    EXPECT_EQ(started, QStringList({program, program, program}));
    {
        // Holding the lock under the server's program name makes this process look like a running
        // server, so the count stays at 3. The lock is released at the end of the block.
        const TLocalServerLock running("QuillServerCW");
        ASSERT_TRUE(running.Acquired());
        StartLocalServer("本地计算机");
        EXPECT_EQ(started.size(), 3) << "a running server holds the lock";
    }
    SetLocalServerStarter(previous);
}

}  // namespace

namespace {

// A web service that answers every request with one fixed body and keeps the last request.
class SignInService : public QThread {
public:
    explicit SignInService(QByteArray body) : body_(std::move(body)) {}
    quint16 Port() const { return port_; }
    // The request is plain data written by the thread, so it may be read only after wait() has
    // returned.
    QByteArray LastRequest() const { return request_; }
    void WaitReady() { while (!ready_) QThread::msleep(1); }

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port_ = server.serverPort();
        ready_ = true;
        // If no client comes within five seconds the thread ends by itself, so a caller's wait()
        // cannot hang; the stored request then stays empty.
        if (!server.waitForNewConnection(5000))
            return;
        QTcpSocket* client = server.nextPendingConnection();
        QByteArray request;
        // A request may arrive in pieces, so they are collected until the whole body is there.
        // Half a second without data also ends the loop, and the answer is sent anyway.
        while (client->waitForReadyRead(500)) {
            request += client->readAll();
            const int headerEnd = request.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                continue;
            // The header name is searched in lower case because its spelling may vary; it has 15
            // characters with the colon. The next 8 characters are trimmed and cut at the line
            // end, so " 32\r\n" followed by more text gives 32.
            const int length = request.mid(request.toLower().indexOf("content-length:") + 15, 8).trimmed().split('\r')[0].toInt();
            // The 4 stands for the two line ends that separate the headers from the body.
            if (request.size() >= headerEnd + 4 + length)
                break;
        }
        request_ = request;
        client->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                      QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
        client->flush();
        client->waitForBytesWritten(1000);
        client->disconnectFromHost();
        // The socket is deleted here, in its own thread and before the server that is its parent.
        delete client;
    }

private:
    QByteArray body_;
    QByteArray request_;
    std::atomic<quint16> port_{0};
    std::atomic<bool> ready_{false};
};

TEST_F(LoginTest, CloudSignInReadsTheServicesAnswer)
{
    struct Case {
        QByteArray body;
        bool ok;
        QString message;
    };
    // The three answers are an acceptance, a refusal whose own message is passed on, and a page
    // that is not JSON, for which the wizard shows a fixed text.
    const QList<Case> cases{
        {R"({"result":"ok"})", true, ""},
        {R"({"result":"error","message":"密码不正确"})", false, "密码不正确"},
        {"<html>busy</html>", false, "访问网页失败"},
    };
    SetDeploymentMode(u'y');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        SignInService service(c.body);
        service.start();
        service.WaitReady();
        // The service takes a new port in each round, so its address is written anew before the
        // wizard signs in.
        WriteClientIni("CloudLoginService", "http://127.0.0.1:" + QString::number(service.Port()), "ClientConfig");
        TfrmLogin cloud;
        cloud.PrepareForMode();
        // The number is typed with a blank and an @ before it and @x after it; only the digits may
        // reach the service.
        cloud.edtTelePhone->setText(" @13800001111@x");
        // An unescaped & would begin a new form field, so the password has to be sent as p%26w.
        cloud.edtTelePassword->setText("p&w");
        ScopedResponder modal;
        // A message is expected only for the two refusals, so an answer is prepared only for them.
        if (!c.ok)
            modal.AnswerMessage("myok");
        EXPECT_EQ(cloud.CloudLogin(), c.ok);
        // Waiting here makes the stored request complete before it is read, and ends the thread
        // before the service object is destroyed.
        service.wait();
        EXPECT_TRUE(service.LastRequest().startsWith("POST /mfc_login/getInfo.htm"));
        EXPECT_TRUE(service.LastRequest().endsWith("phone=13800001111&password=p%26w"));
        if (!c.ok) {
            ASSERT_EQ(modal.Shown().size(), 1);
            EXPECT_EQ(modal.Shown()[0].Text, c.message);
        }
    }
}

}  // namespace
