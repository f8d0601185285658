/*
 * Runs a modal three-page wizard that connects to the application server, opens an account set and
 * verifies an operator. ExecuteLogin builds the form, fits it to the deployment mode and runs it;
 * btnNextClick hands each page to its own step. The server page connects and lists the account
 * sets, the next page opens one and loads its operators, and the last checks password and date
 * before accepting. The steps share DataModule1's connection and one QueryDataSet, which holds
 * first the account sets and then the operators, so their order matters.
 */
#include "shell/Login.h"

#include "controls/StringExGrid.h"
#include "controls/TypedDateEdit.h"
#include "controls/WindowBuilder.h"
#include "controls/XpButton.h"
#include "platform/ClientDataSet.h"
#include "platform/Fields.h"
#include "platform/TransportLocalServer.h"
#include "platform/gui/Modal.h"
#include "platform/gui/SystemMessageBox.h"
#include "shell/ClientSettings.h"
#include "shell/core/Conversions.h"
#include "shell/DataModule1.h"
#include "shell/Identity.h"
#include "shell/LoginUpgrader.h"
#include "shell/MessageForm.h"
#include "shell/Services.h"
#include "shell/ShellServerCalls.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrlQuery>
#include <optional>

namespace {

const QString kLocalComputer = QStringLiteral("本地计算机");
const QString kClientConfig = QStringLiteral("ClientConfig");
const QString kLoginServerLog = QStringLiteral("LoginServerLog");
const QString kLoginConfig = QStringLiteral("LoginConfig");
const QString kSystemCode = QStringLiteral("CW");
const QString kVersionNumber = QStringLiteral("9.31");
const QString kOpenDatabaseVersion = QStringLiteral("CW9.31");
const QString kConnectFailed = QStringLiteral("连接失败，请输入正确的服务器名！");
const QString kOpenFailed = QStringLiteral("打开账套出错，请同管理员联系。");
const QString kUserListFailed = QStringLiteral("读取用户列表出错，请选择正确的账套。");
const QString kNoSuchCode = QStringLiteral("没用此编号,请重新输入！");

// Includes row 0, which carries no account set: with 2 sets LoadAccountSetList takes max(3, 7) = 7
// rows, leaving rows 3 to 6 blank.
constexpr int kMinGridRows = 7;
// Replaces the port of the CloudLoginService setting when OpenServiceLink builds a page address;
// CloudLogin keeps the port the setting carries.
constexpr int kServicePort = 8080;

// The linked products of the same maker whose account sets can be taken over, with the
// two-letter codes of their account-set tables; entry n of cbxAccountLink is product n - 1.
struct TLinkedProduct {
    QString Name;
    QString Code;
};
const QList<TLinkedProduct>& LinkedProducts()
{
    static const QList<TLinkedProduct> products{{QStringLiteral("翎进销存"), QStringLiteral("JX")}};
    return products;
}

// Kept outside the form so that GetCurrentDatabase still answers after the wizard is destroyed.
// Empty until a first account set has been opened.
QString& CurrentDatabaseName()
{
    static QString name;
    return name;
}

QString& CurrentAccountSetName()
{
    static QString name;
    return name;
}

// A replaceable function, so that SetLocalServerStarter can put another one in its place. The
// default starts the program detached, which lets the server go on running after this client ends.
TProcessStarter& LocalServerStarter()
{
    static TProcessStarter starter = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
    return starter;
}

// Fetched anew for each call instead of being stored, because ConnectToServer closes and reopens
// the connection.
AppServer* Server() { return DataModule1->ComConnect->GetAppServer(); }

QString LocalServerProgram() { return GetLocalServerBaseName() + kSystemCode; }

// Recognises three spellings after trimming: the Chinese display name, localhost in any letter
// case, and the usual loopback address. This machine's own network name counts as remote, so
// StartLocalServer starts nothing for it.
bool IsThisComputer(const QString& serverName)
{
    const QString name = serverName.trimmed();
    return name == kLocalComputer || name.compare("LOCALHOST", Qt::CaseInsensitive) == 0 ||
           name == "127.0.0.1";
}

// The server name as the connection and the settings take it.
QString ConnectionName(const QString& serverName)
{
    // The display name offered in the box is not a host name that could be looked up, so it
    // becomes "Localhost"; other names pass through trimmed.
    const QString name = serverName.trimmed();
    return name == kLocalComputer ? QStringLiteral("Localhost") : name;
}

// The port of the application server: QUILL_SERVER_PORT when the run script gives one, else
// the client setting ServerPort.
int ServerPort()
{
    const QByteArray fromRun = qgetenv("QUILL_SERVER_PORT");
    // A non-empty environment value wins even when it is not a number: "abc" converts to 0, which
    // the range check below turns into 211 without a look at the client setting.
    const int port = fromRun.isEmpty() ? ReadClientIni("ServerPort", "211", kClientConfig).toInt()
                                       : fromRun.toInt();
    return port > 0 && port < 65536 ? port : 211;
}

// The setting is in seconds, the result in milliseconds: "15" gives 15000, while zero, a negative
// number or unreadable text gives 10000. The constructor applies it to the server connection,
// CloudLogin to its web request.
int ConnectTimeoutMs()
{
    const int seconds = ReadClientIni("ConnectTimeout", "10", kClientConfig).toInt();
    return (seconds > 0 ? seconds : 10) * 1000;
}

// CloudLogin appends a path that begins with a slash, so the setting has to end without one.
QString SignInService() { return ReadClientIni("CloudLoginService", "http://127.0.0.1:8080", kClientConfig); }

// The client setting that keeps, per server and port, the fingerprint of the certificate the user
// chose to trust.
QString TrustedCertificateKey(const QString& name, int port)
{
    // Lower-casing lets "Server1" and "SERVER1" share one entry: either name on port 211 gives
    // "ServerFingerprint_server1_211". The port is part of the key because two servers on one
    // machine may present different certificates.
    return "ServerFingerprint_" + name.toLower() + "_" + QString::number(port);
}

// Any answer other than Yes counts as a refusal, and OpenConnection then neither stores the
// fingerprint nor tries again.
bool AskToTrustCertificate(const QString& name, const QString& fingerprint)
{
    return ShowSystemMessageBox("服务器 " + name + " 的证书不是本机信任的证书，这是第一次连接它。\r\r"
                                "证书指纹（SHA-256）：\r" + fingerprint + "\r\r"
                                "请向服务器管理员核对这个指纹（服务器启动时显示它）。相同才信任。\r"
                                "确定信任这台服务器吗？",
                                "安全连接", MB_YESNO, MB_ICONQUESTION) == IDYES;
}

// Untrusted does not arrive here, because OpenConnection puts that case to the user as a question.
// ServerWantsTls arrives only when the connection was already set to TlsAlways, that is, when
// switching to TLS did not help.
QString TlsRefusalText(const ETlsRefused& refusal, const QString& name)
{
    switch (refusal.Reason) {
    // Shows both fingerprints but offers no way to accept the new one. The kept entry has to be
    // deleted from the settings file by hand, so a changed certificate is not taken over by a
    // quick click.
    case ETlsRefused::Changed:
        return "服务器 " + name + " 的证书已经改变，连接被拒绝。\r\r"
               "信任的证书指纹：\r" + refusal.Kept + "\r现在的证书指纹：\r" + refusal.Seen + "\r\r"
               "若服务器确实换了证书，请向管理员核对新的指纹，再从客户端设置文件删除这台服务器信任的指纹后重新连接。";
    case ETlsRefused::Expired:
        return "服务器 " + name + " 的证书已过期或尚未生效，连接被拒绝。请服务器管理员更换证书。";
    case ETlsRefused::ServerWantsTls:
        return "服务器 " + name + " 只接受加密（TLS）连接。";
    case ETlsRefused::NoTls:
        return "服务器 " + name + " 没有用加密（TLS）连接应答，连接被拒绝。\r请确认服务器程序的版本和地址。";
    default:
        return "与服务器 " + name + " 的加密（TLS）连接没有建立：\r" + QString::fromStdString(refusal.what());
    }
}

// A column the server did not send reads as empty text instead of failing on a null field.
QString FieldText(const TClientDataSet& dataSet, const QString& name)
{
    TField* field = dataSet.FindField(name);
    return field ? field->AsString() : QString();
}

}  // namespace

