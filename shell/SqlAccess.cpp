/*
 * Runs SQL texts and stored procedures on the server and brings their rows to the client. A
 * procedure call goes through fixed steps: PrepareProcedure fetches the parameter list, the
 * parameters are set by name, Execute runs it, and the return value is read from the first
 * parameter. Rows are then loaded whole into the dataset, or taken packet by packet with
 * ReadProcedurePackets for long lists. Plain SQL goes through OpenSQLText instead, which prepares
 * rows that a dataset fetches in a second step. The server connection and some datasets belong to
 * the shared DataModule1, which must exist before these functions are called.
 */
#include "shell/SqlAccess.h"

#include "platform/ClientDataSet.h"
#include "platform/calls/BookCalls.h"
#include "platform/calls/ShellCalls.h"
#include "shell/DataModule1.h"
#include "shell/MessageForm.h"
#include "shell/ServerResult.h"
#include "shell/ShellServerCalls.h"

#include <future>

namespace {

QString ModeText(QChar mode)
{
    return QString(mode);
}

// PrepareProcedure must have run first, since the name is looked up in the parameter list it
// fetches.
void SetText(TQueryDataSet& dataSet, const char* name, const QString& value)
{
    dataSet.Params().ParamByName(name)->SetAsString(value);
}

void SetInt(TQueryDataSet& dataSet, const char* name, int value)
{
    dataSet.Params().ParamByName(name)->SetAsInteger(value);
}

void SetFloat(TQueryDataSet& dataSet, const char* name, double value)
{
    dataSet.Params().ParamByName(name)->SetAsFloat(value);
}

// Executes, loads the rows when asked to and hands the return value to CheckServerResult.
bool ExecuteChecked(TQueryDataSet& dataSet, bool loadRows)
{
    dataSet.Execute();
    if (loadRows)
        LoadProcedureRows(dataSet);
    // The status is judged after the rows are loaded, so a false answer can still leave rows in
    // the dataset. The empty context adds nothing to the message shown.
    return CheckServerResult(ProcedureReturnValue(dataSet), QString());
}

}  // namespace

// With a null dataSet the text is run and no rows are fetched. Any status other than 0 and any
// standard exception give false without a message; a dataset passed in has by then usually been
// closed and lost its filter and parameters.
bool OpenSQL(const QString& sql, TClientDataSet* dataSet)
{
    try {
        if (dataSet) {
            dataSet->Close();
            dataSet->SetFilter(QString());
            dataSet->Params().Clear();
        }
        if (ShellServer::OpenSQLText(*DataModule1->GetServer(), sql) != 0)
            return false;
        if (dataSet)
            dataSet->LoadFromDataRequest();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::unique_ptr<TQueryDataSet> NewProcedureDataSet(QObject* owner)
{
    auto dataSet = std::make_unique<TQueryDataSet>(owner);
    dataSet->SetRemoteServer(DataModule1->ComConnect);
    dataSet->SetProviderName(TQueryDataSet::kProviderName);
    return dataSet;
}

// FetchParams comes last because it needs the new procedure name and an empty list. Clearing the
// filter keeps one left from an earlier query from hiding rows of the next.
void PrepareProcedure(TQueryDataSet& dataSet, const QString& procedureName)
{
    dataSet.Close();
    dataSet.SetProcedureName(procedureName);
    dataSet.Params().Clear();
    dataSet.SetFilter(QString());
    dataSet.FetchParams();
}

int ProcedureReturnValue(const TQueryDataSet& dataSet)
{
    // A list without its return value is no answer, and never counts as success.
    constexpr int kNoReturnValue = -1;
    // The -1 for an empty list is not among the codes CheckServerResult accepts, so callers that
    // pass it on show a message and get false.
    return dataSet.Params().Count() > 0 ? dataSet.Params().Items(0)->AsInteger() : kNoReturnValue;
}

void LoadProcedureRows(TQueryDataSet& dataSet)
{
    // A year's lines of a busy account are more than one reply may hold.
    constexpr int kRowsPerPacket = 10000;
    dataSet.LoadInPackets(kRowsPerPacket);
    dataSet.First();
}

bool SelectThroughProcedure(TQueryDataSet& dataSet, const QString& sql)
{
    constexpr int kNothingFound = -2;
    PrepareProcedure(dataSet, ShellCalls::GenericSelect.Code);
    dataSet.Params().ParamByName(QStringLiteral("@szSql"))->SetValue(sql);
    dataSet.Execute();
    // -2 ends here quietly: it does not go through CheckServerResult, and no rows are loaded.
    if (ProcedureReturnValue(dataSet) == kNothingFound)
        return false;
    LoadProcedureRows(dataSet);
    return true;
}

bool ExecSystemRebuild(int beginPeriod, int bakDly, int basicinfo, int clearGD, int clearGZ,
                       int clearCN)
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, "AAAABHL");
    SetText(*dataSet, "@szCurOperateId", GetCurrentUserID());
    SetInt(*dataSet, "@lBeginPeriod", beginPeriod);
    SetInt(*dataSet, "@lBakDly", bakDly);
    SetInt(*dataSet, "@lBasicinfo", basicinfo);
    SetInt(*dataSet, "@iClearGD", clearGD);
    SetInt(*dataSet, "@iClearGZ", clearGZ);
    SetInt(*dataSet, "@iClearCN", clearCN);
    return ExecuteChecked(*dataSet, false);
}

