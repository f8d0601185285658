/*
 * Keeps the state of one client connection and answers its requests one by one. Handle chooses how
 * commits are synced, renews the operator's rights, passes the request to HandleHello,
 * HandleMethod or HandleProvider, and then records what the next request and the sync before the
 * answer need to know. A greeting must come first; OpenDatabase and Login then set the account set
 * and operator on which the ledger, payroll and other helpers are built at first use. Rows of
 * providers and procedures stay in the session between requests, so a client can fetch them in
 * packets.
 */
#include "server/session/Session.h"

#include "platform/FieldValue.h"
#include "server/accountset/PasswordStore.h"
#include "server/ledger/CashierReconciliation.h"
#include "server/ledger/Ledger.h"
#include "server/payroll/Payroll.h"
#include "server/schema/Schema.h"
#include "server/statements/ReportRows.h"


#include <QDateTime>
#include <QSet>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSession, "quill.server.session")

using Frame::TProviderOp;
using Frame::TReply;
using Frame::TRequest;
using Frame::TRequestKind;

namespace {

const QString kMasterName = QStringLiteral("Master");
const QString kDataSetProvider = QStringLiteral("DataSetProvider");

// Status a method with a by-reference status answers when it is called before login.
constexpr int kRefusedBeforeLogin = -2;

// These spellings are the keys under which results are kept, so a request's provider name goes
// through CanonicalProvider before it is used as a key.
const QStringList& ProviderNames()
{
    static const QStringList names{"QueryProvider", "QueryProvider2", "SubProvider",
                                   "BasicProvider", "DataSetProvider", "dspExecSQL",
                                   "VchProvider",   "MemoProvider"};
    return names;
}

// The canonical spelling of a provider name, or empty when there is none of that name.
QString CanonicalProvider(const QString& name)
{
    for (const QString& known : ProviderNames())
        if (known.compare(name, Qt::CaseInsensitive) == 0)
            return known;
    return QString();
}

TReply ErrorReply(const QString& text)
{
    TReply reply;
    reply.Ok = false;
    reply.Error = text;
    return reply;
}

bool SameName(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The procedure named by a TQueryDataSet's owner data [class name, ProcedureName].
QString ProcedureOfOwnerData(const QVariant& ownerData)
{
    const QVariantList list = ownerData.toList();
    if (list.size() < 2)
        throw EMethodError(QString("DataSetProvider needs owner data [class name, procedure name]"));
    return list[1].toString().trimmed();
}

// What an account set of an older schema still answers: the login and start-up sequence, so that
// the client learns the version and offers the upgrade, and the upgrade itself.
bool AnswersOutdatedSet(int methodId)
{
    static const QSet<int> answered{1224, 1206, 1207, 1108, 1226, 1078, 5043, 5060, 5061, 1040};
    return answered.contains(methodId);
}

bool AnswersOutdatedSet(const QString& procedure)
{
    static const QStringList answered{"AAAABDT", "AAAABGP", "AAAABET"};
    return answered.contains(procedure.trimmed(), Qt::CaseInsensitive);
}

}  // namespace

QString TSession::OutdatedRefusal() const
{
    return QString("账套%1的数据库版本为%2，本服务端的版本为%3：请先升级该账套")
        .arg(DbName).arg(SetSchema).arg(AccountSetSchemaVersion());
}

TSession::TSession(TServerContext& context) : Context(context) {}

TSession::~TSession()
{
    CloseSet();
    Context.SetUse.ReleaseAll(this);
}

void TSession::CloseSet()
{
    // A closed set's log can no longer be synced: what its deferred commits wrote is synced now.
    if (Set && (UnsyncedCommits || !Set->SyncsEachCommit())) {
        if (!Set->SyncLog()) {
            qCWarning(lcSession) << "cannot make the commits of" << DbName << "durable";
            // Remembered beyond the set, so that the next SyncDeferredCommits still answers false
            // although there is no set left to sync.
            LostSync = true;
        }
        UnsyncedCommits = false;
        try {
            Set->SetSyncEachCommit(true);
        } catch (const std::exception& e) {
            qCWarning(lcSession) << e.what();
        }
    }
    // Dependents go first: payroll and report rows were built on the ledger, and the ledger and
    // the rights watch use the set's connection, so the set itself is released last.
    PayrollOfSet.reset();
    ReportRowsOfSet.reset();
    ReconciliationRun.reset();
    LedgerOfSet.reset();
    RightsWatch.reset();
    if (Set)
        Context.SetUse.Leave(DbName, this);
    Readers->Clear();
    Set.reset();
    SetSchema = 0;
}

bool TSession::SetOutdated() const
{
    // No open set, or one of a newer schema than this server's, does not count as outdated.
    return Set && SetSchema < AccountSetSchemaVersion();
}

void TSession::SetUpgraded()
{
    // SetSchema is a copy taken when the set was opened; without reading it again, calls would
    // still be refused as outdated after an upgrade.
    SetSchema = Set ? StoredSchemaVersion(Set->Handle()) : 0;
}

TLedger& TSession::Ledger()
{
    if (!Set || !LoggedIn())
        throw EMethodError(QString("No operator is logged in to an account set"));
    // A ledger belongs to one operator. When the session's operator is another one, everything
    // built on the old ledger is dropped before it, then a new ledger is made.
    if (!LedgerOfSet || LedgerOfSet->Operator().Id.compare(Operator.trimmed(), Qt::CaseInsensitive) != 0) {
        PayrollOfSet.reset();
        ReportRowsOfSet.reset();
        ReconciliationRun.reset();
        LedgerOfSet.reset();
        LedgerOfSet = std::make_unique<TLedger>(Set->Handle(), Operator);
        // The voucher versions kept under the token are taken over, so a session restored by its
        // token goes on with what it had loaded. KeptVersions then starts equal to the ledger's,
        // and KeepLoadedVersions writes only after a change.
        if (!Token.isEmpty())
            LedgerOfSet->AdoptLoadedVersions(SessionTokens::LoadedVersions(TokenStore(), Token));
        KeptVersions = LedgerOfSet->LoadedVoucherVersions();
    }
    return *LedgerOfSet;
}

TPayroll& TSession::Payroll()
{
    TLedger& ledger = Ledger();  // a new ledger drops the payroll of the one before
    if (!PayrollOfSet)
        PayrollOfSet = std::make_unique<TPayroll>(ledger);
    return *PayrollOfSet;
}

TReportRows& TSession::ReportRows()
{
    TLedger& ledger = Ledger();  // a new ledger drops the rows staged for the one before
    if (!ReportRowsOfSet)
        ReportRowsOfSet = std::make_unique<TReportRows>(ledger);
    return *ReportRowsOfSet;
}

TBankReconciliationRun& TSession::BankReconciliationRun()
{
    Ledger();  // a new ledger drops the run of the one before
    if (!ReconciliationRun)
        ReconciliationRun = std::make_unique<TBankReconciliationRun>();
    return *ReconciliationRun;
}

TDatabase& TSession::Master()
{
    if (!MasterDb)
        MasterDb = Context.Storage.OpenMaster();
    return *MasterDb;
}

TDatabase& TSession::TokenStore()
{
    if (!Tokens) {
        Tokens = Context.Storage.OpenSessionStore();
        SessionTokens::CreateTable(*Tokens);
    }
    return *Tokens;
}

TDatabase& TSession::Passwords()
{
    if (!PasswordDb)
        PasswordDb = PasswordStore::Open(Context.Storage.DataDir());
    return *PasswordDb;
}

TDatabase& TSession::CurrentDatabase()
{
    return Set ? *Set : Master();
}

bool TSession::OpenDatabase(const QString& name)
{
    const QString wanted = name.trimmed();
    if (SameName(wanted, kMasterName)) {
        // The operator and LoginDb stay as they are. LoggedIn answers false while no set is open,
        // and true again once the set of the login is reopened.
        CloseSet();
        DbName = kMasterName;
        Master();
        return true;
    }
    const QString listed = TStorage::FindListedDatabase(Master(), wanted);
    if (listed.isEmpty())
        return false;
    // Opening another set than the one logged in to ends the login; reopening the same set keeps
    // it.
    if (!Operator.isEmpty() && !SameName(listed, LoginDb))
        Logout();
    // From here until Set is assigned the session has no set and no name, so if opening fails,
    // CurrentDatabase falls back to the master database.
    CloseSet();
    DbName.clear();
    std::unique_ptr<TDatabase> opened = Context.Storage.OpenAccountSet(Master(), listed);
    // Entered before Set is assigned: on refusal the newly opened database is closed with its
    // local pointer, and CloseSet, which leaves the use only when Set is filled, has nothing to
    // undo.
    if (!Context.SetUse.Enter(listed, this))
        throw EStorageError(("The account set " + listed + " is reserved by another session").toStdString());
    Set = std::move(opened);
    Set->DeferCheckpoints();
    RightsWatch = std::make_unique<TOperatorRightsWatch>(*Set);
    SetSchema = StoredSchemaVersion(Set->Handle());
    // A linked product's set holds none of our tables, and so no operators, until it is made ours.
    if (SetSchema > 0)
        PasswordStore::AdoptFromAccountSet(Passwords(), listed, *Set);
    DbName = listed;
    // The token from the greeting gets one chance, at the first account set opened. It restores
    // the operator only if the set is the token's, nobody is logged in and the operator is still
    // listed; otherwise the client has to log in.
    if (PendingRestore) {
        if (SameName(PendingRestore->DBName, listed) && Operator.isEmpty() &&
            OperatorExists(PendingRestore->OperatorID)) {
            Operator = PendingRestore->OperatorID;
            LoginDb = listed;
            qCInfo(lcSession) << "session token restored operator" << Operator << "in" << listed;
        }
        PendingRestore.reset();
    }
    return true;
}

bool TSession::OperatorExists(const QString& operatorId) const
{
    return Set && Set->Scalar("SELECT count(*) FROM AAAAAHA WHERE PersonID = ?", {operatorId})
                          .toInt() > 0;
}

const TLedgerOperator& TSession::OperatorRights()
{
    RenewOperatorRights();
    return Rights;
}

// One of the rights asked is enough, and negative entries are passed over. A call that asks for
// kNoModule is open without looking at the operator at all.
bool TSession::MayCall(const TCallRight& right, const QVariantList& args)
{
    const TModuleSet asked = right.Asked(args);
    if (asked == kNoModule)
        return true;
    const TLedgerOperator& rights = OperatorRights();
    for (const int module : asked)
        if (module >= 0 && rights.HasRight(module))
            return true;
    qCInfo(lcSession) << "operator" << rights.Id << "has none of the rights" << asked[0] << asked[1] << asked[2]
                      << asked[3] << "the call asks";
    return false;
}

void TSession::RenewOperatorRights()
{
    if (!LoggedIn()) {
        Rights = TLedgerOperator();
        return;
    }
    bool renewed = false;
    // The first look in a request also notices commits of other connections; later looks notice
    // only this connection's own writes. So another connection's change does not alter the rights
    // in the middle of a request.
    const TLedgerOperator& now = RightsReadThisRequest ? RightsWatch->RightsWithinRequest(Operator, renewed)
                                                       : RightsWatch->Rights(Operator, renewed);
    RightsReadThisRequest = true;
    // Rights is emptied while nobody is logged in, so it must be filled again even when the watch
    // had nothing new to read.
    if (!renewed && !Rights.Id.isEmpty())
        return;
    Rights = now;
    // Ledger() compares only the operator's id, so an existing ledger would go on with the old
    // rights if they were not handed to it here.
    if (LedgerOfSet)
        LedgerOfSet->SetOperator(Rights);
}

bool TSession::LoggedIn() const
{
    // An operator alone is not enough: the set that is open must also be the one the login was
    // made in.
    return !Operator.isEmpty() && Set && SameName(DbName, LoginDb);
}

void TSession::Login(const QString& operatorId)
{
    if (!Set)
        throw EMethodError(QString("No account set is open"));
    // The token of the login before is revoked first, so the session leaves no second valid token
    // behind. The kept results are cleared as well, since they were fetched for the previous
    // operator.
    SessionTokens::Revoke(TokenStore(), Token);
    Results.clear();
    LastProcedureRows = TPreparedResult();
    LastProcedureMoreRows = nullptr;
    Operator = operatorId.trimmed();
    LoginDb = DbName;
    Token = SessionTokens::Issue(TokenStore(), Operator, LoginDb);
    KeptVersions.clear();
    LastTouch = QDateTime::currentSecsSinceEpoch();
    // Handle sends this with the reply and empties it at the start of each request, so the client
    // gets the token once.
    IssuedToken = Token;
}

void TSession::Logout()
{
    PayrollOfSet.reset();
    ReportRowsOfSet.reset();
    ReconciliationRun.reset();
    LedgerOfSet.reset();
    if (!Token.isEmpty())
        SessionTokens::Revoke(TokenStore(), Token);
    Token.clear();
    KeptVersions.clear();
    Operator.clear();
    LoginDb.clear();
    Results.clear();
    LastProcedureRows = TPreparedResult();
    LastProcedureMoreRows = nullptr;
}

bool TSession::IsOperator(const QString& operatorId) const
{
    return LoggedIn() && SameName(operatorId, Operator);
}

void TSession::RequireOperator(const QString& operatorId) const
{
    if (!IsOperator(operatorId))
        throw EMethodError("Operator " + operatorId.trimmed() +
                           " is not the operator logged in to this session");
}

qsizetype TPreparedResult::RowCount() const
{
    // A result holds its rows either decoded in Rows or encoded in Encoded; when Encoded has
    // bytes, they are the ones that count.
    return Encoded.Bytes.isEmpty() ? Rows.Rows.size() : Encoded.RowCount;
}

TDataPacket TPreparedResult::Packet() const
{
    return Encoded.Bytes.isEmpty() ? Rows : DecodeDataPacket(Encoded.Bytes);
}

QByteArray TPreparedResult::Encode(TPacketForm form) const
{
    if (Encoded.Bytes.isEmpty())
        return EncodeDataPacket(Rows, form);
    // The encoded bytes are already in the RepeatsAbove form and go out as they are; the plain
    // form has to be decoded and encoded again.
    return form == TPacketForm::RepeatsAbove ? Encoded.Bytes : EncodeDataPacket(Packet(), form);
}

void TSession::Prepare(const QString& provider, TDataPacket rows, TParams params)
{
    Keep(provider, {std::move(rows), {}, std::move(params), {}});
}

void TSession::Prepare(const QString& provider, TEncodedPacket rows, TParams params)
{
    Keep(provider, {{}, std::move(rows), std::move(params), {}});
}

void TSession::Keep(const QString& provider, TPreparedResult result)
{
    // The result that was there is moved to Replaced, not freed here, so that its freeing does not
    // delay the current answer.
    Replaced.append(std::exchange(Results[CanonicalProvider(provider)], std::move(result)));
}

void TSession::ReleaseReplacedResults()
{
    // Freeing a long list of rows takes a while, and the client's next request is waiting.
    constexpr qsizetype kRowsFreedAside = 10000;
    qsizetype rows = 0;
    // Only decoded rows are counted, because those are freed value by value; an encoded result
    // adds nothing to the sum.
    for (const TPreparedResult& result : Replaced)
        rows += result.Rows.Rows.size();
    if (rows < kRowsFreedAside) {
        Replaced.clear();
        return;
    }
    // The future has to be kept: that of std::async waits for its task when destroyed, so dropping
    // it would make this call wait after all. For the same reason, assigning a new one first waits
    // for an earlier freeing still under way.
    Freeing = std::async(std::launch::async, [doomed = std::exchange(Replaced, {})]() mutable { doomed.clear(); });
}

// A provider without a result gets a shared empty one. The reference points into Results
// otherwise, so it should not be held across a call that prepares another result.
const TPreparedResult& TSession::Prepared(const QString& provider) const
{
    static const TPreparedResult empty;
    const auto it = Results.constFind(CanonicalProvider(provider));
    return it == Results.constEnd() ? empty : *it;
}

// A packet of the rows a provider holds (the last procedure's on "DataSetProvider"); running
// nothing, it reads a result larger than one reply in as many packets as it takes.
QByteArray TSession::NextPacket(const QString& provider, int records, int options, int& sent)
{
    qsizetype& position = PacketPositions[provider];
    if ((options & kGetRecordsFromFirst) != 0)
        position = 0;
    TPreparedResult& prepared = provider == kDataSetProvider ? LastProcedureRows : Results[provider];
    // Rows still to come are drawn only as far as this packet needs them. At position 100 with 50
    // records asked and 120 rows held, 30 more are requested; if 10 come, 130 is short of 150 and
    // the source is finished.
    if (provider == kDataSetProvider && LastProcedureMoreRows && prepared.Rows.Rows.size() < position + records) {
        prepared.Rows.Rows.append(LastProcedureMoreRows(position + records - prepared.Rows.Rows.size()));
        if (prepared.Rows.Rows.size() < position + records)
            LastProcedureMoreRows = nullptr;  // the last of them came
    }
    const TPacketForm form =
        (options & kGetRecordsRepeatsAbove) != 0 ? TPacketForm::RepeatsAbove : TPacketForm::Plain;
    if (!prepared.Encoded.Bytes.isEmpty() && form == TPacketForm::RepeatsAbove)
        return CutPacket(prepared, position, records, sent);
    if (!prepared.Encoded.Bytes.isEmpty()) {  // decoded once for all its packets
        prepared.Rows = prepared.Packet();
        // With the bytes gone, the decoded rows are the one form left, and later packets of either
        // form are cut from them.
        prepared.Encoded = TEncodedPacket();
    }
    const TDataPacket* rows = &prepared.Rows;
    // A position beyond the end, as after a longer result, gives an empty packet instead of
    // reading past the rows.
    position = std::min(position, rows->Rows.size());
    TDataPacket packet;
    packet.Fields = rows->Fields;
    packet.Rows = rows->Rows.mid(position, records);
    position += packet.Rows.size();
    sent = int(packet.Rows.size());
    return EncodeDataPacket(packet, form);
}

QByteArray TSession::CutPacket(TPreparedResult& prepared, qsizetype& position, int records, int& sent)
{
    // The cutter is kept with the result, so later packets go on with it and do not set up a new
    // one over the same bytes.
    if (!prepared.Cutter)
        prepared.Cutter = std::make_shared<TPacketCutter>(prepared.Encoded.Bytes);
    position = std::min(position, prepared.Cutter->RowCount());
    // With 250 rows, position 200 and 100 records asked, 50 are sent; past the end it is 0.
    sent = int(std::clamp<qsizetype>(prepared.Cutter->RowCount() - position, 0, std::max(records, 0)));
    QByteArray packet = prepared.Cutter->Packet(position, records);
    position += sent;
    return packet;
}

const TPreparedResult& TSession::AllProcedureRows()
{
    constexpr qsizetype kRowsAtATime = 10000;
    while (LastProcedureMoreRows) {
        QList<QVector<QVariant>> more = LastProcedureMoreRows(kRowsAtATime);
        // A short batch marks the end. 25000 rows come as 10000, 10000 and 5000; with exactly
        // 20000 a third, empty batch is needed to find out.
        if (more.size() < kRowsAtATime)
            LastProcedureMoreRows = nullptr;
        LastProcedureRows.Rows.Rows.append(std::move(more));
    }
    return LastProcedureRows;
}

// Used for describing a procedure's parameters as well as for running it, so both are refused
// alike before login and on an outdated set.
const TProcedureDef& TSession::ProcedureFor(const QString& code) const
{
    const TProcedureDef* procedure = Context.Procedures.Find(code);
    if (!procedure)
        throw EMethodError("Unknown stored procedure " + code);
    if (!procedure->LoginPath && !LoggedIn())
        throw EMethodError("Stored procedure " + code + " needs a logged-in operator");
    if (SetOutdated() && !AnswersOutdatedSet(code))
        throw EMethodError(OutdatedRefusal());
    return *procedure;
}

std::unique_ptr<TProcedureCall> TSession::RunProcedure(const QString& code, const TParams& sent)
{
    const TProcedureDef& procedure = ProcedureFor(code);
    // The declared parameters are the base and the sent values are laid over them by name. Names
    // that are not declared are ignored, the result parameter cannot be set by the client, and
    // values are converted to the declared type, so a procedure sees its own list whatever was
    // sent.
    TParams params = procedure.DeclaredParams();
    for (int i = 0; i < sent.Count(); ++i) {
        const TParam* given = sent.Items(i);
        TParam* mine = params.FindParam(given->Name());
        if (mine && mine->ParamType() != ptResult)
            mine->SetValue(ConvertToFieldType(given->Value(), mine->DataType(), mine->Name()));
    }
    QVariantList values;
    // Starts at 1 because parameter 0 is the return value; the right is judged on the remaining
    // values in declared order.
    for (int i = 1; i < params.Count(); ++i)
        values << params.Items(i)->Value();
    auto call = std::make_unique<TProcedureCall>(*this, std::move(params));
    // A missing right raises no error here: the procedure is not run and kNoRight becomes its
    // return value.
    const int result = MayCall(procedure.Right, values) ? procedure.Run(*call) : CallRight::kNoRight;
    call->Params.Items(0)->SetValue(result);
    // Done for a refused call too, so rows of the procedure before cannot be taken for those of
    // this one.
    Replaced.append(std::exchange(LastProcedureRows, {call->Rows, call->EncodedRows, {}, {}}));
    LastProcedureMoreRows = std::exchange(call->MoreRows, nullptr);
    return call;
}

std::unique_ptr<TProcedureCall> TSession::RunProcedure(const QString& code,
                                                       const QVariantList& args)
{
    const TProcedureDef& procedure = ProcedureFor(code);
    // Fewer values than parameters are accepted; the ones left out keep what DeclaredParams gave
    // them.
    if (args.size() > procedure.Params.size())
        throw EMethodError(QString("Stored procedure %1 takes %2 parameters, %3 given")
                               .arg(code).arg(procedure.Params.size()).arg(args.size()));
    TParams sent;
    for (int i = 0; i < args.size(); ++i)
        sent.CreateParam(procedure.Params[i].DataType, procedure.Params[i].Name, ptInput)
            ->SetValue(args[i]);
    return RunProcedure(code, sent);
}

void TSession::RunDueCheckpoints()
{
    if (Set)
        Set->RunDueCheckpoints();
}

bool TSession::SyncDeferredCommits()
{
    // True also when nothing was waiting to be synced. A sync lost in CloseSet makes this answer
    // false once, and both marks are then cleared for the next request.
    const bool synced = !LostSync && (!UnsyncedCommits || !Set || Set->SyncLog());
    if (!synced)
        qCWarning(lcSession) << "cannot make the commits of" << DbName << "durable";
    UnsyncedCommits = false;
    LostSync = false;
    return synced;
}

std::future<bool> TSession::SyncDeferredCommitsAside()
{
    // With nothing to sync, or a loss already known, the answer is ready at once and no sync is
    // started.
    if (LostSync || !UnsyncedCommits || !Set) {
        std::promise<bool> done;
        done.set_value(SyncDeferredCommits());
        return done.get_future();
    }
    // Cleared before the sync has finished, so a failure is reported through the returned future
    // and nowhere else in the session.
    UnsyncedCommits = false;
    return Set->SyncLogAside();
}

void TSession::ChooseCommitSync()
{
    if (!Set)
        return;
    try {
        // Once a commit is waiting, the following ones are deferred as well, and one sync of the
        // log covers them together.
        Set->SetSyncEachCommit(!DeferNextSync && !UnsyncedCommits);
    } catch (const std::exception& e) {
        // Stays as it was: durable, or deferred and synced before the answer goes.
        qCWarning(lcSession) << e.what();
    }
}

TSession::TAnswer TSession::Handle(const TRequest& request)
{
    TAnswer answer;
    // Returns before PreviousFailed is set again, so in a chain of dependent requests all those
    // after the failed one are skipped, until a request without this condition runs.
    if (request.OnlyAfterSuccess && PreviousFailed) {
        answer.Reply = ErrorReply(Frame::kNotRunAfterFailure);
        return answer;
    }
    ChooseCommitSync();
    // Kept to tell afterwards whether the same set is still open: if the request closed it,
    // CloseSet has already synced its commits, and a data version of another set could not be
    // compared.
    TDatabase* const set = Set.get();
    const bool deferred = set && !set->SyncsEachCommit();
    const quint32 versionBefore = deferred ? set->DataVersion() : 0;
    // Reset so that a request which names no method is not judged by the status argument of the
    // one before.
    StatusArgOfCall = -1;
    IssuedToken.clear();
    RightsReadThisRequest = false;
    ReleaseReplacedResults();  // the connection has done so already after the last reply
    try {
        if (request.Kind == TRequestKind::Hello) {
            answer.Reply = HandleHello(request, answer.CloseSession);
        } else if (!Greeted) {
            answer.Reply = ErrorReply("The connection has not identified its remote data module");
            answer.CloseSession = true;
        } else if (request.Kind == TRequestKind::Provider) {
            RenewOperatorRights();
            answer.Reply = HandleProvider(request);
        } else {
            RenewOperatorRights();
            answer.Reply = HandleMethod(request);
        }
    } catch (const std::exception& e) {
        answer.Reply = ErrorReply(QString::fromUtf8(e.what()));
    } catch (...) {
        answer.Reply = ErrorReply("The server failed to answer the request");
    }
    // Runs after a failed request too, since it may have committed a change of the operator list
    // before it failed.
    if (RightsWatch)
        RightsWatch->RequestDone();
    KeepLoadedVersions();
    answer.Reply.SessionToken = IssuedToken;
    if (deferred && set == Set.get() && set->DataVersion() != versionBefore)
        UnsyncedCommits = true;
    // A reply can be Ok and still report failure through its status argument. A method refused
    // before login answers -2 there, for example, and so stops the requests that depend on it.
    PreviousFailed = !answer.Reply.Ok
                     || (StatusArgOfCall >= 0 && answer.Reply.Args.value(StatusArgOfCall).toInt() < 0);
    return answer;
}

// The arguments are the class id, the session token and the protocol version. A wrong module or
// version closes the session; an unknown or expired token does not, it only leaves nothing to
// restore.
TReply TSession::HandleHello(const TRequest& request, bool& close)
{
    const QString classId = request.Args.value(0).toString();
    if (request.Name != Frame::kServerName || classId.compare(Frame::kServerClassId,
                                                              Qt::CaseInsensitive) != 0) {
        close = true;
        return ErrorReply("No remote data module " + request.Name + " " + classId + " here");
    }
    if (request.Args.value(2).toInt() != Frame::kProtocolVersion) {
        close = true;
        return ErrorReply("Unsupported protocol version");
    }
    Greeted = true;
    PendingRestore = SessionTokens::Resolve(TokenStore(), request.Args.value(1).toString(),
                                            Context.Settings.TokenIdleSeconds);
    // Adopted before any operator is restored, so a later Login or Logout revokes it even if the
    // restore never happens.
    if (PendingRestore)
        Token = request.Args.value(1).toString();
    return TReply();
}

TReply TSession::HandleMethod(const TRequest& request)
{
    const bool byName = request.Kind == TRequestKind::CallByName;
    const TMethodDef* method = byName ? Context.Methods.ByName(request.Name)
                                      : Context.Methods.ById(request.DispId);
    // Named only in refusals, so a call that runs spends nothing on it.
    const auto what = [&] {
        return byName ? "method " + request.Name : QString("dispatch id %1").arg(request.DispId);
    };
    if (!method)
        return ErrorReply("Unknown " + what());
    // Set before the checks below, so that a refusal given through the status argument also counts
    // as a failure in Handle.
    StatusArgOfCall = method->StatusArg;
    TReply reply;
    reply.Args = request.Args;
    if (reply.Args.size() < method->ArgCount)
        return ErrorReply(QString("The server method of %1 takes %2 arguments, %3 given")
                              .arg(what()).arg(method->ArgCount).arg(reply.Args.size()));
    // A method with a status argument reports refusal there, where its caller looks for it; one
    // without can only answer with an error. The missing right below is handled the same way.
    if (!method->LoginPath && !LoggedIn()) {
        if (method->StatusArg < 0)
            return ErrorReply("The server method of " + what() + " needs a logged-in operator");
        reply.Args[method->StatusArg] = kRefusedBeforeLogin;
        return reply;
    }
    // Before login the wizard's existence tests read through 1225.
    const bool loginRead = method->Id == 1225 && !LoggedIn();
    if (SetOutdated() && !AnswersOutdatedSet(method->Id) && !loginRead)
        return ErrorReply(OutdatedRefusal());
    KeepTokenAlive();
    if (!MayCall(method->Right, reply.Args)) {
        if (method->StatusArg < 0)
            return ErrorReply("操作员" + Operator + "没有" + what() + "的权限！");
        reply.Args[method->StatusArg] = CallRight::kNoRight;
        return reply;
    }
    reply.Result = method->Run(*this, reply.Args);
    return reply;
}

void TSession::KeepLoadedVersions()
{
    // Comparing with what was last stored spares the session store a write for requests that
    // loaded no voucher.
    if (!LedgerOfSet || Token.isEmpty() || LedgerOfSet->LoadedVoucherVersions() == KeptVersions)
        return;
    try {
        SessionTokens::KeepLoadedVersions(TokenStore(), Token, LedgerOfSet->LoadedVoucherVersions());
        KeptVersions = LedgerOfSet->LoadedVoucherVersions();
    } catch (const std::exception& e) {
        // The answer stands; the versions are kept with the next request.
        qCWarning(lcSession) << "cannot keep the loaded voucher versions:" << e.what();
    }
}

void TSession::KeepTokenAlive()
{
    // Once a minute is enough against an idle time of hours, and spares the session store a
    // write per call.
    constexpr qint64 kTouchEverySeconds = 60;
    // LastTouch moves only with a real write, so calls at 0, 30 and 61 seconds after a touch write
    // once, at 61.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    if (Token.isEmpty() || !LoggedIn() || now - LastTouch < kTouchEverySeconds)
        return;
    SessionTokens::Touch(TokenStore(), Token);
    LastTouch = now;
}

TReply TSession::HandleProvider(const TRequest& request)
{
    const QString provider = CanonicalProvider(request.Name);
    if (provider.isEmpty())
        return ErrorReply("Unknown provider " + request.Name);
    const bool procedures = provider == kDataSetProvider;
    TReply reply;
    reply.Args = request.Args;
    QVariantList& args = reply.Args;
    auto needArgs = [&](int count) {
        if (args.size() < count)
            throw EMethodError(QString("Provider request with too few arguments"));
    };
    switch (TProviderOp(request.DispId)) {
    case TProviderOp::GetParams:
        needArgs(1);
        reply.Result = procedures ? ProcedureFor(ProcedureOfOwnerData(args[0]))
                                        .DeclaredParams()
                                        .ToVariant()
                                  : Prepared(provider).Params.ToVariant();
        break;
    case TProviderOp::GetRecords:
        needArgs(6);
        // A positive count asks for the next packet of rows already held and runs nothing. Any
        // other count runs the procedure named in the owner data, if this is the procedure
        // provider, and sends all rows at once.
        if (args[0].toInt() > 0) {
            int sent = 0;
            reply.Result = NextPacket(provider, args[0].toInt(), args[2].toInt(), sent);
            args[1] = sent;
            break;
        }
        if (procedures) {
            TParams sent;
            sent.FromVariant(args[4]);
            const auto call = RunProcedure(ProcedureOfOwnerData(args[5]), sent);
            args[4] = call->Params.ToVariant();
        }
        {
            const TPacketForm form =
                (args[2].toInt() & kGetRecordsRepeatsAbove) != 0 ? TPacketForm::RepeatsAbove : TPacketForm::Plain;
            // AllProcedureRows draws the outstanding rows first, so the count and the encoded
            // packet below cover the whole result.
            const TPreparedResult& prepared = procedures ? AllProcedureRows() : Prepared(provider);
            args[1] = int(prepared.RowCount());
            reply.Result = prepared.Encode(form);
        }
        break;
    case TProviderOp::DataRequest:
    case TProviderOp::RowRequest:
        // Answers from the rows kept by an earlier request; no procedure is run again.
        reply.Result = (procedures ? AllProcedureRows() : Prepared(provider)).Encode(TPacketForm::Plain);
        break;
    case TProviderOp::Execute: {
        needArgs(3);
        if (!procedures)
            return ErrorReply("Provider " + provider + " runs no commands");
        TParams sent;
        sent.FromVariant(args[1]);
        // Only the parameters go back in this reply. The rows stay in the session, where a later
        // records request with a positive count can fetch them.
        const auto call = RunProcedure(ProcedureOfOwnerData(args[2]), sent);
        args[1] = call->Params.ToVariant();
        break;
    }
    default:
        return ErrorReply(QString("Unknown provider request %1").arg(request.DispId));
    }
    return reply;
}
