/*
 * Runs a server inside the test process and prepares the data and connections tests need. Account
 * sets are written straight to files in the temporary folder, while clients reach the server
 * through a real socket. Settings are read at Start, so changes to them must come before it; the
 * port obtained there is kept for restarts and for new connections. CallProcedure carries the
 * parameter exchange on which Login is built, and the gtest classes at the end start the server
 * and then create the account set.
 */
#include "ServerFixture.h"

#include "server/accountset/AccountSet.h"
#include "server/accountset/PasswordStore.h"
#include "server/schema/Schema.h"
#include "server/storage/UnitOfWork.h"
#include "platform/TransportLocalServer.h"

#include <QCoreApplication>
#include <QTcpServer>

#include <sodium.h>

namespace {

// The resulting string carries its own salt and cost limits, so a verifier needs nothing else to
// check a password against it. It is plain ASCII, hence fromLatin1, although the password itself
// is hashed as UTF-8.
QString LowCostHash(const QString& password)
{
    // sodium_init returns 1 when the library is already initialised, so only a negative result is
    // a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
    char hash[crypto_pwhash_STRBYTES];
    const QByteArray plain = password.toUtf8();
    if (crypto_pwhash_str(hash, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) != 0)
        throw std::runtime_error("password hashing failed");
    return QString::fromLatin1(hash);
}

}  // namespace

TServerFixture::TServerFixture()
{
    if (!Folder.isValid())
        throw std::runtime_error("cannot create a temporary data folder");
    ServerSettings.DataDir = Folder.path();
    ServerSettings.ListenAddress = "127.0.0.1";
    ServerSettings.Port = 0;
    ServerSettings.CreateDemoOnFirstStart = false;
    ServerSettings.AdminPassword = kAdminPassword;
    // Tests that mistype a password do not wait out the delay; the delay's own test sets it.
    ServerSettings.LoginDelayBaseMs = 1;
}

TServerFixture::~TServerFixture()
{
    Stop();
}

// Does nothing while a server is running. Otherwise the port in the settings is replaced by
// ServerPort: 0 the first time, which lets the system choose, and afterwards the port then
// obtained, so clients find a restarted server at the same place.
void TServerFixture::Start()
{
    if (ServerObject)
        return;
    TServerSettings settings = ServerSettings;
    settings.Port = ServerPort;
    ServerObject = std::make_unique<TQuillServer>(settings);
    ServerObject->Start();
    ServerPort = ServerObject->Port();
}

void TServerFixture::Stop()
{
    ServerObject.reset();
}

void TServerFixture::CreateAccountSet(const QString& dbName, const QString& caption)
{
    TStorage storage(DataDir());
    storage.Initialise();
    {
        // The inner block closes this connection before AddOperator opens the file again.
        std::unique_ptr<TDatabase> file = TDatabase::Open(storage.AccountSetPath(dbName), true);
        PrepareAccountSetConnection(file->Handle());
    }
    std::unique_ptr<TDatabase> master = storage.OpenMaster();
    master->Query("INSERT INTO QuillDataBaseCW (DBCaption, DBName) VALUES (?, ?)",
                  {caption, dbName});
    AddOperator(dbName, kAdminId, "系统管理员", kAdminPassword, false,
                QString(500, QChar('1')));
}

// The leading :: in the call below picks the free function; without it the member of the same name
// would hide it.
void TServerFixture::CreateStandardAccountSet(const QString& dbName, const QString& caption)
{
    TStorage storage(DataDir());
    storage.Initialise();
    std::unique_ptr<TDatabase> master = storage.OpenMaster();
    NewAccountSetOptions options;
    options.dbName = dbName;
    options.caption = caption;
    options.companyName = caption;
    options.adminPassword = kAdminPassword;
    ::CreateAccountSet(master->Handle(), DataDir(), options);
}

// The operator's row goes into the account set, but the password hash goes into the separate
// password store of the data folder. Both are needed before the operator can log in. The id also
// serves as CodeName and the name as LongName.
void TServerFixture::AddOperator(const QString& dbName, const QString& personId,
                                 const QString& name, const QString& password, bool manager,
                                 const QString& rights)
{
    OpenAccountSet(dbName)->Query(
        "INSERT INTO AAAAAHA (PersonID, ShortName, CodeName, LongName, IsManager, [Limit])"
        " VALUES (?, ?, ?, ?, ?, ?)",
        {personId, name, personId, name, manager ? 1 : 0, rights});
    PasswordStore::SetHash(*PasswordStore::Open(DataDir()), dbName, personId, LowCostHash(password));
}

void TServerFixture::WriteSetValue(const QString& name, const QString& value, const QString& dbName) const
{
    WriteSystemValue(OpenAccountSet(dbName)->Handle(), name, value);
}

