// What operators and rights cost, each on loopback against the in-process server:
//  - the server's rights check beside the round trip of a changing call (5117 by a clerk with the
//    payroll right, 5061 by any operator), the check timed alone on the same account set;
//  - a 10,000-row client-SQL insert into a table guarded by its right's triggers, against the
//    same insert into a set without them;
//  - the operator window with 200 operators, to the painted grid;
//  - the group choice with 100 groups and 1,000 exclusive pairs, opened and painted;
//  - the change of operator from "确  定" to the refreshed main window, with the stored Argon2id
//    hash the server writes for a new set.
#include "SetupBench.h"
#include "support/ModalResponder.h"

#include "app/Services.h"
#include "controls/StringExGrid.h"
#include "maintenance/GroupCheckForm.h"
#include "maintenance/frmAccSysCheck.h"
#include "maintenance/frmSetUserLimit.h"
#include "platform/SocketConnection.h"
#include "platform/calls/CallMethod.h"
#include "platform/calls/PayrollCalls.h"
#include "platform/calls/ShellCalls.h"
#include "server/ledger/Ledger.h"
#include "server/session/OperatorRightsWatch.h"
#include "server/storage/Database.h"
#include "shell/DataModule1.h"
#include "shell/MainWindow.h"
#include "shell/ShellServerCalls.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <sqlite3.h>

