// The whole login without the windows, on loopback: connect, version handshake, system check,
// account-set list, opening the account set, the operator list and the password check, each as
// the login wizard sends it. Against a set whose password hash uses libsodium's lowest limits,
// and against a newly created set whose hash uses the limits the server stores; and the first of
// these over TLS, handshake included.
#include "support/ServerFixture.h"

#include "platform/ClientDataSet.h"
#include "platform/SocketConnection.h"
#include "shell/QueryDataSet.h"

#include <benchmark/benchmark.h>
#include <QDateTime>

namespace {

TServerFixture& SharedServer()
{
    static TServerFixture* fixture = [] {
        auto* f = new TServerFixture;
        f->Start();
        f->CreateAccountSet();
        f->CreateStandardAccountSet("STD", "标准账套");
        return f;
    }();
    return *fixture;
}

TServerFixture& TlsServer()
{
    static TServerFixture* fixture = [] {
        auto* f = new TServerFixture;
        f->Settings().Tls = true;
        f->Start();
        f->CreateAccountSet();
        return f;
    }();
    return *fixture;
}

void Login(const QString& dbName, const TServerFixture& at = SharedServer())
{
    const std::unique_ptr<TSocketConnection> opened = at.Connect();
    TSocketConnection& connection = *opened;
    AppServer* server = connection.GetAppServer();
    QVariantList version{"CW", "9.31", QDateTime::currentDateTime(), 0};
    if (server->Call(1224, version).toInt() == 1)
        throw std::runtime_error("version refused");
    QVariantList system{"CW", 0};
    server->Call(1206, system);
    QVariantList master{"Master", 0, "CW9.31"};
    server->Call(1207, master);
    QVariantList list{"QuillDataBaseCW Where isNull(SetHide,0) <> 1 And (isNull(VirtualDir,'') = '' Or "
                      "isNull(VirtualDir,'')='') Order By [ID]",
                      0};
    server->Call(1108, list);
    TClientDataSet rows;
    rows.SetProviderName("QueryProvider");
    rows.SetRemoteServer(&connection);
    rows.LoadFromDataRequest();
    QVariantList open{dbName, 0, "CW9.31"};
    server->Call(1207, open);
    QVariantList users{0};
    server->Call(5043, users);
    rows.Close();
    rows.LoadFromDataRequest();
    TQueryDataSet password;
    password.SetRemoteServer(&connection);
    password.SetProviderName(TQueryDataSet::kProviderName);
    password.SetProcedureName("AAAABDT");
    password.FetchParams();
    password.Params().ParamByName("@szOperatorID")->SetAsString(TServerFixture::kAdminId);
    password.Params().ParamByName("@szPassword")->SetAsString(TServerFixture::kAdminPassword);
    password.Execute();
    if (password.Params().Items(0)->AsInteger() != 0 || rows.RecordCount() < 1)
        throw std::runtime_error("login failed");
}

void BM_LoginLowCostHash(benchmark::State& state)
{
    SharedServer();
    for (auto _ : state)
        Login(TServerFixture::kDbName);
}
BENCHMARK(BM_LoginLowCostHash)->Unit(benchmark::kMillisecond);

void BM_LoginStoredHash(benchmark::State& state)
{
    SharedServer();
    for (auto _ : state)
        Login("STD");
}
BENCHMARK(BM_LoginStoredHash)->Unit(benchmark::kMillisecond);

void BM_TlsHandshakeAndLoginLowCostHash(benchmark::State& state)
{
    TlsServer();
    for (auto _ : state)
        Login(TServerFixture::kDbName, TlsServer());
}
BENCHMARK(BM_TlsHandshakeAndLoginLowCostHash)->Unit(benchmark::kMillisecond);

}  // namespace