QString GetCurrentDatabase() { return CurrentDatabaseName(); }
QString GetCurrentAccountSetName() { return CurrentAccountSetName(); }

// Returns the starter that was in force, copied before the new one replaces it, so that the caller
// can put it back later.
TProcessStarter SetLocalServerStarter(TProcessStarter starter)
{
    TProcessStarter previous = LocalServerStarter();
    LocalServerStarter() = std::move(starter);
    return previous;
}

bool IsIPAddress(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if ((c < u'0' || c > u'9') && c != u'.')
            return false;
    return text.count(u'.') == 3;
}

// Gives 1 when the server runs, 0 when it is stopped but its program file lies in the program
// folder, and -1 when there is no such file. StartLocalServer asks only whether the answer is 1.
int IsServiceRunning(const QString& name)
{
    if (IsLocalServerRunning(name))
        return 1;
    return QFileInfo::exists(GetAppPath() + name) ? 0 : -1;
}

// Starts the server program only when the name means this computer, the file exists and the
// program is not yet running. It does not wait for the server to come up; whether it can be
// reached shows when OpenConnection tries.
void StartLocalServer(const QString& serverName)
{
    const QString program = LocalServerProgram();
    if (IsServiceRunning(program) == 1)
        return;
    const QString path = GetAppPath() + program;
    if (!IsThisComputer(serverName) || !QFileInfo::exists(path) || IsLocalServerRunning(program))
        return;
    // Passes the same port that ConnectToServer dials, so both sides agree even when the
    // environment or the setting replaces 211. The loopback listen address is one that other
    // machines cannot reach.
    LocalServerStarter()(path, {"--port", QString::number(ServerPort()), "--listen", "127.0.0.1"});
}

// PrepareForMode must run before ExecModal, so that the fields for the deployment mode are right
// when the window appears. The form lives on the stack: its destructor has put the connection
// timeouts back by the time the caller goes on. True only when PasswordPageNext accepted.
bool ExecuteLogin()
{
    TfrmLogin login(qApp->activeWindow());
    login.PrepareForMode();
    return ExecModal(login) == QDialog::Accepted;
}

TfrmLogin::TfrmLogin(QWidget* parent) : TfrmBaseForm(parent, false)
{
    using T = TfrmLogin;
    TWindowBuilder b(this);
    b.Window("frmLogin", "登录向导", {580, 415});
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Login_Notebook = b.Add<QStackedWidget>(this, "Login_Notebook", QString(), {170, 10, 400, 330});
    // The order of the pages is fixed here. btnPriorClick steps back by index, while the forward
    // steps find their page by the Caption property, so a page inserted here also changes where
    // "back" leads.
    for (const QString& caption : {kServerPage, kAccountSetPage, kPasswordPage}) {
        auto* page = new QWidget(Login_Notebook);
        page->setObjectName(caption);
        page->setProperty("Caption", caption);
        Login_Notebook->addWidget(page);
    }
    BuildServerPage(Login_Notebook->widget(0));
    BuildAccountSetPage(Login_Notebook->widget(1));
    BuildPasswordPage(Login_Notebook->widget(2));

    lblErrMsg = b.Add<QLabel>(this, "lblErrMsg", QString(), {170, 345, 400, 18});
    lblErrMsg->setStyleSheet("color: red;");
    lblErrMsg->hide();

    btnPrior = b.Add<TXpBitBtn>(this, "btnPrior", "< 上一步", {280, 375, 85, 25}, &T::btnPriorClick);
    btnNext = b.Add<TXpBitBtn>(this, "btnNext", "下一步(&N) >", {370, 375, 90, 25}, &T::btnNextClick);
    btnNext->setDefault(true);
    btnCancel = b.Add<TXpBitBtn>(this, "btnCancel", "退　出", {475, 375, 85, 25}, &T::btnCancelClick);
    connect(Login_Notebook, &QStackedWidget::currentChanged, this, &TfrmLogin::Login_NotebookPageChanged);

    auAutoUpgrader = b.Add<TAutoUpgrader>(this, "auAutoUpgrader");
    HttpGet = b.Add<QNetworkAccessManager>(this, "HttpGet");
    QueryDataSet = b.Add<TClientDataSet>(this, "QueryDataSet");
    QueryDataSet->SetProviderName("QueryProvider");
    QueryDataSet->SetRemoteServer(DataModule1->ComConnect);
    // Separate from QueryDataSet, so that the existence tests of ExecServerSQL do not disturb the
    // account sets or operators loaded there.
    KIVExeDataSet = b.Add<TClientDataSet>(this, "KIVExeDataSet");
    KIVExeDataSet->SetProviderName("dspExecSQL");
    KIVExeDataSet->SetRemoteServer(DataModule1->ComConnect);

    // The window sees every key first.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // A wizard waits at most the connection timeout for any answer of the server.
    SavedConnectTimeout = DataModule1->ComConnect->ConnectTimeoutMs;
    // Both timeouts belong to the shared connection, so the old values are saved before the next
    // two lines overwrite them; the destructor restores them.
    SavedCallTimeout = DataModule1->ComConnect->CallTimeoutMs;
    DataModule1->ComConnect->ConnectTimeoutMs = ConnectTimeoutMs();
    DataModule1->ComConnect->CallTimeoutMs = ConnectTimeoutMs();
    // Comes last because it fills controls of all three pages and sets the buttons, which must
    // exist by then.
    FormCreate();
}

TfrmLogin::~TfrmLogin()
{
    // When the data module is already gone there is no connection left whose timeouts need
    // restoring.
    if (DataModule1) {
        DataModule1->ComConnect->ConnectTimeoutMs = SavedConnectTimeout;
        DataModule1->ComConnect->CallTimeoutMs = SavedCallTimeout;
    }
}

void TfrmLogin::BuildServerPage(QWidget* page)
{
    using T = TfrmLogin;
    TWindowBuilder b(this);
    b.Add<QLabel>(page, "lblServerName", "服务器名称：", {10, 20, 90, 20});
    cbxServerName = b.Add<QComboBox>(page, "cbxServerName", QString(), {100, 20, 250, 22});
    cbxServerName->setEditable(true);
    sbClearLoginLog = b.Add<QToolButton>(page, "sbClearLoginLog", "×", {354, 20, 22, 22}, &T::sbClearLoginLogClick);
    sbClearLoginLog->setAutoRaise(true);

    pnlInfoServer = b.Add<QFrame>(page, "pnlInfoServer", QString(), {10, 60, 380, 150});
    Memo1 = b.Add<QPlainTextEdit>(pnlInfoServer, "Memo1", QString(), {0, 0, 380, 150});
    Memo1->setReadOnly(true);
    Memo1->setPlainText("请您输入要连接的服务器名称或IP地址，\n\n网络版输入中间层服务端运行的机器名，\n\n"
                        "单机版请输入Localhost或127.0.0.1。");

    // Takes the same rectangle as pnlInfoServer; PrepareForMode shows exactly one of the two.
    pnlYunServer = b.Add<QFrame>(page, "pnlYunServer", QString(), {10, 60, 380, 150});
    pnlYunServer->hide();
    Label10 = b.Add<QLabel>(pnlYunServer, "Label10", "<a href=\"#\">使用中遇到问题？请联系在线客服。</a>",
                            {0, 0, 380, 20});
    connect(Label10, &QLabel::linkActivated, this, &TfrmLogin::Label10Click);

    lblTelePhone = b.Add<QLabel>(page, "lblTelePhone", "手机号", {10, 220, 80, 20});
    edtTelePhone = b.Add<QLineEdit>(page, "edtTelePhone", QString(), {100, 220, 200, 22});
    edtTelePhone->setMaxLength(25);
    lblTelePassword = b.Add<QLabel>(page, "lblTelePassword", "登录密码", {10, 250, 80, 20});
    edtTelePassword = b.Add<QLineEdit>(page, "edtTelePassword", QString(), {100, 250, 200, 22});
    edtTelePassword->setMaxLength(25);
    edtTelePassword->setEchoMode(QLineEdit::Password);

    // The anchor makes the label send linkActivated. Its "#" target is not followed; the connected
    // handlers decide which page to open.
    const auto link = [](const QString& text) { return "<a href=\"#\">" + text + "</a>"; };
    btCheckServerNewUser = b.Add<QLabel>(page, "btCheckServerNewUser", link("新用户注册"), {10, 290, 90, 20});
    btCheckServerGetPass = b.Add<QLabel>(page, "btCheckServerGetPass", link("密码管理"), {110, 290, 90, 20});
    btCheckServerUserSet = b.Add<QLabel>(page, "btCheckServerUserSet", link("用户中心"), {210, 290, 90, 20});
    connect(btCheckServerNewUser, &QLabel::linkActivated, this, &TfrmLogin::btCheckServerNewUserClick);
    connect(btCheckServerGetPass, &QLabel::linkActivated, this, &TfrmLogin::btCheckServerGetPassClick);
    connect(btCheckServerUserSet, &QLabel::linkActivated, this, &TfrmLogin::btCheckServerUserSetClick);
}