bool ExecAssistBookProc(QChar mode, const QString& pubId, const QString& fieldName, QVariant& value)
{
    std::unique_ptr<TQueryDataSet> dataSet = NewProcedureDataSet();
    PrepareProcedure(*dataSet, ShellCalls::BookRecord.Code);
    SetText(*dataSet, "@cMode", ModeText(mode));
    SetText(*dataSet, "@szPubId", pubId);
    if (!ExecuteChecked(*dataSet, true))
        return false;
    // Read from the first row, where LoadProcedureRows leaves the cursor. When the check fails,
    // value keeps what the caller had in it.
    value = dataSet->FieldByName(fieldName)->Value();
    return true;
}

bool ExecOpeningBalanceCheck(QChar mode, const QString& accountId, const QString& branchId,
                             double debitTotal, double lendTotal, double ttl00, double debitLend,
                             TQueryDataSet& dataSet)
{
    PrepareProcedure(dataSet, "AAAABFW");
    SetText(dataSet, "@cMode", ModeText(mode));
    SetText(dataSet, "@szOperateID", GetCurrentUserID());
    SetText(dataSet, "@AccountID", accountId);
    SetText(dataSet, "@BranchID", branchId);
    SetFloat(dataSet, "@DebitTotal", debitTotal);
    SetFloat(dataSet, "@LendTotal", lendTotal);
    SetFloat(dataSet, "@TTL00", ttl00);
    SetFloat(dataSet, "@DebitLend", debitLend);
    // Modes B, P and R return rows to load; any other mode just runs and reports its status.
    return ExecuteChecked(dataSet, QStringLiteral("BPR").contains(mode));
}

bool OpenLedgerRangeQuery(QChar mode, const QString& accountId, const QString& sAtype,
                          const QString& eAtype, int sClass, int eClass, int last,
                          TQueryDataSet& dataSet)
{
    PrepareProcedure(dataSet, "AAAABGQ");
    SetText(dataSet, "@cMode", ModeText(mode));
    SetText(dataSet, "@OperateID", GetCurrentUserID());
    SetText(dataSet, "@szAtypeid", accountId);
    SetText(dataSet, "@lSAtype", sAtype);
    SetText(dataSet, "@lEAtype", eAtype);
    SetInt(dataSet, "@lSClass", sClass);
    SetInt(dataSet, "@lEClass", eClass);
    SetInt(dataSet, "@lLast", last);
    return ExecuteChecked(dataSet, true);
}

