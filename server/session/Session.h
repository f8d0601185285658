#pragma once
// One client's session on the server: the database it works in, the logged-in operator, the
// last result prepared for each provider and the last procedure's result. A session lives in the
// thread of its connection; Handle() answers one request and never throws.

#include "platform/DataPacket.h"
#include "platform/Frame.h"
#include "platform/PacketWire.h"
#include "platform/Params.h"
#include "server/ledger/Ledger.h"
#include "server/session/OperatorRightsWatch.h"
#include "server/session/ServerContext.h"
#include "server/session/SessionTokens.h"
#include "server/storage/Storage.h"

#include <QHash>
#include <QString>
#include <functional>
#include <future>
#include <memory>
#include <optional>

// A provider's last result: its rows as a packet, or already in the RepeatsAbove wire form (a
// long list read straight into it), which a request in that form gets as it is.
struct TPreparedResult {
    TDataPacket Rows;        // empty when the rows came encoded
    TEncodedPacket Encoded;  // no bytes when the rows came as a packet
    TParams Params;          // what AS_GetParams delivers after the preparing call (often none)
    // Cuts the encoded rows into packets asked for in their own form; made for the first of them.
    std::shared_ptr<TPacketCutter> Cutter;

    qsizetype RowCount() const;
    // The rows as a packet; encoded rows are decoded, which only plain requests need.
    TDataPacket Packet() const;
    QByteArray Encode(TPacketForm form) const;
};

class TLedger;
class TPayroll;
class TReportRows;
struct TBankReconciliationRun;

class TSession {
public:
    explicit TSession(TServerContext& context);
    ~TSession();

    struct TAnswer {
        Frame::TReply Reply;
        bool CloseSession = false;  // the request was not acceptable: close after replying
    };
    TAnswer Handle(const Frame::TRequest& request);

    // Group commit, driven by the connection. While more requests of a run already wait, the
    // next request's commits on the account set may skip their own sync; the connection then
    // holds its answer until SyncDeferredCommits (or the sync aside) has made them durable. Every
    // request is still its own unit of work.
    void DeferCommitSync(bool defer) { DeferNextSync = defer; }
    // True when a commit whose sync was deferred is not durable yet, and no sync aside covers it.
    bool HasUnsyncedCommits() const { return UnsyncedCommits; }
    // Makes those commits durable; false when the system refused (their answers must not go).
    bool SyncDeferredCommits();
    // The same on another thread (TDatabase::SyncLogAside), so that the connection handles the
    // next requests of the run while it runs; the future says whether it worked. The commits of
    // the requests handled meanwhile are deferred anew.
    std::future<bool> SyncDeferredCommitsAside();
    // The account set's checkpoints wait for this (TDatabase::DeferCheckpoints): the connection
    // calls it once every answer is out and no request waits.
    void RunDueCheckpoints();

    TServerContext& Context;

    // The client's address, for the log and the failed-login delay.
    QString Peer;
    // Asked during long statements: true once nobody waits for this session's answer.
    std::function<bool()> Abandoned;
    bool CallAbandoned() const { return Abandoned && Abandoned(); }

    // The master database connection of this session (opened on first use).
    TDatabase& Master();
    // The open account set, or null (no database opened yet, or "Master").
    TDatabase* AccountSet() const { return Set.get(); }
    // The server's password store (opened on first use; never reached by client SQL).
    TDatabase& Passwords();
    // The connection later SQL text runs on: the account set, else the master database.
    TDatabase& CurrentDatabase();
    // "" before 1207, "Master", or the listed DBName of the open account set.
    const QString& DatabaseName() const { return DbName; }

    // The ledger of the open account set, acting for the logged-in operator; raises EMethodError
    // before an operator has logged in.
    TLedger& Ledger();
    // The payroll of the open account set for the same operator; it keeps the wage amounts this
    // session staged until their month is saved.
    TPayroll& Payroll();
    // The report rows of the open account set; it holds the rows this session sent for a save
    // until they are committed.
    TReportRows& ReportRows();
    // The pending marks of this connection's bank reconciliation run, dropped with the ledger.
    TBankReconciliationRun& BankReconciliationRun();

    // Opens "Master" or a listed account set; false when there is no such set. An account set
    // another session holds for itself raises EStorageError.
    bool OpenDatabase(const QString& name);
    // True while the open set's schema is older than this server's: it answers only the login
    // and start-up calls and the upgrade until SetUpgraded() follows an upgrade.
    bool SetOutdated() const;
    void SetUpgraded();
    // The client version sent with 1207.
    QString ClientVersion;
    // Why the session's last client SQL text failed; empty after one that ran.
    QString ClientSqlError;