void TfrmLogin::BuildAccountSetPage(QWidget* page)
{
    using T = TfrmLogin;
    TWindowBuilder b(this);
    MainGrid = b.Add<TStringExGrid>(page, "MainGrid", QString(), {0, 0, 400, 230});
    // The link grid is kept row for row beside the visible one. LoadAccountSetList puts each set's
    // ID into its column 1, and btnDeleteClick reads it back from the same row.
    MainGrid->SetCreateLinkGrid(true);
    MainGrid->OnDblClick = [this](QObject*) { MainGridDblClick(); };
    // Setting the key to 0 marks it as used up, so the grid does not also act on a key that
    // MainGridKey has handled.
    MainGrid->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) {
        if (MainGridKey(key))
            key = 0;
    };
    b.Add<QLabel>(page, "lblAccountLink", "登录其它软件产品：", {0, 240, 130, 22});
    cbxAccountLink = b.Add<QComboBox>(page, "cbxAccountLink", QString(), {130, 240, 180, 22},
                                      &T::cbxAccountLinkChange);
    // The blank entry 0 stands for the program's own account sets. It shifts the products by one,
    // which AccountTable undoes with entry - 1.
    cbxAccountLink->addItem(QString());
    for (const TLinkedProduct& product : LinkedProducts())
        cbxAccountLink->addItem(product.Name);

    sbCreateDemo = b.Add<TXpBitBtn>(page, "sbCreateDemo", "演示账套", {130, 280, 80, 25}, &T::sbCreateDemoClick);
    btnCreate = b.Add<TXpBitBtn>(page, "btnCreate", "创建", {220, 280, 80, 25}, &T::btnCreateClick);
    btnDelete = b.Add<TXpBitBtn>(page, "btnDelete", "删除", {310, 280, 80, 25}, &T::btnDeleteClick);
}

void TfrmLogin::BuildPasswordPage(QWidget* page)
{
    using T = TfrmLogin;
    TWindowBuilder b(this);
    Label3 = b.Add<QLabel>(page, "Label3", "账户名称", {20, 40, 80, 22});
    cbxUserList = b.Add<QComboBox>(page, "cbxUserList", QString(), {100, 40, 220, 22});
    // Shares its place with cbxUserList, since SetCodeMode shows either the name list or this code
    // box with the name beside it.
    edtPersonID = b.Add<QLineEdit>(page, "edtPersonID", QString(), {100, 40, 90, 22});
    edtPersonID->setMaxLength(25);
    edtPersonName = b.Add<QLineEdit>(page, "edtPersonName", QString(), {195, 40, 125, 22});
    // The name is looked up from the typed code by edtPersonIDExit and is not meant to be typed.
    edtPersonName->setEnabled(false);
    sbModeChange = b.Add<QToolButton>(page, "sbModeChange", "…", {324, 40, 22, 22}, &T::sbModeChangeClick);
    sbModeChange->setAutoRaise(true);
    sbModeChange->setToolTip("改变登陆模式(F1)");
    b.Add<QLabel>(page, "lblPassword", "账户密码", {20, 80, 80, 22});
    edtPassword = b.Add<QLineEdit>(page, "edtPassword", QString(), {100, 80, 220, 22});
    edtPassword->setMaxLength(50);
    edtPassword->setEchoMode(QLineEdit::Password);
    b.Add<QLabel>(page, "lblDate", "登录日期", {20, 120, 80, 22});
    DateTimePicker1 = b.Add<TTypedDateEdit>(page, "DateTimePicker1", QString(), {100, 120, 220, 22});
    DateTimePicker1->setDisplayFormat("yyyy'年'M'月'd'日'");
    DateTimePicker1->setCalendarPopup(true);
    // Only a starting state: Login_NotebookPageChanged applies the LoginUserMode setting when the
    // password page opens.
    SetCodeMode(false);
}

void TfrmLogin::FormCreate()
{
    TfrmBaseForm::FormCreate();
    DateTimePicker1->setDate(QDate::currentDate());
    DefineAccountSetGrid();
    SetActivePage(kServerPage);
    // Page 0 is already current, so SetActivePage sends no change signal; the handler is run by
    // hand to set up the buttons and the focus.
    Login_NotebookPageChanged();
    // The names are stored as a count and numbered entries: a count of 3 reads LoginServerName0, 1
    // and 2. RememberServerName and sbClearLoginLogClick write the same layout, so the three must
    // change together.
    const int count = StrToIntSafe(ReadClientIni("LoginServerCount", "0", kLoginServerLog));
    for (int i = 0; i < count; ++i)
        cbxServerName->addItem(ReadClientIni("LoginServerName" + QString::number(i), "", kLoginServerLog));
    edtTelePhone->setText(ReadClientIni("LoginTelePhone", "", kClientConfig));
}

void TfrmLogin::DefineAccountSetGrid()
{
    MainGrid->SetOptions(MainGrid->Options() | goRowSelect);
    MainGrid->SetReadOnly(true);
    MainGrid->SetColCount(3);
    const QStringList captions{"行号", "账套名称", "数据库名称"};
    const QList<int> widths{40, 200, 140};
    for (int pos = 0; pos < 3; ++pos) {
        MainGrid->GridCols()->Items(pos)->SetCaption(captions.at(pos));
        MainGrid->SetColWidths(pos, widths.at(pos));
    }
    MainGrid->SetRowCount(kMinGridRows);
    // Column 1 takes the account set's ID, so two columns are enough.
    if (TStringExGrid* link = MainGrid->LinkGrid())
        link->SetColCount(2);
}