namespace {

void PrepareDetailLedgerQuery(QChar mode, const TEveryRecord& query, TQueryDataSet& dataSet)
{
    PrepareProcedure(dataSet, "AAAABGJ");
    SetText(dataSet, "@cMode", ModeText(mode));
    SetText(dataSet, "@OperateID", GetCurrentUserID());
    SetText(dataSet, "@SAtypeId", query.SAtypeId);
    SetText(dataSet, "@EAtypeId", query.EAtypeId);
    SetText(dataSet, "@DepartmentId", query.DepartmentId);
    SetInt(dataSet, "@lTimeMode", query.TimeMode);
    SetInt(dataSet, "@StartPeriod", query.StartPeriod);
    SetInt(dataSet, "@EndPeriod", query.EndPeriod);
    SetText(dataSet, "@StartDate", query.StartDate);
    SetText(dataSet, "@EndDate", query.EndDate);
    SetInt(dataSet, "@lAbolish", query.Abolish);
    SetInt(dataSet, "@lAccounte", query.Accounte);
    SetInt(dataSet, "@lOther", query.Other);
    SetInt(dataSet, "@lVisable", query.Visable);
}

}  // namespace

bool OpenDetailLedgerQuery(QChar mode, const TEveryRecord& query, TQueryDataSet& dataSet)
{
    PrepareDetailLedgerQuery(mode, query, dataSet);
    // The books read rows for the modes of every book: all accounts, a range, cash, bank, entry
    // rows and journal lines, and the ledger forms N, O, Q and R; F only runs.
    return ExecuteChecked(dataSet, QStringLiteral("ABCDENOQR").contains(mode));
}

// Sends the same parameters as OpenDetailLedgerQuery but loads nothing whatever the mode, so the
// rows can be fetched afterwards in packets.
bool RunDetailLedgerQuery(QChar mode, const TEveryRecord& query, TQueryDataSet& dataSet)
{
    PrepareDetailLedgerQuery(mode, query, dataSet);
    return ExecuteChecked(dataSet, false);
}

TDataPacket NextProcedurePacket(int records, bool fromFirst)
{
    int rows = 0;
    return DecodeDataPacket(NextProcedurePacketBytes(records, fromFirst, rows));
}

// Returns the packet still encoded, so that ReadProcedurePackets can decode it on another thread;
// rows receives the count the server reports.
QByteArray NextProcedurePacketBytes(int records, bool fromFirst, int& rows)
{
    rows = 0;
    QVariant params, ownerData;
    // Without the from-first flag the server continues after the previous packet, so the order of
    // these calls decides which rows arrive.
    const int options = kGetRecordsRepeatsAbove | (fromFirst ? kGetRecordsFromFirst : 0);
    const QVariant answer = DataModule1->GetServer()->AS_GetRecords(TQueryDataSet::kProviderName, records, rows,
                                                                    options, QString(), params, ownerData);
    // An answer of another type must not pass for an empty packet, which would look like the
    // normal end of the list.
    if (answer.metaType().id() != QMetaType::QByteArray)
        throw EDatabaseError("The provider sent no data packet");
    return answer.toByteArray();
}

namespace {

QStringList FieldNames(const TDataPacket& packet)
{
    QStringList names;
    for (const TFieldDef& field : packet.Fields)
        names << field.Name;
    return names;
}

}  // namespace