namespace {

constexpr int kOperators = 200;
constexpr int kGroups = 100;
constexpr int kPairs = 1000;
const QString kClerk = QStringLiteral("00200");
const QString kClerkPassword = QStringLiteral("clerk");
const QString kUnguardedSet = QStringLiteral("NOGUARD");

QString PayrollRights()
{
    QString rights(500, QLatin1Char('0'));
    rights[172 - 1] = QLatin1Char('1');
    return rights;
}

// 200 operators, each an employee; 100 groups and 1,000 pairs of them.
void SeedOperatorsAndGroups(TDatabase& db)
{
    for (int i = 1; i <= kOperators; ++i) {
        const QString id = QStringLiteral("8%1").arg(i, 4, 10, QLatin1Char('0'));
        db.Query("INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, NodeSum, NodeIndex, IndexID,"
                 " Emolument, Incumbency, deleted) VALUES (?, '00000', ?, ?, 0, 1, ?, 3000, 1, 0)",
                 {id, QStringLiteral("Y%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("操作员%1").arg(i),
                  200000 + i});
        db.Query("INSERT INTO AAAAAHA (PersonID, ShortName, CodeName, LongName, IsManager, [Limit])"
                 " VALUES (?, ?, ?, ?, 0, '')",
                 {id, QStringLiteral("操作员%1").arg(i), id, QStringLiteral("操作员%1").arg(i)});
    }
    QList<qint64> groups;
    for (int g = 1; g <= kGroups; ++g) {
        db.Query("INSERT INTO AAAAAGX (GroupName, SysId, [Limit], Memo) VALUES (?, 0, ?, ?)",
                 {QStringLiteral("用户组%1").arg(g), QString(500, g % 2 ? QLatin1Char('1') : QLatin1Char('0')),
                  QStringLiteral("第%1组").arg(g)});
        groups.append(sqlite3_last_insert_rowid(db.Handle()));
    }
    int pairs = 0;
    for (int a = 0; a < kGroups && pairs < kPairs; ++a)
        for (int b = a + 1; b < kGroups && pairs < kPairs; b += 3, ++pairs)
            db.Query("INSERT INTO AAAAAGY (GroupA, GroupB) VALUES (?, ?)", {groups[a], groups[b]});
}

TSetupBench& Bench()
{
    static TSetupBench bench(SeedOperatorsAndGroups);
    static const bool clerk = [] {
        bench.Fixture.AddOperator(TServerFixture::kDbName, kClerk, "王会计", kClerkPassword, false, PayrollRights());
        return true;
    }();
    (void)clerk;
    return bench;
}

std::unique_ptr<TSocketConnection> ClerkOn(const QString& dbName)
{
    std::unique_ptr<TSocketConnection> connection = Bench().Fixture.Connect();
    if (Bench().Fixture.Login(*connection, dbName, kClerk, kClerkPassword) != 0)
        throw std::runtime_error("the clerk cannot log in");
    return connection;
}

void SetShare(benchmark::State& state, qint64 callNs, qint64 checkNs)
{
    const double n = double(state.iterations());
    state.counters["call_us"] = callNs / n / 1000.0;
    state.counters["check_us"] = checkNs / n / 1000.0;
    // What the check adds to the call without it.
    state.counters["share"] = double(checkNs) / double(callNs - checkNs);
}

// The check as the session makes it before a request that follows its own write: the session's
// watch of its connection finds no commit of an operator list by the server's sessions and no
// write of it on its own connection since its last reading, then the modules the call asks are
// looked up (5117's engine asks the right of what it saves, 172 for a wage amount; 5061 asks
// none). The server's connection is not this one, so before the timing this connection makes a
// write of its own that leaves the operator list alone, undone so that nothing is kept of it.
bool CheckAfterOwnWrite(TDatabase& set, TOperatorRightsWatch& watch, const TModuleSet& asked, QElapsedTimer& timer,
                        qint64& checkNs)
{
    bool renewed = false;
    watch.Rights(kClerk, renewed);
    set.Exec("BEGIN");
    set.Exec("INSERT INTO AAAAAHJ (SysName, SysValue, Comment) VALUES ('BenchOwnWrite', '1', '')");
    set.Exec("ROLLBACK");
    timer.start();
    const TLedgerOperator& rights = watch.Rights(kClerk, renewed);
    bool granted = true;
    for (const int module : asked)
        if (module >= 0 && !rights.HasRight(module))
            granted = false;
    checkNs += timer.nsecsElapsed();
    if (renewed)
        throw std::runtime_error("the watch read the operator again after a write that left him alone");
    return granted;
}

void BM_RightsCheckBesideAWageAmount(benchmark::State& state)
{
    Bench();
    const std::unique_ptr<TSocketConnection> clerk = ClerkOn(TServerFixture::kDbName);
    AppServer& server = *clerk->GetAppServer();
    const std::unique_ptr<TDatabase> set = Bench().Fixture.OpenAccountSet();
    const QString date = set->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString();
    QElapsedTimer timer;
    TOperatorRightsWatch watch(*set);
    qint64 callNs = 0, checkNs = 0;
    int employee = 0;
    for (auto _ : state) {
        QVariantList args = {200001 + employee++ % kOperators, PayrollCalls::kBaseWageItem, date, 3000.0, 0};
        timer.start();
        CallMethod(server, PayrollCalls::SaveWageAmount, args);
        callNs += timer.nsecsElapsed();
        if (args[4].toInt() < 0)
            throw std::runtime_error("5117 was refused");
        benchmark::DoNotOptimize(CheckAfterOwnWrite(*set, watch, {172, -1, -1, -1}, timer, checkNs));
    }
    SetShare(state, callNs, checkNs);
}
BENCHMARK(BM_RightsCheckBesideAWageAmount)->MinTime(2.0);

void BM_RightsCheckBesideASystemValue(benchmark::State& state)
{
    Bench();
    const std::unique_ptr<TSocketConnection> clerk = ClerkOn(TServerFixture::kDbName);
    AppServer& server = *clerk->GetAppServer();
    const std::unique_ptr<TDatabase> set = Bench().Fixture.OpenAccountSet();
    QElapsedTimer timer;
    TOperatorRightsWatch watch(*set);
    qint64 callNs = 0, checkNs = 0;
    int value = 0;
    for (auto _ : state) {
        QVariantList args = {QStringLiteral("BenchWindowWidth"), QString::number(value++ % 1000), QString(), -1};
        timer.start();
        CallMethod(server, ShellCalls::SetSysValue, args);
        callNs += timer.nsecsElapsed();
        if (args[3].toInt() < 0)
            throw std::runtime_error("5061 was refused");
        benchmark::DoNotOptimize(
            CheckAfterOwnWrite(*set, watch, ShellCalls::SetSysValue.Right.Asked(args), timer, checkNs));
    }
    SetShare(state, callNs, checkNs);
}
BENCHMARK(BM_RightsCheckBesideASystemValue)->MinTime(2.0);

double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

QString TenThousandTaxBrackets()
{
    return QStringLiteral("INSERT INTO AAAAAIO (Min, Max, Rate, Tax) SELECT i * 100, i * 100 + 100, 0.1, 0 FROM"
                          " (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000)"
                          " SELECT i FROM n)");
}

// The income-tax brackets, which the wage windows write with client SQL under right 172 or 482.
void BM_GuardedClientInsertOf10000Rows(benchmark::State& state)
{
    Bench();
    static const bool unguarded = [] {
        Bench().Fixture.CreateStandardAccountSet(kUnguardedSet, "无权限触发器");
        Bench().Fixture.AddOperator(kUnguardedSet, kClerk, "王会计", kClerkPassword, false, PayrollRights());
        Bench().Fixture.OpenAccountSet(kUnguardedSet)->Exec("DROP TRIGGER AAAAAIO_right_insert");
        return true;
    }();
    (void)unguarded;
    const std::unique_ptr<TSocketConnection> guardedClerk = ClerkOn(TServerFixture::kDbName);
    const std::unique_ptr<TSocketConnection> plainClerk = ClerkOn(kUnguardedSet);
    const std::unique_ptr<TDatabase> guardedSet = Bench().Fixture.OpenAccountSet();
    const std::unique_ptr<TDatabase> plainSet = Bench().Fixture.OpenAccountSet(kUnguardedSet);
    const QString insert = TenThousandTaxBrackets();
    QElapsedTimer timer;
    qint64 guardedNs = 0, plainNs = 0;
    // The server's CPU time as well, the least of each: the durable commit's wait on the disk,
    // alike for both sets, swings the wall time by more than the triggers cost.
    double guardedCpuMs = 1e9, plainCpuMs = 1e9;
    for (auto _ : state) {
        guardedSet->Exec("DELETE FROM AAAAAIO");
        plainSet->Exec("DELETE FROM AAAAAIO");
        // Each goes first every other time, so that neither gains from the other's warm caches.
        const bool guardedFirst = state.iterations() % 2 == 0;
        for (const bool guarded : {guardedFirst, !guardedFirst}) {
            const double cpu = ProcessCpuMs();
            timer.start();
            const int status = ShellServer::OpenSQLText(*(guarded ? guardedClerk : plainClerk)->GetAppServer(), insert);
            (guarded ? guardedNs : plainNs) += timer.nsecsElapsed();
            double& least = guarded ? guardedCpuMs : plainCpuMs;
            least = std::min(least, ProcessCpuMs() - cpu);
            if (status < 0)
                throw std::runtime_error("the insert was refused");
        }
    }
    const double n = double(state.iterations());
    state.counters["guarded_ms"] = guardedNs / n / 1e6;
    state.counters["plain_ms"] = plainNs / n / 1e6;
    state.counters["ratio"] = double(guardedNs) / double(plainNs);
    state.counters["guarded_cpu_ms"] = guardedCpuMs;
    state.counters["plain_cpu_ms"] = plainCpuMs;
    state.counters["cpu_ratio"] = guardedCpuMs / plainCpuMs;
    state.counters["rows"] = guardedSet->Scalar("SELECT COUNT(*) FROM AAAAAIO").toInt();
}
BENCHMARK(BM_GuardedClientInsertOf10000Rows)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_OperatorWindowWith200Operators(benchmark::State& state)
{
    Bench();
    int rows = 0;
    for (auto _ : state) {
        ShowSetUserLimit(1);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TfrmSetUserLimit*>(top)) {
                window->MainGrid->repaint();
                state.PauseTiming();
                rows = window->MainGrid->RowCount();
                window->close();
                state.ResumeTiming();
            }
        state.PauseTiming();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OperatorWindowWith200Operators)->Unit(benchmark::kMillisecond);

void BM_GroupChoiceWith100GroupsAnd1000Pairs(benchmark::State& state)
{
    Bench();
    int pairs = 0;
    for (auto _ : state) {
        TGroupCheckForm dialog;
        dialog.Prepare(QStringLiteral("80001"), QStringLiteral("操作员1"), QString());
        if (!dialog.LoadAllGroups())
            throw std::runtime_error("no groups");
        dialog.LoadExclusionPairs();
        dialog.LoadUserGroups();
        dialog.show();
        dialog.repaint();
        pairs = int(dialog.GridPool1.size());
    }
    state.counters["pairs"] = pairs;
}
BENCHMARK(BM_GroupChoiceWith100GroupsAnd1000Pairs)->Unit(benchmark::kMillisecond);

// The administrator takes over again: his hash is the one the server stored for the new set.
void BM_ChangeOfOperatorWithStoredHash(benchmark::State& state)
{
    Bench();
    BindServices();
    TfrmMainWindow main;
    QElapsedTimer timer;
    for (auto _ : state) {
        ScopedResponder modal;
        modal.OnDialogOf<TfrmAccSysCheck>([&timer](TfrmAccSysCheck& dialog) {
            dialog.cbUserName->setCurrentIndex(dialog.cbUserName->findText(QStringLiteral("系统管理员")));
            dialog.edtPassword->setText(TServerFixture::kAdminPassword);
            timer.start();
            dialog.btnOk->click();
        });
        main.ChangeOperator();
        QApplication::sendPostedEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (GetCurrentUserID() != TServerFixture::kAdminId)
            throw std::runtime_error("the administrator did not take over");
    }
}
BENCHMARK(BM_ChangeOfOperatorWithStoredHash)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