// Chooses the proposed server and the visible fields by deployment mode. Mode d proposes this
// computer whatever was stored, mode y takes the CloudServerHost setting, and the other modes
// start with the server last connected to, or this computer when none is stored.
void TfrmLogin::PrepareForMode()
{
    const QChar mode = GetDeploymentMode();
    QString serverName = mode == 'd' ? kLocalComputer : ReadClientIni("SERVERNAME", kLocalComputer, kClientConfig);
    const bool cloud = mode == 'y';
    if (cloud)
        serverName = ReadClientIni("CloudServerHost", "127.0.0.1", kClientConfig);
    // Changes only the text shown; the remembered names that FormCreate loaded stay in the
    // drop-down list.
    cbxServerName->setEditText(serverName);
    sbClearLoginLog->setVisible(!cloud);
    sbModeChange->setVisible(!cloud);
    pnlYunServer->setVisible(cloud);
    pnlInfoServer->setVisible(!cloud);
    for (QWidget* w : {static_cast<QWidget*>(btnCreate), static_cast<QWidget*>(btnDelete),
                       static_cast<QWidget*>(sbCreateDemo)})
        w->setVisible(!cloud);
    // More than appearance: ServerPageNext sends the phone number only when edtTelePhone is
    // visible, so this loop also decides what the server is asked.
    for (QWidget* w : {static_cast<QWidget*>(edtTelePhone), static_cast<QWidget*>(edtTelePassword),
                       static_cast<QWidget*>(lblTelePhone), static_cast<QWidget*>(lblTelePassword),
                       static_cast<QWidget*>(btCheckServerNewUser),
                       static_cast<QWidget*>(btCheckServerGetPass),
                       static_cast<QWidget*>(btCheckServerUserSet)})
        w->setVisible(cloud);
}

QString TfrmLogin::ActivePage() const
{
    return Login_Notebook->currentWidget()->property("Caption").toString();
}

// An unknown caption leaves the current page as it is. A real change triggers
// Login_NotebookPageChanged through the currentChanged signal.
void TfrmLogin::SetActivePage(const QString& caption)
{
    for (int i = 0; i < Login_Notebook->count(); ++i)
        if (Login_Notebook->widget(i)->property("Caption").toString() == caption)
            Login_Notebook->setCurrentIndex(i);
}

// Sets the buttons and moves the focus to where the user goes on, after each page change and once
// from FormCreate.
void TfrmLogin::Login_NotebookPageChanged()
{
    const QString page = ActivePage();
    btnPrior->setVisible(page != kServerPage);
    btnNext->setText(page == kPasswordPage ? "完成(&F)" : "下一步(&N) >");
    if (page == kServerPage) {
        btnNext->setFocus();
    } else if (page == kAccountSetPage) {
        MainGrid->setFocus();
    } else {
        // Read again each time the password page opens, so a switch made with sbModeChangeClick
        // lasts only until the page is left. Any text other than exactly "True" selects code mode.
        SetCodeMode(ReadClientIni("LoginUserMode", "True", kClientConfig) != "True");
        (CodeMode ? edtPersonID : edtPassword)->setFocus();
    }
}

// Keeps the visible fields and the CodeMode flag in step. CheckLoginPassword uses the flag to
// decide whether the operator comes from the list or from the typed code, so changing one without
// the other would check the wrong person.
void TfrmLogin::SetCodeMode(bool codeMode)
{
    CodeMode = codeMode;
    edtPersonID->setVisible(codeMode);
    edtPersonName->setVisible(codeMode);
    cbxUserList->setVisible(!codeMode);
    Label3->setText(codeMode ? "账户编号" : "账户名称");
}

void TfrmLogin::sbModeChangeClick()
{
    SetCodeMode(!CodeMode);
    if (CodeMode)
        edtPersonID->setFocus();
}

void TfrmLogin::btnPriorClick()
{
    lblErrMsg->hide();
    // Going back leaves the connection open; it is closed and opened anew when the user leaves the
    // server page again.
    if (Login_Notebook->currentIndex() > 0)
        Login_Notebook->setCurrentIndex(Login_Notebook->currentIndex() - 1);
}

void TfrmLogin::btnCancelClick() { reject(); }

// Enter and a double-click in the grid end up here as well, so those ways forward pass the same
// checks as the button.
void TfrmLogin::btnNextClick()
{
    const QString page = ActivePage();
    if (page == kServerPage)
        ServerPageNext();
    else if (page == kAccountSetPage)
        AccountSetPageNext();
    else
        PasswordPageNext();
}

void TfrmLogin::ShowError(const QString& text)
{
    lblErrMsg->setText(text);
    lblErrMsg->show();
}

// Signs in to the cloud service where needed, connects, asks the server which restrictions apply
// and only then moves on. The name joins the remembered list and the page changes only when the
// restriction calls have gone through, so a failure leaves the user on the server page.
void TfrmLogin::ServerPageNext()
{
    lblErrMsg->hide();
    const QString serverName = cbxServerName->currentText().trimmed();
    // CloudLogin shows its own message when it fails, so nothing is added here.
    if (GetDeploymentMode() == 'y' && !CloudLogin())
        return;
    if (!ConnectToServer(serverName)) {
        // The upgrader has taken over when the server offered an upgrade.
        if (!UpgradeOffered)
            ShowError(kConnectFailed);
        return;
    }
    int restricted = 0;
    QString dbName;
    QString operatorName;
    try {
        const ShellServer::TMobileAccountSet mobile = ShellServer::GetMobileAccountSet(*Server());
        restricted = mobile.Restricted;
        dbName = mobile.DbName;
        // A server that limits logins to one account set has to name it; without a name there is
        // nothing to open.
        if (restricted == 1 && dbName.isEmpty()) {
            ShowSystemMessageBox("请先在服务端选择手机版使用帐套！", "警告", MB_OK, MB_ICONWARNING);
            return;
        }
        // The box is filled from the settings in each mode, so a hidden one may still hold a
        // number from an earlier cloud login. Sending empty text instead keeps it out of the
        // check.
        const QString phone = edtTelePhone->isVisible() ? edtTelePhone->text() : QString();
        const ShellServer::TPhoneLogin phoneLogin = ShellServer::CheckPhoneLogin(*Server(), phone, dbName);
        const int phoneFlag = phoneLogin.Flag;
        // The answer of the phone check replaces the name found above, so the later call decides
        // which database is opened.
        dbName = phoneLogin.DbName;
        operatorName = phoneLogin.OperatorName;
        // Flag 1 without a database means that this phone number leads to no account set. The
        // wording depends on whether the user had a box to type a number in.
        if (phoneFlag == 1 && dbName.isEmpty()) {
            ShowSystemMessageBox(edtTelePhone->isVisible() ? "请录入正确的手机号或该手机号不允许登录！"
                                                           : "服务器设置为只允许用手机号登录，请使用云版登录！",
                                 "警告", MB_OK, MB_ICONWARNING);
            return;
        }
        // One restriction is enough: with Restricted 0 and a phone flag of 1 the result is 1, and
        // the server's choice of account set is opened below.
        restricted = restricted == 1 || phoneFlag == 1 ? 1 : 0;
    } catch (const std::exception&) {
        DataModule1->ComConnect->Close();
        ShowError(kConnectFailed);
        return;
    }
    RememberServerName(serverName);
    // Changed before the server's set is opened, so that if opening fails the user is left on the
    // account-set page with the error line below it.
    SetActivePage(kAccountSetPage);
    if (restricted == 1)
        OpenServerChosenSet(dbName, operatorName);
}

// Takes the place of the choice on the account-set page: opens the named set, preselects the
// operator and goes on to the password page.
void TfrmLogin::OpenServerChosenSet(const QString& dbName, const QString& operatorName)
{
    // The database name doubles as the caption, so the operator position remembered by
    // CheckLoginPassword is filed under the database name on this path.
    const int opened = OpenAccountSetByName(dbName, dbName);
    // Only -2, a refused or failed opening, gets an error line; an empty name gives -1 and stops
    // without one.
    if (opened == -2)
        ShowError(kOpenFailed);
    if (opened != 0)
        return;
    if (!LoadUserList(operatorName))
        ShowError(kUserListFailed);
    SetActivePage(kPasswordPage);
    // Going back would offer a choice between account sets that the server has already settled.
    btnPrior->setEnabled(false);
}