// A packet with fewer rows than asked for ends the list. With first 100, rest 1000 and 2100 rows,
// the packets hold 100, 1000, 1000 and 0 rows: the full third one cannot show that it is the last,
// so an empty fourth is fetched. The first packet is taken on the calling thread and later ones on
// a worker, so take must not touch widgets; show runs on the calling thread.
void ReadProcedurePackets(int first, int rest, const std::function<void(const TDataPacket& packet, bool last)>& take,
                          const std::function<void(bool first, bool last)>& show)
{
    const TDataPacket firstPacket = NextProcedurePacket(first, true);
    const bool alone = firstPacket.Rows.size() < first;
    take(firstPacket, alone);
    show(true, alone);
    if (alone)
        return;
    const QStringList fields = FieldNames(firstPacket);
    // Each later packet is taken in on a thread of its own while the next one comes. Meanwhile
    // this thread waits for the server without an event loop, so the window, which reads what
    // is taken in as it draws, is not drawn until the packet is in.
    int rows = 0;
    QByteArray packet = NextProcedurePacketBytes(rest, false, rows);
    for (;;) {
        const bool last = rows < rest;
        // packet is captured by reference and must stay unchanged until the worker ends. If
        // fetching the next packet throws, the destructor of the future waits for the worker
        // before packet goes away.
        std::future<void> taken = std::async(std::launch::async, [&packet, &take, &fields, rows, last] {
            const TDataPacket decoded = DecodeDataPacket(packet);
            // The end of the list was decided from the reported count, so a different number of
            // decoded rows would make that decision wrong.
            if (decoded.Rows.size() != rows)
                throw EDatabaseError("The rows of a packet are not as many as the server said");
            // A server that lost the list (the connection made again) answers without its
            // fields: what came so far is then not the whole list.
            if (FieldNames(decoded) != fields)
                throw EDatabaseError("The server no longer holds the rest of the list");
            take(decoded, last);
        });
        int nextRows = 0;
        QByteArray next = last ? QByteArray() : NextProcedurePacketBytes(rest, false, nextRows);
        // Waits for the worker and rethrows what it threw, so show is not called for a rejected
        // packet and two calls of take never overlap.
        taken.get();
        show(false, last);
        if (last)
            return;
        packet = std::move(next);
        rows = nextRows;
    }
}

void ShowBookNotReadWhole(const QString& book, const QString& reason)
{
    ShowMessageForm(QStringLiteral("错误"), QStringLiteral("%1没有读完，账簿未显示：%2").arg(book, reason),
                    QStringLiteral("myok"), QString(), QStringLiteral("stop"));
}

// debit and credit travel both ways: their present values are sent, then overwritten with what the
// list holds after the call.
bool GetDailyOpeningBalance(int kind, const QString& accountId, double& debit, double& credit)
{
    QVariantList args{kind, accountId, debit, credit};
    DataModule1->GetServer()->Call(BookCalls::DailyOpeningBalance.Id, args);
    debit = args[2].toDouble();
    credit = args[3].toDouble();
    return true;
}

void GetFieldBySelfID(const QString& table, const QString& selfId, const QString& field,
                      QString& value)
{
    TClientDataSet* dataSet = DataModule1->QueryDataSet2;
    dataSet->Close();
    // QueryDataSet2 is shared, so it is closed again on every way out, including the early return
    // and an exception.
    struct CloseAfter {
        TClientDataSet* dataSet;
        ~CloseAfter() { dataSet->Close(); }
    } closeAfter{dataSet};
    // Only a negative status stops here, whereas OpenSQL rejects anything but 0. On that path, or
    // when no row matches, value is left as the caller set it.
    if (ShellServer::OpenSQLText(*DataModule1->GetServer(),
                                 "SELECT " + field + " FROM " + table + " WHERE SelfID = " + QuotedStr(selfId))
        < 0)
        return;
    dataSet->Open();
    if (!dataSet->IsEmpty())
        value = dataSet->FieldByName(field)->AsString();
}

// Copies the field definitions and no rows. Null or empty definitions give nullptr, so callers
// must check; otherwise the caller owns the new dataset and has to delete it.
TClientDataSet* CloneClientDataSet(const TFieldDefs* fieldDefs)
{
    if (!fieldDefs || fieldDefs->Count() == 0)
        return nullptr;
    // Held by a unique_ptr until the end so that the dataset is freed if CreateDataSet throws.
    auto clone = std::make_unique<TClientDataSet>();
    clone->FieldDefs().SetList(fieldDefs->List());
    clone->CreateDataSet();
    return clone.release();
}
