#pragma once
// The login wizard: connects the shared connection to an application server, lets the operator
// choose an account set and log in with a password the server checks and a business date.
// Pages: "连接服务" (server), "选择账套" (account set), "密码验证" (operator and password).
#include "shell/BaseForm.h"

#include <QString>
#include <functional>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QPlainTextEdit;
class QStackedWidget;
class QToolButton;
class TAutoUpgrader;
class TClientDataSet;
class TStringExGrid;
class TXpBitBtn;

// Runs the wizard modally; true when its last page succeeded.
bool ExecuteLogin();

// The open account set: database name and shown name, set when the wizard opens one.
QString GetCurrentDatabase();
QString GetCurrentAccountSetName();

// True when the text holds only digits and dots and exactly three dots.
bool IsIPAddress(const QString& text);
// 1 running, 0 installed but not running, -1 not found. Services are the local server program
// here: running when its lock is held, installed when the program is in the client's folder.
int IsServiceRunning(const QString& name);
// Starts the local server program from the client's folder when the server named is this
// computer and no running server holds the lock.
void StartLocalServer(const QString& serverName);
// How the local server program is started (tests watch it instead); the default starts it
// detached. Returns the previous starter.
using TProcessStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
TProcessStarter SetLocalServerStarter(TProcessStarter starter);

class TfrmLogin : public TfrmBaseForm {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);
    ~TfrmLogin() override;

    // Page captions.
    static inline const QString kServerPage = QStringLiteral("连接服务");
    static inline const QString kAccountSetPage = QStringLiteral("选择账套");
    static inline const QString kPasswordPage = QStringLiteral("密码验证");

    QStackedWidget* Login_Notebook;
    TXpBitBtn* btnNext;
    TXpBitBtn* btnPrior;
    TXpBitBtn* btnCancel;
    QLabel* lblErrMsg;
    // Server page.
    QComboBox* cbxServerName;
    QToolButton* sbClearLoginLog;
    QPlainTextEdit* Memo1;
    QFrame* pnlInfoServer;
    QFrame* pnlYunServer;
    QLabel* lblTelePhone;
    QLabel* lblTelePassword;
    QLineEdit* edtTelePhone;
    QLineEdit* edtTelePassword;
    QLabel* btCheckServerNewUser;
    QLabel* btCheckServerGetPass;
    QLabel* btCheckServerUserSet;
    QLabel* Label10;
    TAutoUpgrader* auAutoUpgrader;
    QNetworkAccessManager* HttpGet;
    TClientDataSet* QueryDataSet;
    TClientDataSet* KIVExeDataSet;
    // Account-set page.
    TStringExGrid* MainGrid;
    QComboBox* cbxAccountLink;
    TXpBitBtn* sbCreateDemo;
    TXpBitBtn* btnCreate;
    TXpBitBtn* btnDelete;
    // Password page.
    QLabel* Label3;
    QComboBox* cbxUserList;
    QLineEdit* edtPersonID;
    QLineEdit* edtPersonName;
    QToolButton* sbModeChange;
    QLineEdit* edtPassword;
    QDateEdit* DateTimePicker1;

    // Prepares the wizard for the deployment mode (server name, cloud parts).
    void PrepareForMode();

    QString ActivePage() const;
    void SetActivePage(const QString& caption);

    bool ConnectToServer(const QString& serverName);
    bool CloudLogin();
    void LoadAccountSetList(bool ordinary);
    int OpenSelectedAccountSet();
    int OpenAccountSetByName(const QString& dbName, const QString& caption);
    bool LoadUserList(const QString& operatorName);
    bool CheckLoginPassword(int position);
    bool IsCodeMode() const { return CodeMode; }
    void SetCodeMode(bool codeMode);

    // Event handlers.
    void btnNextClick();
    void btnPriorClick();
    void btnCancelClick();
    void Login_NotebookPageChanged();
    void sbClearLoginLogClick();
    void sbModeChangeClick();
    void MainGridDblClick();
    void cbxAccountLinkChange();
    void btnCreateClick();
    void btnDeleteClick();
    void sbCreateDemoClick();
    void edtPersonIDExit();
    void btCheckServerNewUserClick();
    void btCheckServerGetPassClick();
    void btCheckServerUserSetClick();
    void Label10Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildServerPage(QWidget* page);
    void BuildAccountSetPage(QWidget* page);
    void BuildPasswordPage(QWidget* page);
    void FormCreate();
    void DefineAccountSetGrid();
    void ServerPageNext();
    void AccountSetPageNext();
    void PasswordPageNext();
    bool LoginDateConfirmed();
    void OpenServerChosenSet(const QString& dbName, const QString& operatorName);
    void RememberServerName(const QString& name);
    void ShowError(const QString& text);
    // A dialog of maintenance that is missing counts as its failure.
    void RunAccountSetCommand(bool bound, const std::function<void()>& command, const QString& errorText);
    bool MainGridKey(int key);
    int StoredUserPosition() const;
    int FindOperatorRowByCode(const QString& code) const;
    bool ExecServerSQL(const QString& sql);
    QString AccountTable() const;
    void OpenServiceLink(const QString& path);
    // Opening ComConnect; Told when the user has been told why it did not open (or declined).
    enum class TOpening { Connected, Failed, Told };
    TOpening OpenConnection(const QString& name);

    bool CodeMode = false;
    bool ListingHidden = false;
    bool UpgradeOffered = false;
    int SavedConnectTimeout = 0;
    int SavedCallTimeout = 0;
};