// Adds a name once, ignoring letter case: with "Server1" in the list, "SERVER1" changes nothing.
// After adding a name the whole list is written again, which keeps the stored count and the
// numbered entries in step.
void TfrmLogin::RememberServerName(const QString& name)
{
    if (name.isEmpty())
        return;
    for (int i = 0; i < cbxServerName->count(); ++i)
        if (cbxServerName->itemText(i).compare(name, Qt::CaseInsensitive) == 0)
            return;
    cbxServerName->addItem(name);
    cbxServerName->setEditText(name);
    WriteClientIni("LoginServerCount", QString::number(cbxServerName->count()), kLoginServerLog);
    for (int i = 0; i < cbxServerName->count(); ++i)
        WriteClientIni("LoginServerName" + QString::number(i), cbxServerName->itemText(i), kLoginServerLog);
}

// True means an open connection, an accepted client version and a loaded account-set list. After a
// false result UpgradeOffered tells ServerPageNext whether the upgrader took over or the
// connection failed.
bool TfrmLogin::ConnectToServer(const QString& serverName)
{
    // Reset first, because an earlier attempt may have left it true, and ServerPageNext would then
    // hide the error line for a plain failure.
    UpgradeOffered = false;
    StartLocalServer(serverName);
    TSocketConnection* connection = DataModule1->ComConnect;
    connection->Close();
    const QString name = ConnectionName(serverName);
    // Both are cleared because only one is set below; a target left from an earlier attempt would
    // otherwise stand beside the new one on the shared connection.
    connection->Address.clear();
    connection->Host.clear();
    if (IsIPAddress(name))
        connection->Address = name;
    else
        connection->Host = name;
    connection->Port = ServerPort();
    const TOpening opening = OpenConnection(name);
    if (opening != TOpening::Connected) {
        // Told means that OpenConnection has already dealt with the user, so only Failed gets this
        // message.
        if (opening == TOpening::Failed)
            ShowSystemMessageBox("连接失败，请确认输入正确的服务器名！", "错误", MB_OK, MB_ICONSTOP);
        return false;
    }
    // Stored before the version check, so the next start proposes this server even when it refuses
    // the client. The converted name is written: this computer is stored as "Localhost".
    WriteClientIni("SERVERNAME", name, kClientConfig);
    WriteClientIni("LoginTelePhone", edtTelePhone->text().trimmed(), kClientConfig);
    try {
        const QDateTime programDate = GetExeFileDate(GetExeFileName());
        const ShellServer::TClientVersionCheck version =
            ShellServer::CheckClientVersion(*Server(), kSystemCode, kVersionNumber, programDate);
        // The server judges the client by system code, version number and program file date. A
        // result of 1 rejects it, and UpgradeOffered then decides between running the upgrader and
        // telling the user that the versions do not match.
        const int result = version.Result;
        if (result == 1 && version.UpgradeOffered) {
            UpgradeOffered = true;
            const QStringList args = QCoreApplication::arguments();
            auAutoUpgrader->RestartParams = {args.value(1), "-" + QString(GetDeploymentMode())};
            auAutoUpgrader->InfoFileURL = "http://" + name + "/AutoUpdate" + GetBrandWord() + "/Update" +
                                          kSystemCode + ".inf";
            auAutoUpgrader->VersionDate = programDate.date().toString("yyyy-MM-dd");
            // Closed before the upgrader starts. This branch returns false whatever the upgrader
            // reports, because even without an update the server has still rejected this client.
            connection->Close();
            const TAutoUpgrader::TResult upgrade = auAutoUpgrader->CheckUpdate();
            // A refused or failed upgrade says why; the installed client stays as it was.
            if (upgrade != TAutoUpgrader::urInstalled && upgrade != TAutoUpgrader::urNoUpdate)
                ShowSystemMessageBox(auAutoUpgrader->LastError(), "自动升级", MB_OK, MB_ICONSTOP);
            return false;
        }
        if (result == 1) {
            connection->Close();
            ShowSystemMessageBox("你连接的服务器版本不对，请重新升级安装服务器应用程序。", "版本错误", MB_OK,
                                 MB_ICONSTOP);
            return false;
        }
        if (ShellServer::OpenSystem(*Server(), kSystemCode) < 0) {
            ShowSystemMessageBox("读取账套出错，请检查服务端是否启动或服务端是否正确设置SQLServer登陆密码。", "错误",
                                 MB_OK, MB_ICONSTOP);
            return false;
        }
        // Lists the ordinary sets. It stays inside the try block, so an exception while loading
        // counts as a failed connection.
        LoadAccountSetList(true);
        return true;
    } catch (const std::exception&) {
        // A server that answers garbage or goes away during the handshake.
        connection->Close();
        ShowSystemMessageBox("连接失败，请确认输入正确的服务器名！", "错误", MB_OK, MB_ICONSTOP);
        return false;
    }
}

// A certificate that neither the system nor the settings vouch for is shown with its fingerprint
// and trusted from then on when the user says so; a server on this computer that asks for TLS is
// spoken to with TLS; every other refusal of the TLS connection is told as it is.
TfrmLogin::TOpening TfrmLogin::OpenConnection(const QString& name)
{
    TSocketConnection* connection = DataModule1->ComConnect;
    const QString trustKey = TrustedCertificateKey(name, connection->Port);
    // Set back on each call, so that TlsAlways chosen for one server does not carry over to the
    // next.
    connection->Encryption = TSocketConnection::TlsUnlessLoopback;
    connection->TrustedFingerprint = ReadClientIni(trustKey, "", kClientConfig);
    // Goes round again only after something has changed: encryption was raised to TlsAlways or the
    // user accepted a fingerprint. The other outcomes return. A first visit to a server with an
    // unknown certificate thus takes two rounds, one to learn the fingerprint and one to connect
    // with it.
    for (;;) {
        // The exception is copied out of the catch block, so that questions and messages open only
        // after the wait cursor has been taken away.
        std::optional<ETlsRefused> refusal;
        bool opened = false;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            connection->Open();
            opened = connection->Connected();
        } catch (const ETlsRefused& e) {
            refusal = e;
        } catch (const std::exception&) {
        }
        QApplication::restoreOverrideCursor();
        if (opened)
            return TOpening::Connected;
        // Not open and no TLS refusal is an ordinary failure, which ConnectToServer reports.
        if (!refusal)
            return TOpening::Failed;
        // The test of Encryption lets this retry happen only once; a server that still asks for
        // TLS after that falls through to the message below.
        if (refusal->Reason == ETlsRefused::ServerWantsTls && connection->Encryption != TSocketConnection::TlsAlways) {
            connection->Encryption = TSocketConnection::TlsAlways;
            continue;
        }
        if (refusal->Reason == ETlsRefused::Untrusted) {
            if (!AskToTrustCertificate(name, refusal->Seen))
                return TOpening::Told;
            // Written to the settings as well as to the connection: the connection needs it for
            // the retry, the settings spare the user the question next time for this name and
            // port.
            WriteClientIni(trustKey, refusal->Seen, kClientConfig);
            connection->TrustedFingerprint = refusal->Seen;
            continue;
        }
        ShowSystemMessageBox(TlsRefusalText(*refusal, name), "安全连接", MB_OK, MB_ICONSTOP);
        return TOpening::Told;
    }
}

