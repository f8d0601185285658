#pragma once
// The application server inside the test process: a fresh temporary data folder, a free loopback
// port, a small account set made by the test, and clients that talk to it over the real
// transport. The server can be stopped and started again on the same port and folder.

#include "platform/SocketConnection.h"
#include "server/storage/Database.h"
#include "server/transport/QuillServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class TServerFixture {
public:
    // The account set and operator most tests use.
    static inline const QString kDbName = QStringLiteral("TESTSET");
    static inline const QString kAdminId = QStringLiteral("00000");
    static inline const QString kAdminPassword = QStringLiteral("admin");

    TServerFixture();
    ~TServerFixture();

    // Settings of the next Start (the data folder and port are the fixture's).
    TServerSettings& Settings() { return ServerSettings; }

    void Start();  // on the port of the previous start, if there was one
    void Stop();
    void Restart() { Stop(); Start(); }

    TQuillServer& Server() { return *ServerObject; }
    quint16 Port() const { return ServerPort; }
    QString DataDir() const { return Folder.path(); }

    // An account set with the full table schema and the administrator "00000"; nothing else
    // (quick: the password hash uses libsodium's lowest limits).
    void CreateAccountSet(const QString& dbName = kDbName, const QString& caption = "测试账套");
    // A complete new account set as the server creates one (system values, periods, voucher
    // types, switches, the small-enterprise chart), administrator password kAdminPassword.
    void CreateStandardAccountSet(const QString& dbName = kDbName,
                                  const QString& caption = "测试账套");
    void AddOperator(const QString& dbName, const QString& personId, const QString& name,
                     const QString& password, bool manager = false, const QString& rights = "");
    // Direct access to an account set's file (seeding rows, checking what a call wrote).
    std::unique_ptr<TDatabase> OpenAccountSet(const QString& dbName = kDbName) const;
    // A system value written into the set's file as the server's engines write it: the values the
    // ledger keeps (the opening flag) are not the client's to write.
    void WriteSetValue(const QString& name, const QString& value, const QString& dbName = kDbName) const;
    // A table of `rows` generated ledger-like lines of ten columns (ID, Code, Name, Debit,
    // Credit, Qty, Period, Date, Memo, Flag) with Chinese texts, indexed by ID, in the set.
    void CreateSampleLines(const QString& table, int rows, const QString& dbName = kDbName) const;

    // A connection to the server, opened; over TLS trusting the server's certificate when the
    // server speaks TLS.
    std::unique_ptr<TSocketConnection> Connect() const;
    // The same settings, not opened.
    std::unique_ptr<TSocketConnection> NewConnection() const;
    // The login path: 1206, 1207 "Master", 1207 dbName, AAAABDT. Returns AAAABDT's return value.
    int Login(TSocketConnection& connection, const QString& dbName = kDbName,
              const QString& operatorId = kAdminId, const QString& password = kAdminPassword) const;
    // A connected client logged in as the administrator to kDbName.
    std::unique_ptr<TSocketConnection> LoggedInClient() const;

private:
    QTemporaryDir Folder;
    TServerSettings ServerSettings;
    std::unique_ptr<TQuillServer> ServerObject;
    quint16 ServerPort = 0;
};

// Calls a stored procedure through "DataSetProvider" as a TQueryDataSet does: fetch the
// parameters, set the given ones by name, execute. Returns the parameter list after execution.
TParams CallProcedure(AppServer& server, const QString& code,
                      const QList<QPair<QString, QVariant>>& values);
int ReturnValue(const TParams& params);

// The QuillServerCW program beside the test program, and a loopback port free at the moment.
QString ServerProgramPath();
quint16 FreeLoopbackPort();

// A gtest fixture with a started server and the test account set.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    TServerFixture Fixture;
};

// The same run once over plain loopback TCP and once over TLS: instantiate a suite of it with
// INSTANTIATE_WIRE_TESTS(Suite).
enum class TWire { Plain, Tls };
class WireTest : public ::testing::TestWithParam<TWire> {
protected:
    void SetUp() override;
    TServerFixture Fixture;
};
std::string WireName(const ::testing::TestParamInfo<TWire>& info);
inline void PrintTo(TWire wire, std::ostream* out) { *out << (wire == TWire::Tls ? "TLS" : "plain TCP"); }
#define INSTANTIATE_WIRE_TESTS(suite) \
    INSTANTIATE_TEST_SUITE_P(Wire, suite, ::testing::Values(TWire::Plain, TWire::Tls), WireName)