    // The logged-in operator ("" before login); LoggedIn only while the account set the
    // operator logged in to is the open one.
    const QString& OperatorID() const { return Operator; }
    bool LoggedIn() const;
    // Logs the operator in to the open account set and gives the transport a new token.
    void Login(const QString& operatorId);
    void Logout();
    // True when the session is logged in and id names its operator.
    bool IsOperator(const QString& operatorId) const;
    // Raises EMethodError unless id names the session's operator.
    void RequireOperator(const QString& operatorId) const;
    // The logged-in operator's rights as the account set stores them, read again whenever the
    // account set has changed since the last reading (no rights before login). Every right the
    // server checks for this session, in its engines and in the triggers client text meets, is
    // decided here; ids sent as arguments never decide one.
    const TLedgerOperator& OperatorRights();
    // Whether the operator has one of the modules a catalogue row asks for these arguments (true
    // when it asks none before its handler runs).
    bool MayCall(const TCallRight& right, const QVariantList& args);

    // The last result of a provider (empty when nothing was prepared for it).
    void Prepare(const QString& provider, TDataPacket rows, TParams params = TParams());
    void Prepare(const QString& provider, TEncodedPacket rows, TParams params = TParams());
    const TPreparedResult& Prepared(const QString& provider) const;
    // Frees the results the current request replaced; the connection calls it once the reply
    // has gone, since freeing a large result takes longer than the call that replaced it.
    void ReleaseReplacedResults();

    // "DataSetProvider": the result of the procedure this session executed last, and where the
    // procedure hands its rows out as they are asked for, the rows still to come.
    TPreparedResult LastProcedureRows;
    std::function<QList<QVector<QVariant>>(qsizetype count)> LastProcedureMoreRows;
    // LastProcedureRows with every row still to come.
    const TPreparedResult& AllProcedureRows();
    // The readers of the set's snapshots, kept between the lists read a packet at a time.
    const std::shared_ptr<TSnapshotReaders>& SnapshotReaders() const { return Readers; }

    // Runs a procedure of the registry with these parameters (missing ones take their
    // defaults); the call's parameters and rows come back in `call`.
    std::unique_ptr<TProcedureCall> RunProcedure(const QString& code, const TParams& sent);
    // The same with positional arguments, as "EXEC code a, b, ..." sends them.
    std::unique_ptr<TProcedureCall> RunProcedure(const QString& code, const QVariantList& args);

private:
    Frame::TReply HandleHello(const Frame::TRequest& request, bool& close);
    Frame::TReply HandleMethod(const Frame::TRequest& request);
    Frame::TReply HandleProvider(const Frame::TRequest& request);
    void Keep(const QString& provider, TPreparedResult result);
    QByteArray NextPacket(const QString& provider, int records, int options, int& sent);
    QByteArray CutPacket(TPreparedResult& prepared, qsizetype& position, int records, int& sent);
    const TProcedureDef& ProcedureFor(const QString& code) const;
    void KeepTokenAlive();
    // Stores the ledger's loaded voucher versions with the token when they changed.
    void KeepLoadedVersions();
    bool OperatorExists(const QString& operatorId) const;
    void RenewOperatorRights();
    TDatabase& TokenStore();
    void CloseSet();
    // The commit sync of the account set for the request about to run.
    void ChooseCommitSync();
    QString OutdatedRefusal() const;
    int SetSchema = 0;  // schema version of the open set

    bool Greeted = false;
    // How the previous request ended, for a request sent OnlyAfterSuccess.
    bool PreviousFailed = false;
    int StatusArgOfCall = -1;  // of the method the current request called
    bool DeferNextSync = false;
    bool UnsyncedCommits = false;
    bool LostSync = false;  // a set closed whose deferred commits could not be synced
    std::unique_ptr<TDatabase> MasterDb;
    std::unique_ptr<TDatabase> Tokens;
    std::unique_ptr<TDatabase> PasswordDb;
    std::unique_ptr<TDatabase> Set;
    std::shared_ptr<TSnapshotReaders> Readers = std::make_shared<TSnapshotReaders>();  // of Set
    std::unique_ptr<TLedger> LedgerOfSet;  // destroyed before the set it works on
    std::unique_ptr<TPayroll> PayrollOfSet; // destroyed before the ledger it works through
    std::unique_ptr<TReportRows> ReportRowsOfSet;  // likewise
    std::unique_ptr<TBankReconciliationRun> ReconciliationRun;
    QString DbName;
    QString Operator;
    std::unique_ptr<TOperatorRightsWatch> RightsWatch;  // of Set's connection
    TLedgerOperator Rights;             // of Operator, as RightsWatch read them last
    bool RightsReadThisRequest = false; // the data version was looked at for this request
    QString LoginDb;       // the account set the operator logged in to
    QString Token;         // the current login's token
    QString IssuedToken;   // a token to hand out with the current reply
    qint64 LastTouch = 0;  // when the token's last use was last recorded
    std::optional<TTokenLogin> PendingRestore;
    QHash<qint64, qint64> KeptVersions;  // what the session store holds for the token
    QHash<QString, TPreparedResult> Results;
    QHash<QString, qsizetype> PacketPositions;  // the first row of each provider's next packet
    QList<TPreparedResult> Replaced;  // results waiting for ReleaseReplacedResults
    std::future<void> Freeing;        // long ones are freed on a thread of their own
};