// Signs in at the web service before the application server is contacted. Empty fields are refused
// without a request, and after that only a JSON answer whose "result" is "ok" lets the wizard go
// on; other outcomes show a message.
bool TfrmLogin::CloudLogin()
{
    if (edtTelePhone->text().isEmpty()) {
        ShowMessageForm("提示", "登录手机号不能为空", "myok", "", "");
        return false;
    }
    if (edtTelePassword->text().isEmpty()) {
        ShowMessageForm("提示", "登录密码不能为空", "myok", "", "");
        return false;
    }
    QString phone;
    // Takes the first piece between "@" signs that is not blank: both "12345@shop" and " @12345"
    // give "12345".
    for (const QString& piece : edtTelePhone->text().split('@'))
        if (!piece.trimmed().isEmpty()) {
            phone = piece.trimmed();
            break;
        }
    QUrlQuery form;
    form.addQueryItem("phone", phone);
    form.addQueryItem("password", edtTelePassword->text());
    QNetworkRequest request(QUrl(SignInService() + "/mfc_login/getInfo.htm"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // Also bounds the event loop below, which waits for the finished signal and has no timeout of
    // its own.
    request.setTransferTimeout(ConnectTimeoutMs());
    QNetworkReply* reply = HttpGet->post(request, form.toString(QUrl::FullyEncoded).toUtf8());
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished would not send the signal again, and the loop would not
    // end. Running a loop makes the asynchronous request read like a plain call while the window
    // keeps being painted.
    if (!reply->isFinished())
        loop.exec();
    // Stays in place when the answer is not JSON or its result is neither "ok" nor "error", since
    // no branch below then sets another text.
    QString text = QStringLiteral("访问网页失败");
    bool ok = false;
    if (reply->error() != QNetworkReply::NoError) {
        text = reply->errorString();
    } else {
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        const QString result = answer.value("result").toString();
        if (result == "ok")
            ok = true;
        else if (result == "error")
            text = answer.value("message").toString();
    }
    // Replies belong to the network manager until they are deleted, so without this each attempt
    // would keep one until the form goes. Deleting through the event loop is what Qt asks for.
    reply->deleteLater();
    if (!ok)
        ShowMessageForm("提示", text, "myok", "", "");
    return ok;
}

// The blank entry and no entry (0 and -1) give the program's own table, "QuillDataBaseCW" with the
// default brand; entry 1 gives "QuillDataBaseJX".
QString TfrmLogin::AccountTable() const
{
    const int entry = cbxAccountLink->currentIndex();
    const QString code = entry >= 1 && entry <= LinkedProducts().size() ? LinkedProducts().at(entry - 1).Code
                                                                         : kSystemCode;
    return GetBrandWord() + "DataBase" + code;
}

// Runs the statement and then fetches its rows through KIVExeDataSet. The result tells whether at
// least one row came back, which the callers use as an existence test, so false means "not found".
bool TfrmLogin::ExecServerSQL(const QString& sql)
{
    ShellServer::ExecServerSQL(*Server(), sql, true);
    KIVExeDataSet->Close();
    KIVExeDataSet->LoadFromDataRequest();
    return !KIVExeDataSet->IsEmpty();
}

// Needs an open connection. It switches the server to the Master database and replaces the
// contents of QueryDataSet, then fills the grid with either the ordinary or the hidden sets of the
// table that AccountTable names.
void TfrmLogin::LoadAccountSetList(bool ordinary)
{
    // A null SetHide counts as visible, because isNull turns it into 0; the hidden listing takes
    // only rows that hold 1.
    const QString condition = ordinary ? "isNull(SetHide,0) <> 1" : "SetHide = 1";
    const QString table = AccountTable();
    if (cbxAccountLink->currentIndex() >= 1) {
        // A linked product's table may be missing on this server. Testing for it before the grid
        // is cleared keeps the query below from running against a table that is not there.
        const QString test = "SELECT * FROM Master.dbo.sysobjects WHERE (id=OBJECT_ID(N'[dbo].[" + table +
                             "]'))AND(OBJECTPROPERTY(id, N'IsUserTable') = 1)";
        if (!ExecServerSQL(test)) {
            ShowSystemMessageBox("你没有安装" + cbxAccountLink->currentText() + "产品，不能选择该财务接口！", "错误",
                                 MB_OK, MB_ICONSTOP);
            // Back to the blank entry, so that AccountTable names the program's own table again.
            cbxAccountLink->setCurrentIndex(0);
            return;
        }
    }
    MainGrid->ClearRows();
    if (TStringExGrid* link = MainGrid->LinkGrid())
        link->ClearRows();
    ShellServer::OpenDatabase(*Server(), "Master", kOpenDatabaseVersion);
    ShellServer::OpenMasterSQLText(*Server(), table + " Where " + condition +
                                                  " And (isNull(VirtualDir,'') = '' Or isNull(VirtualDir,'')='') "
                                                  "Order By [ID]");
    QueryDataSet->Close();
    QueryDataSet->LoadFromDataRequest();
    // One row more than there are sets, because row 0 is not used for data: 10 sets give 11 rows.
    MainGrid->SetRowCount(qMax(QueryDataSet->RecordCount() + 1, kMinGridRows));
    TStringExGrid* link = MainGrid->LinkGrid();
    if (link)
        link->SetRowCount(MainGrid->RowCount());
    int row = 1;
    for (QueryDataSet->First(); !QueryDataSet->Eof(); QueryDataSet->Next(), ++row) {
        // The number is also a marker: OpenSelectedAccountSet and btnDeleteClick take an empty
        // cell here to mean a blank filler row and refuse it.
        MainGrid->SetCellsPos(0, row, QString::number(row));
        MainGrid->SetCellsPos(1, row, FieldText(*QueryDataSet, "DBCaption"));
        MainGrid->SetCellsPos(2, row, FieldText(*QueryDataSet, "DBName"));
        if (link)
            link->SetCellsPos(1, row, FieldText(*QueryDataSet, "ID"));
    }
    // Set only once the rows are in place, so a load that throws leaves the Alt+F2 switch as it
    // was after the last complete listing.
    ListingHidden = !ordinary;
}

// True means the key is used up. Enter acts like the Next button; a digit selects the row of that
// number, so "3" goes to the third set. A digit beyond the last row moves nothing but is still
// swallowed.
bool TfrmLogin::MainGridKey(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        btnNextClick();
        return true;
    }
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        const int row = key - Qt::Key_0;
        if (row < MainGrid->RowCount())
            MainGrid->SetRow(row);
        return true;
    }
    return false;
}

void TfrmLogin::MainGridDblClick() { btnNextClick(); }

// Only 0 goes on to the password page. A result of -1 adds no error line, because nothing was
// chosen, the user declined, or a message box has already given the reason.
void TfrmLogin::AccountSetPageNext()
{
    const int opened = OpenSelectedAccountSet();
    if (opened == -2)
        ShowError(kOpenFailed);
    if (opened != 0)
        return;
    lblErrMsg->hide();
    if (!LoadUserList(QString()))
        ShowError(kUserListFailed);
    SetActivePage(kPasswordPage);
}

// Gives 0 when the set can be used, -1 to stay without an error line and -2 when opening failed.
// The program's own sets only need their database opened. A linked product's set also needs the
// user's consent and then either an earlier conversion or a successful run of the update form.
int TfrmLogin::OpenSelectedAccountSet()
{
    const int row = MainGrid->Row();
    // Row 0 and the blank filler rows stand for no account set.
    if (row < 1 || row >= MainGrid->RowCount() || MainGrid->CellsPos(0, row).isEmpty())
        return -1;
    try {
        const QString dbName = MainGrid->CellsPos(2, row);
        if (ShellServer::OpenDatabase(*Server(), dbName, kOpenDatabaseVersion) < 0)
            return -2;
        CurrentDatabaseName() = dbName;
        CurrentAccountSetName() = MainGrid->CellsPos(1, row);
        DataModule1->CurrentDatabase = dbName;
        if (cbxAccountLink->currentIndex() < 1)
            return 0;
        if (ShowMessageForm("提示",
                            "你选择的非翎账的账套，必须升级才能使用本翎账，\r请确定你是否想使用财务内部接口来登陆该账套吗？",
                            "myokcancel", "", "info") != "myok")
            return -1;
        const QString ownTable = "Master.dbo." + GetBrandWord() + "DataBaseCW";
        // The presence of this one table is taken as the sign that the set has been converted
        // before. The query names no database, so it depends on the set having been opened above.
        const bool converted = ExecServerSQL(
            "SELECT * FROM sysobjects WHERE (id = OBJECT_ID(N'[dbo].[AAAAAHR]')) AND "
            "(OBJECTPROPERTY(id, N'IsUserTable') = 1)");
        if (converted) {
            // A converted set that is already in the program's own list must be opened from there;
            // one that is converted but not listed is let through.
            if (ExecServerSQL("Select * From " + ownTable + " WHERE DBName = " + QuotedStr(dbName))) {
                ShowSystemMessageBox("该账套已经使用财务接口升级过，请在财务账套中选择相同名称的账套！", "错误",
                                     MB_OK, MB_ICONSTOP);
                return -1;
            }
        } else if (!Services().Maintenance.ShowUpdateForm || !Services().Maintenance.ShowUpdateForm(5)) {
            // An unbound update service is treated like an update that did not succeed: the set is
            // not converted, so the wizard reports an opening error and stays on the page.
            return -2;
        }
        // The server lists the converted set in our list within the unit that creates its tables.
        return 0;
    } catch (const std::exception&) {
        return -2;
    }
}