void TServerFixture::CreateSampleLines(const QString& table, int rows, const QString& dbName) const
{
    auto set = OpenAccountSet(dbName);
    set->Exec(QString("CREATE TABLE %1 (ID INTEGER, Code varchar(20), Name varchar(60), "
                      "Debit REAL, Credit REAL, Qty REAL, Period INTEGER, Date varchar(10), "
                      "Memo varchar(100), Flag INTEGER)")
                  .arg(table));
    TUnitOfWork transaction(set->Handle(), "fill the sample table");
    // Concatenated, not QString::arg: the printf format's "%010d" would read as a placeholder.
    set->Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
              QString::number(rows) + ") INSERT INTO " + table +
              " SELECT i, printf('%010d', i), '银行存款—工商银行' || i, i * 1.25, i * 0.5, i % 17,"
              " i % 12 + 1, '2024-03-15', '摘要' || i, i % 2 FROM n");
    // Built after the fill, so the insert does not have to maintain it.
    set->Exec(QString("CREATE INDEX %1ByID ON %1 (ID)").arg(table));
    transaction.Commit();
}

std::unique_ptr<TDatabase> TServerFixture::OpenAccountSet(const QString& dbName) const
{
    TStorage storage(DataDir());
    std::unique_ptr<TDatabase> set = TDatabase::Open(storage.AccountSetPath(dbName), false);
    PrepareAccountSetConnection(set->Handle());
    return set;
}

// Call it after Start, which supplies the port. While the server is stopped the last port is still
// used, but the TLS settings are left out, since they are read from the running server.
std::unique_ptr<TSocketConnection> TServerFixture::NewConnection() const
{
    auto connection = std::make_unique<TSocketConnection>();
    connection->Address = "127.0.0.1";
    connection->Port = ServerPort;
    if (ServerObject && ServerObject->UsesTls()) {
        connection->Encryption = TSocketConnection::TlsAlways;
        connection->TrustedFingerprint = ServerObject->CertificateFingerprint();
    }
    return connection;
}

std::unique_ptr<TSocketConnection> TServerFixture::Connect() const
{
    std::unique_ptr<TSocketConnection> connection = NewConnection();
    connection->Open();
    return connection;
}

// The steps depend on their order over one connection. Call writes its reply back into the
// argument list, so open[1] holds the result of opening the set; a nonzero value is returned at
// once and the operator is not tried. A nonzero result can therefore come from either step.
int TServerFixture::Login(TSocketConnection& connection, const QString& dbName,
                          const QString& operatorId, const QString& password) const
{
    AppServer& server = *connection.GetAppServer();
    QVariantList system{"CW", 0};
    server.Call(1206, system);
    QVariantList master{"Master", 0, "CW9.31"};
    server.Call(1207, master);
    QVariantList open{dbName, 0, "CW9.31"};
    server.Call(1207, open);
    if (open[1].toInt() != 0)
        return open[1].toInt();
    return ReturnValue(CallProcedure(server, "AAAABDT",
                                     {{"@szOperatorID", operatorId}, {"@szPassword", password}}));
}

std::unique_ptr<TSocketConnection> TServerFixture::LoggedInClient() const
{
    std::unique_ptr<TSocketConnection> connection = Connect();
    if (Login(*connection) != 0)
        throw std::runtime_error("the fixture's administrator cannot log in");
    return connection;
}

// The list fetched first supplies the parameters, and values only fills in those it names.
// AS_Execute replaces wire with the parameters after execution, which is where the result is read
// from.
TParams CallProcedure(AppServer& server, const QString& code,
                      const QList<QPair<QString, QVariant>>& values)
{
    QVariant owner = QVariantList{"TQueryDataSet", code};
    TParams params;
    params.FromVariant(server.AS_GetParams("DataSetProvider", owner));
    for (const auto& [name, value] : values)
        params.ParamByName(name)->SetValue(value);
    QVariant wire = params.ToVariant();
    // Set afresh, so that the second call does not depend on what the first left in owner.
    owner = QVariantList{"TQueryDataSet", code};
    server.AS_Execute("DataSetProvider", QString(), wire, owner);
    TParams result;
    result.FromVariant(wire);
    return result;
}

// Takes the first parameter as the return value. An empty list gives -1, which keeps it apart from
// the 0 of a successful login.
int ReturnValue(const TParams& params)
{
    return params.Count() > 0 ? params.Items(0)->Value().toInt() : -1;
}

void ServerTest::SetUp()
{
    Fixture.Start();
    Fixture.CreateAccountSet();
}

void WireTest::SetUp()
{
    // Must precede Start, which copies the settings into the new server.
    Fixture.Settings().Tls = GetParam() == TWire::Tls;
    Fixture.Start();
    Fixture.CreateAccountSet();
}

// GoogleTest builds test names from this, and they may hold only letters, digits and underscores,
// so the "plain TCP" of PrintTo would not do.
std::string WireName(const ::testing::TestParamInfo<TWire>& info)
{
    return info.param == TWire::Tls ? "Tls" : "Plain";
}

QString ServerProgramPath()
{
    return QCoreApplication::applicationDirPath() + "/" + kLocalServerProgram;
}

// The probe closes when the function returns, which releases the port for the caller to bind. If
// listening fails, the result is 0.
quint16 FreeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}