// Opens a set by name, without the grid and without the questions about linked products, with the
// same meaning of 0, -1 and -2 as OpenSelectedAccountSet. It also stores the name for later use:
// "Books" is written as LoginOnlineDB and "BooksOffline" as LoginOfflineDB.
int TfrmLogin::OpenAccountSetByName(const QString& dbName, const QString& caption)
{
    if (dbName.trimmed().isEmpty())
        return -1;
    try {
        if (ShellServer::OpenDatabase(*Server(), dbName, kOpenDatabaseVersion) < 0)
            return -2;
        CurrentDatabaseName() = dbName;
        CurrentAccountSetName() = caption;
        DataModule1->CurrentDatabase = dbName;
        WriteClientIni("LoginOnlineDB", dbName, kClientConfig);
        WriteClientIni("LoginOfflineDB", dbName + "Offline", kClientConfig);
        return 0;
    } catch (const std::exception&) {
        return -2;
    }
}

// A zero-based list position, kept per account set under its caption, for example
// "Books_SelectUser". Without a stored value it is 0, the first user.
int TfrmLogin::StoredUserPosition() const
{
    return StrToIntSafe(ReadClientIni(CurrentAccountSetName() + "_SelectUser", "0", kLoginConfig));
}

// Fills the name list in the row order of QueryDataSet. PasswordPageNext depends on that order,
// because it turns the list position into a record number; sorting or filtering the list alone
// would sign in the wrong operator.
bool TfrmLogin::LoadUserList(const QString& operatorName)
{
    try {
        cbxUserList->clear();
        // Emptied first, so that the rights of an earlier login do not remain while a new operator
        // is being chosen.
        DataModule1->UserLimit.clear();
        if (ShellServer::GetLoginUserList(*Server()) < 0)
            return false;
        QueryDataSet->Close();
        QueryDataSet->LoadFromDataRequest();
        for (QueryDataSet->First(); !QueryDataSet->Eof(); QueryDataSet->Next())
            cbxUserList->addItem(FieldText(*QueryDataSet, "eLongName"));
        if (!operatorName.isEmpty()) {
            // An operator missing from the list gives -1, so nothing is selected. In list mode
            // CheckLoginPassword then receives row 0 and refuses.
            cbxUserList->setCurrentIndex(cbxUserList->findText(operatorName));
            cbxUserList->setEnabled(false);
        } else {
            cbxUserList->setEnabled(true);
            const int position = StoredUserPosition();
            // The stored position may lie beyond the end when the list has become shorter:
            // position 5 with 3 users selects no one.
            cbxUserList->setCurrentIndex(position < cbxUserList->count() ? position : -1);
        }
        edtPassword->clear();
        setWindowTitle("用户密码输入");
        return true;
    } catch (const std::exception&) {
        ShowSystemMessageBox("访问账套出错，请检查帐套是否正常！", "警告", MB_OK, MB_ICONWARNING);
        return false;
    }
}

// Returns a row number counted from 1, as SetRecNo takes it, or -1 when the code is not found or
// no list is loaded. Letter case is ignored. The search moves the data set's cursor although the
// method is const, so callers set the record they need afterwards.
int TfrmLogin::FindOperatorRowByCode(const QString& code) const
{
    if (!QueryDataSet->Active())
        return -1;
    int row = 1;
    for (QueryDataSet->First(); !QueryDataSet->Eof(); QueryDataSet->Next(), ++row)
        if (FieldText(*QueryDataSet, "eCodeName").compare(code, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

// Fills in the name that belongs to the typed code. The event filter calls it when the focus
// leaves the code box.
void TfrmLogin::edtPersonIDExit()
{
    if (!CodeMode)
        return;
    const int row = FindOperatorRowByCode(edtPersonID->text());
    if (row > 0) {
        QueryDataSet->SetRecNo(row);
        edtPersonName->setText(FieldText(*QueryDataSet, "eLongName"));
        return;
    }
    ShowSystemMessageBox(kNoSuchCode, "警告", MB_OK, MB_ICONWARNING);
    edtPersonName->clear();
    // Queued because the focus change that led here is still under way; asking for the focus back
    // at once would interfere with it.
    QMetaObject::invokeMethod(edtPersonID, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
}

// Takes the operator's row counted from 1; in code mode the argument is ignored and the row is
// searched by the typed code. Only after the password is verified are the operator and rights
// handed to DataModule1, so a failed attempt leaves the earlier login data there unchanged.
bool TfrmLogin::CheckLoginPassword(int position)
{
    int row = position;
    if (CodeMode) {
        row = FindOperatorRowByCode(edtPersonID->text());
        if (row < 0) {
            ShowSystemMessageBox(kNoSuchCode, "警告", MB_OK, MB_ICONWARNING);
            edtPersonID->selectAll();
            return false;
        }
    }
    // Without an operator row there is no one to verify.
    if (!QueryDataSet->Active() || row < 1 || row > QueryDataSet->RecordCount()) {
        ShowSystemMessageBox("密码输入错误,请重新输入！", "警告", MB_OK, MB_ICONWARNING);
        edtPassword->selectAll();
        return false;
    }
    QueryDataSet->SetRecNo(row);
    // The fields are read before the server call below, while the cursor is known to stand on the
    // chosen operator's record.
    const QString personId = FieldText(*QueryDataSet, "PersonID");
    const QString longName = FieldText(*QueryDataSet, "eLongName");
    const QString rights = FieldText(*QueryDataSet, "LIMIT");
    TField* manager = QueryDataSet->FindField("IsManager");
    bool verified = false;
    try {
        // Trimmed, so blanks before or after the typed password make no difference.
        verified = VerifyOperatorPassword(personId, edtPassword->text().trimmed());
    } catch (const std::exception&) {
        // A server that went away is no wrong password.
        DataModule1->ComConnect->Close();
        ShowSystemMessageBox("连接失败，请确认输入正确的服务器名！", "错误", MB_OK, MB_ICONSTOP);
        return false;
    }
    if (!verified) {
        ShowSystemMessageBox("密码输入错误,请重新输入！", "警告", MB_OK, MB_ICONWARNING);
        edtPassword->selectAll();
        return false;
    }
    if (manager) {
        DataModule1->SetLoggedInOperator(personId, longName, manager->AsInteger() == 1, rights);
    } else {
        // Without the column the supervisor flag and name stay as an earlier login left them.
        const QString managerName = DataModule1->ManagerName;
        DataModule1->SetLoggedInOperator(personId, longName, DataModule1->UserIsManager, rights);
        DataModule1->ManagerName = managerName;
    }
    // Written only after a successful check, so a failed attempt does not change who is
    // preselected next time. In code mode the position saved is that of the hidden name list, not
    // of the operator who signed in.
    WriteClientIni(CurrentAccountSetName() + "_SelectUser", QString::number(cbxUserList->currentIndex()),
                   kLoginConfig);
    return true;
}

// A login date outside the books' current period would date new vouchers in another month: the
// operator confirms it or goes back to the date.
bool TfrmLogin::LoginDateConfirmed()
{
    QString start, end;
    const auto& periodDates = Services().Setup.CurrentPeriodDates;
    // Without a bound service or a known period there is nothing to compare the date with, so the
    // login goes ahead.
    if (!periodDates || !periodDates(start, end))
        return true;
    const QString date = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Compares text, which works because year, month and day are zero-padded and stand in that
    // order: "2000-03-15" lies between "2000-03-01" and "2000-03-31". The service has to deliver
    // its dates in the same form.
    if (date >= start && date <= end)
        return true;
    return AskYesNo(QStringLiteral("登录日期%1不在账套的当前会计期间（%2至%3）内，新填制的凭证将以此日期为准。\n"
                                   "是否仍以此日期登录？")
                        .arg(date, start, end))
        == IDYES;
}

void TfrmLogin::PasswordPageNext()
{
    // List positions start at 0 and records at 1, hence the + 1; with nothing selected, -1 becomes
    // 0, which is refused in list mode.
    if (!CheckLoginPassword(cbxUserList->currentIndex() + 1)) {
        edtPassword->setFocus();
        return;
    }
    // Asked after the password check, so only a verified operator sees the period and answers the
    // question.
    if (!LoginDateConfirmed()) {
        DateTimePicker1->setFocus();
        return;
    }
    DataModule1->LoginDate = DateTimePicker1->date();
    accept();
}

// Common frame for creating, deleting and the demo set: runs the command, then reloads the
// ordinary sets so that the grid shows the change. The callers pass in whether the service is
// bound, because calling an empty function would give a message of no use to the operator.
void TfrmLogin::RunAccountSetCommand(bool bound, const std::function<void()>& command,
                                     const QString& errorText)
{
    try {
        // Turned into an exception so that an unbound service and a failing command end in the
        // same error line. errorText is used only for this case; a failing command shows its own
        // text.
        if (!bound)
            throw std::runtime_error(errorText.toStdString());
        command();
        lblErrMsg->hide();
        LoadAccountSetList(true);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

void TfrmLogin::btnCreateClick()
{
    RunAccountSetCommand(bool(Services().Maintenance.ShowCreateAccountSet),
                         [] { Services().Maintenance.ShowCreateAccountSet(); },
                         "创建账套出错，请同管理员联系。");
}

void TfrmLogin::btnDeleteClick()
{
    const int row = MainGrid->Row();
    if (row < 1 || row >= MainGrid->RowCount() || MainGrid->CellsPos(0, row).isEmpty())
        return;
    // The ID comes from the same row of the link grid; 0 is passed when there is no such grid. The
    // service receives the database name as well.
    const int id = MainGrid->LinkGrid() ? StrToIntSafe(MainGrid->LinkGrid()->CellsPos(1, row)) : 0;
    const QString dbName = MainGrid->CellsPos(2, row);
    RunAccountSetCommand(bool(Services().Maintenance.ShowDeleteAccountSet),
                         [id, dbName] { Services().Maintenance.ShowDeleteAccountSet(id, dbName); },
                         "删除账套出错，请同管理员联系。");
}

void TfrmLogin::sbCreateDemoClick()
{
    RunAccountSetCommand(bool(Services().Maintenance.ShowDataBackup),
                         [] { Services().Maintenance.ShowDataBackup("DEMO"); },
                         "创建演示账套出错，请同管理员联系。");
}

void TfrmLogin::cbxAccountLinkChange()
{
    // Reloading talks to the server and can throw; the exception is caught here because it must
    // not leave a handler called by Qt.
    try {
        LoadAccountSetList(true);
    } catch (const std::exception& e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

void TfrmLogin::sbClearLoginLogClick()
{
    if (ShowSystemMessageBox("你确定要清除所有登陆服务器名称记录吗？", "提示", MB_YESNO, MB_ICONQUESTION) != IDYES)
        return;
    WriteClientIni("LoginServerCount", "0", kLoginServerLog);
    // The old entries are blanked as well as the count, so that the names do not stay in the
    // settings. This has to happen before the box is cleared, since the loop takes its length from
    // it.
    for (int i = 0; i < cbxServerName->count(); ++i)
        WriteClientIni("LoginServerName" + QString::number(i), "", kLoginServerLog);
    // Clearing the box also empties its edit field, so the name the user has typed is kept and put
    // back.
    const QString typed = cbxServerName->currentText();
    cbxServerName->clear();
    cbxServerName->setEditText(typed);
}

// Takes scheme and host from the CloudLoginService setting and replaces port and path, so a path
// contained in the setting has no effect here.
void TfrmLogin::OpenServiceLink(const QString& path)
{
    QUrl url(SignInService());
    url.setPort(kServicePort);
    url.setPath(path);
    QDesktopServices::openUrl(url);
}

void TfrmLogin::btCheckServerNewUserClick() { OpenServiceLink("/mfc_login/reg.htm"); }
void TfrmLogin::btCheckServerGetPassClick() { OpenServiceLink("/mfc_login/pwd.htm"); }
void TfrmLogin::btCheckServerUserSetClick() { OpenServiceLink("/mfc_login/loginp.htm"); }

void TfrmLogin::Label10Click()
{
    QDesktopServices::openUrl(QUrl(ReadClientIni("CloudSupportPage", "http://127.0.0.1:8080/support.htm", kClientConfig)));
}

// Handles Escape when the window itself receives the key; for keys sent to a child control
// eventFilter does the same.
void TfrmLogin::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        btnCancel->click();
        return;
    }
    TfrmBaseForm::keyPressEvent(event);
}

// Sees the events of the child widgets before they do. True swallows a key, false passes it on.
// Focus events are only observed, so they return false and the widgets still handle them.
bool TfrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && watched == edtPersonID) {
        QWidget* next = QApplication::focusWidget();
        // Going back or quitting must stay possible with a wrong code in the box, so moving to
        // either of those buttons skips the check. It is also skipped when the window is hidden or
        // another page is shown.
        if (next != btnPrior && next != btnCancel && isVisible() && ActivePage() == kPasswordPage)
            edtPersonIDExit();
        return false;
    }
    if (event->type() == QEvent::FocusIn && watched == Memo1) {
        // The note is read only: entering it moves on to the action button.
        QMetaObject::invokeMethod(btnNext, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        btnCancel->click();
        return true;
    }
    if (key->key() == Qt::Key_F2 && (key->modifiers() & Qt::AltModifier)) {
        try {
            // Works as a switch, because the flag is passed as the "ordinary" argument: while
            // hidden sets are listed it is true and brings back the ordinary ones, otherwise it is
            // false and lists the hidden ones.
            LoadAccountSetList(ListingHidden);
        } catch (const std::exception& e) {
            ShowError(QString::fromUtf8(e.what()));
        }
        return true;
    }
    // Tied to the button's visibility, so F1 does nothing special in cloud mode, where
    // PrepareForMode hides the button.
    if (key->key() == Qt::Key_F1 && ActivePage() == kPasswordPage && sbModeChange->isVisible()) {
        sbModeChangeClick();
        return true;
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    QObject* box = watched;
    // An editable combo box receives its typing in an inner line edit, so the key arrives from
    // there; mapping it back lets one comparison cover both.
    if (watched == cbxServerName->lineEdit())
        box = cbxServerName;
    // Enter in these fields acts as the Next button. The date field's inner line edit is
    // recognised by its parent.
    if (box == cbxServerName || box == edtPassword || box == DateTimePicker1 || box == edtPersonName ||
        box == edtTelePhone || box == edtTelePassword || watched->parent() == DateTimePicker1) {
        btnNext->click();
        return true;
    }
    // The operator alone is not enough to sign in, so Enter moves to the password instead. Leaving
    // the code box this way also triggers the name lookup through the FocusOut branch above.
    if (box == cbxUserList || box == edtPersonID) {
        edtPassword->setFocus();
        return true;
    }
    return false;
}
