// Every row of the call catalogue states what it asks of the operator; every call whose row
// names module rights, and a sample call of each engine-checked row, is refused to an operator
// without them, through the wire, before anything is written.
#include "support/ServerFixture.h"

#include "platform/Gbk.h"
#include "platform/calls/AllCalls.h"
#include "platform/calls/CallMethod.h"
#include "server/ledger/CashierBooks.h"
#include "server/ledger/Ledger.h"
#include "server/storage/Storage.h"

#include <QHash>
#include <QSet>
#include <climits>
#include <tuple>
#include <gtest/gtest.h>

namespace {

bool NeedsReason(TCallRight::TKind kind)
{
    return kind == TCallRight::Engine || kind == TCallRight::EveryOperator || kind == TCallRight::ByArguments;
}

TEST(CallRights, EveryRowStatesWhatItAsks)
{
    for (const TMethodCall& call : AllMethodCalls()) {
        SCOPED_TRACE(call.Name);
        EXPECT_NE(call.Right.Kind, TCallRight::Unstated) << "state its right on the catalogue row";
        if (NeedsReason(call.Right.Kind)) {
            EXPECT_TRUE(call.Right.Reason && *call.Right.Reason);
        }
    }
    for (const TStoredProcedure& procedure : AllProcedureCalls()) {
        SCOPED_TRACE(procedure.Code);
        EXPECT_NE(procedure.Right.Kind, TCallRight::Unstated) << "state its right on the catalogue row";
        if (NeedsReason(procedure.Right.Kind)) {
            EXPECT_TRUE(procedure.Right.Reason && *procedure.Right.Reason);
        }
    }
}

TEST(CallRights, AModeThatOnlyReadsAsksNothing)
{
    EXPECT_EQ(ShellCalls::ProcessWorkLog.Right.Asked({0, 0, "I"}), kNoModule);
    EXPECT_EQ(ShellCalls::ProcessWorkLog.Right.Asked({0, 0, "d"})[0], 224);
    EXPECT_EQ(SetupCalls::DeleteBasicInfo.Right.Asked({"001", "AAAAABY", 0}), (TModuleSet{313, 312, -1, -1}));
    EXPECT_EQ(SetupCalls::DeleteBasicInfo.Right.Asked({"001", "nothing", 0})[0], 0);
}

class CallRightsOnTheWire : public ServerTest {};

TEST_F(CallRightsOnTheWire, AnOperatorWithoutTheRightIsRefusedAndNothingIsWritten)
{
    Fixture.AddOperator(TServerFixture::kDbName, "00200", "王会计", "clerk");
    auto clerk = Fixture.Connect();
    ASSERT_EQ(Fixture.Login(*clerk, TServerFixture::kDbName, "00200", "clerk"), 0);
    AppServer& server = *clerk->GetAppServer();
    auto set = Fixture.OpenAccountSet();
    const QVariant before = set->Scalar("PRAGMA data_version");

    int checked = 0;
    for (const TMethodCall& call : AllMethodCalls()) {
        QVariantList args;
        for (int i = 0; i < call.ArgCount; ++i)
            args << QVariant(0);
        if (call.Right.Asked(args) == kNoModule)
            continue;
        SCOPED_TRACE(call.Name);
        ++checked;
        if (call.StatusArg < 0) {
            EXPECT_ANY_THROW(CallMethod(server, call, args));
            continue;
        }
        CallMethod(server, call, args);
        EXPECT_EQ(args[call.StatusArg].toInt(), CallRight::kNoRight);
    }
    for (const TStoredProcedure& procedure : AllProcedureCalls()) {
        QVariantList args;
        for (std::size_t i = 0; i < procedure.Params.size(); ++i)
            args << QVariant(0);
        if (procedure.Right.Asked(args) == kNoModule)
            continue;
        SCOPED_TRACE(procedure.Code);
        ++checked;
        EXPECT_EQ(ReturnValue(CallProcedure(server, procedure.Code, {})), CallRight::kNoRight);
    }
    EXPECT_GT(checked, 30);
    EXPECT_EQ(set->Scalar("PRAGMA data_version"), before);
}

}  // namespace

namespace {

// An outcome that is an error reply rather than a status: the call's refusal names the right.
constexpr int kErrorReply = INT_MIN;
// The sample's call asks no right itself: it stages what the next sample's call stores, and
// answers 0 to everyone.
constexpr int kStagesOnly = INT_MAX;
// Stand for the id of the operator sending the sample, where the call names him, and for the
// asset category the administrator adds before the samples.
const QString kCaller = QStringLiteral("<caller>");
const QString kCategory = QStringLiteral("<category>");
// And for the cash and bank accounts and the first day of the set's first period.
const QString kCash = QStringLiteral("<cash>");
const QString kBank = QStringLiteral("<bank>");
const QString kFirstDay = QStringLiteral("<first day>");
// The server's backup folder as clients name it, and the backup made before the samples in it.
const QString kBackupFolder = QStringLiteral("<backup folder>");
const QString kSampleBackup = QStringLiteral("<sample backup>");
// The server administrator's name and password: a wrong password on the clerk's round, the
// right one on the administrator's. And the id of the set the administrator's round creates.
const QString kServerAdmin = QStringLiteral("<server administrator>");
const QString kServerPassword = QStringLiteral("<server password>");
const QString kNewSetId = QStringLiteral("<new set id>");
const QString kNewSet = QStringLiteral("NEWSET");
// And for the records seeded before the samples: an addition mode with its account and a use
// state, a card for the deletion, a card depreciated by workload, a stored draft, a cash journal
// line, the small-enterprise chart's depreciation account, and a business accounting item.
const QString kMode = QStringLiteral("<mode>");
const QString kInUse = QStringLiteral("<in use>");
const QString kCard = QStringLiteral("<card>");
const QString kWorkloadCard = QStringLiteral("<workload card>");
const QString kDraft = QStringLiteral("<draft>");
const QString kJournalLine = QStringLiteral("<journal line>");
const QString kDepreciationAccount = QStringLiteral("<depreciation account>");
const QString kBusinessItem = QStringLiteral("<business item>");
// The voucher header the administrator's AddVoucherHeader opens: the next voucher id.
const QString kOpenedHeader = QStringLiteral("<opened header>");

// A call of a row whose engine checks the right, as a clerk without rights sends it, and the
// refusal he gets; the administrator sending the same call is not refused so, which shows that
// the right decided.
struct TEngineSample {
    const char* Call;                        // the method's name or the procedure's code
    QVariantList Args{};                     // a method's arguments; zeros fill the rest
    QList<QPair<QString, QVariant>> Params{};  // a procedure's values
    int Refusal = CallRight::kNoRight;       // the status, the result or the return value
    int ListArg = -1;                        // a method whose refusal is an empty list here: 1 listed, 0 not
    const char* Output = nullptr;            // a procedure that answers in this parameter
};

const QString kClerk = QStringLiteral("00200");

// An asset card as the addition card's OK saves it.
QList<QPair<QString, QVariant>> CardValues(const QString& code, const QString& method = "平均年限法")
{
    return {{"@szType", "A"},        {"@BillID", 0},           {"@CodeName", code},
            {"@Date", kFirstDay},    {"@LongName", "数控车床"}, {"@FixTypeID", kCategory},
            {"@DepartmentID", 1},    {"@Addminus", kMode},     {"@StateID", kInUse},
            {"@OriTotal", 12000.0},  {"@Hisdep", 0.0},         {"@Netvalue", 12000.0},
            {"@Pvalrate", 5.0},      {"@Pvalue", 600.0},       {"@Deptype", method},
            {"@Pmonth", 60},         {"@Amonth", 0},           {"@Gunite", "小时"},
            {"@Depatypeid", kDepreciationAccount},             {"@period", 1},
            {"@acountcode", 0},      {"@isStart", 1},          {"@DoFixDep", 1}};
}

// The figures of a new card's voucher, made by the caller.
QList<QPair<QString, QVariant>> AdditionVoucherValues(QList<QPair<QString, QVariant>> values, const char* mode)
{
    values << QPair<QString, QVariant>{"@cType", "A"} << QPair<QString, QVariant>{"@Date", kFirstDay}
           << QPair<QString, QVariant>{"@Period", 1} << QPair<QString, QVariant>{"@AuditingMan", kCaller}
           << QPair<QString, QVariant>{"@SumTo", 5000.0} << QPair<QString, QVariant>{"@szTmp", "钻床"}
           << QPair<QString, QVariant>{"@Projectid", "00001"} << QPair<QString, QVariant>{mode, kMode};
    return values;
}

QList<TEngineSample> EngineSamples()
{
    return {
        // The fixed assets' writers, before the administrator's round opens the books or closes
        // the month: a card, its voucher made and made again (160), a card deleted (160), a
        // workload (162), a business accounting item's account (445).
        {"AAAABKD", {}, CardValues("S009"), -1},
        {"AAAABKF", {}, AdditionVoucherValues({}, "@Addmins"), -1},
        {"AAAABKT", {}, AdditionVoucherValues({{"@BillID", 0}}, "@Addminus"), -1},
        {"DeleteAssetCard", {"A", kCard}, {}, -1},
        {"SaveAssetWorkload", {kWorkloadCard, 10, "1"}, {}, -1},
        {"AAAABHR", {}, {{"@SubjectID", kBusinessItem}, {"@AccountID", kCash}, {"@IsCheck", 0}}, -1},
        // A stored draft deleted: 200.
        {"AAAABEA",
         {},
         {{"@prm_vchcode", kDraft}, {"@prm_AppCode", 0}, {"@prm_ErrorMsg", QString(256, ' ')}},
         CallRight::kNoRight,
         -1,
         "@prm_AppCode"},
        // An account's opening figures by auxiliary item: 331. The administrator's is refused for
        // the account that keeps no items, past the right.
        {"AAAABHU",
         {},
         {{"@prm_Mode", "I"}, {"@prm_hstypeid", 0}, {"@prm_atypeid", kCash}, {"@prm_debitttl00", 10.0}},
         -2,
         -1,
         "@prm_AppCode"},
        // A cash journal line deleted: the journal's right.
        {"MaintainJournalRow", {CashierCalls::kCashJournal, CashierCalls::kDeleteLine, kJournalLine}},
        {"DeleteVoucher"},
        {"AddVoucherHeader", {0, "2026-01-05", 0, 0, 0, "提现", 1, 1, "F", "F", 1, "", "", kCaller, 3, 0, "", ""}},
        {"CommitVoucher"},
        {"ChangeVoucherState", {"O", 1, "", "", kCaller, "", 0}},
        {"AAAABFN", {}, {{"@BillID", kOpenedHeader}, {"@date", "2026-01-05"}, {"@period", 1}, {"@AccountID", "00001"},
                         {"@debittotal", 1.0}}, -2},
        {"AAAABIL"},
        {"AAAABDW"},
        {"CloseMonth", {"C", 0}},
        {"OpenBooks", {1, 0}, {}, -1},
        {"AAAABFP"},
        {"AAAABJP"},
        {"AAAABJM"},
        {"AAAABLJ"},
        {"AAAABJS"},
        {"MarkBankReconciliation", {1, 3, 0, 1, "2026-01-05", "", 0}},
        {"MaintainBankTickets", {"I", 0, "001", "某公司", 100.0, "2026-02-01", "", 0, 0}},
        {"AddPurchasedCheques"},
        {"SaveWageAmount"},
        {"AddPayrollBillHeader"},
        {"AddPayrollBillLine"},
        {"CommitPayrollBill"},
        {"SaveWorkType", {0, "", "车工", "", 0, "A", 0}},
        {"DeleteWorkType"},
        {"SaveWorkProcedure", {0, "", "车工", "下料", 1.5, 0, "A", 0}},
        {"DeleteWorkProcedure"},
        {"SavePieceRateRecord", {0, "00001", "2026-01-05", 1, 2, 3, "A", 0}},
        {"DeletePieceRateRecord"},
        {"SaveTemplateLine"},
        {"SaveTemplate"},
        {"AAAABKC", {}, {{"@szDbName", "C"}, {"@szFullname", "机器设备"}}, -1},
        {"AAAABKS", {}, {{"@lorderno", kCategory}, {"@szFullname", "电子设备"}}, -1},
        {"DeleteAssetItem", {kCategory, 0}, {}, -1},
        {"CancelNewAssetItems", {"dly", "x", 0}, {}, -1},
        {"CancelNewAssetCard", {"x", 0}, {}, -1},
        {"MaintainOperator", {1, "00001", "", "", 0}},
        {"AAAABFE", {}, {{"@iCheckType", 1}}, kErrorReply},
        {"AAAABJT", {}, {{"@BillMode", -400}}},
        {"AAAABIO", {}, {{"@ID", 0}, {"@Type", 1}, {"@Mode", "I"}}},
        {"AAAABFO", {}, {{"@ModeNo", 3}, {"@BillID", 1}, {"@Vchtype", 1000}}},
        // A switch of the configuration window, with its right 216.
        {"AAAABFM", {}, {{"@prm_ModuleNo", 0}, {"@prm_ConID", 91}, {"@prm_Stats", 1}}, -1},
        // An account's opening balance, with the opening window's right 331.
        {"AAAABFW",
         {},
         {{"@cMode", "W"}, {"@szOperateID", kCaller}, {"@AccountID", kCash}, {"@BranchID", " "}, {"@TTL00", 250.0}},
         -2},
        // A statement's formula rows: staged by anyone, stored over the balance sheet's with right 156.
        {"ExecSQLText", {"insert into AAAAAGK (SelfID, A) values (7, '资产')", 0}, {}, kStagesOnly},
        {"CommitReportRows", {-100, 7, 0}, {}, -2},
        // The depreciation run's voucher: 163.
        {"MakeAssetVoucher", {"Z", kFirstDay, 1, kCaller}, {}, -1},
        // Posting a range: 202 (none in the administrator's range).
        {"AAAABIS",
         {},
         {{"@cPubLib", "W"}, {"@OperateID", kCaller}, {"@StartDate", "2099-01-01"}, {"@EndDate", "2099-12-31"},
          {"@lSNumber", 0}, {"@lENumber", 9999}, {"@lNumber", 0}}},
        // The backups are listed with 227 or 228, and restored with 228.
        {"GetBackupList", {"CW", kBackupFolder}, {}, 0, 2},
        {"RestoreAccountSet", {"CW", "RESTORED", kSampleBackup, "恢复的账套", "Backup"}, {}, -3},
        // A new set and its deletion take the server administrator's name and password.
        {"CreateAccountSet", {"CW", kServerAdmin, kServerPassword, kNewSet, "新账套", "CW"}, {}, -2},
        {"DeleteAccountSet", {kServerAdmin, kServerPassword, kNewSetId}, {}, -2},
        // The backup the administrator makes before the samples, deleted with 227 or 228.
        {"BackupAccountSet", {"CW", "[#Delete#]", "样本备份", "", 0}, {}, -2},
        // How many of the vouchers were saved: none of the clerk's. Last, as the administrator's
        // voucher would change what the earlier samples find.
        {"SaveImportedVouchers",
         {QVariantList{QVariantList{kFirstDay, 0,
                                    QVariantList{QVariantList{kCash, "", "", "", 100.0, 0.0, 0, "提现"},
                                                 QVariantList{kBank, "", "", "", 0.0, 100.0, 0, "提现"}}}},
          QVariant()},
         {},
         0},
        // The rebuild empties the set: the supervisors', the very last, once the clerk has left
        // the set to the administrator alone.
        {"AAAABHL",
         {},
         {{"@szCurOperateId", kCaller}, {"@lBeginPeriod", 0}, {"@lBakDly", 0}, {"@lBasicinfo", 0},
          {"@iClearGD", 0}, {"@iClearGZ", 0}, {"@iClearCN", 0}},
         -2},
    };
}


struct TSampleContext {
    QString Caller;
    int Category = 0;
    QString Cash, Bank, FirstDay;
    QString BackupFolder, SampleBackup;
    QString ServerAdmin, ServerPassword;
    QString DataDir;
    QHash<QString, QVariant> Seeded;  // the seeded records' placeholders
};

QVariant Resolved(const QVariant& value, const TSampleContext& context)
{
    if (value.typeId() == QMetaType::QVariantList) {
        QVariantList items;
        for (const QVariant& item : value.toList())
            items << Resolved(item, context);
        return items;
    }
    if (value.typeId() != QMetaType::QString)
        return value;
    if (context.Seeded.contains(value.toString()))
        return context.Seeded.value(value.toString());
    if (value.toString() == kNewSetId)
        return TStorage(context.DataDir).OpenMaster()->Scalar("SELECT ID FROM QuillDataBaseCW WHERE DBName = ?",
                                                              {kNewSet});
    const QHash<QString, QVariant> placeholders{{kCaller, context.Caller},
                                                {kCategory, context.Category},
                                                {kCash, context.Cash},
                                                {kBank, context.Bank},
                                                {kFirstDay, context.FirstDay},
                                                {kBackupFolder, context.BackupFolder},
                                                {kSampleBackup, context.SampleBackup},
                                                {kServerAdmin, context.ServerAdmin},
                                                {kServerPassword, context.ServerPassword}};
    return placeholders.value(value.toString(), value);
}

// The status, result or return value of the sample sent by the context's caller, kErrorReply
// for an error reply.
int Outcome(AppServer& server, const TEngineSample& sample, const TSampleContext& context)
{
    for (const TMethodCall& call : AllMethodCalls()) {
        if (QLatin1String(call.Name) != QLatin1String(sample.Call))
            continue;
        QVariantList args;
        for (const QVariant& value : sample.Args)
            args << Resolved(value, context);
        while (args.size() < call.ArgCount)
            args << QVariant(0);
        try {
            const QVariant result = CallMethod(server, call, args);
            if (sample.ListArg >= 0)
                return args[sample.ListArg].toByteArray().isEmpty() ? 0 : 1;
            return call.StatusArg >= 0 ? args[call.StatusArg].toInt() : result.toInt();
        } catch (const std::exception&) {
            return kErrorReply;
        }
    }
    QList<QPair<QString, QVariant>> params;
    for (const auto& [name, value] : sample.Params)
        params.append({name, Resolved(value, context)});
    try {
        const TParams answered = CallProcedure(server, sample.Call, params);
        return sample.Output ? answered.ParamByName(sample.Output)->AsInteger() : ReturnValue(answered);
    } catch (const std::exception&) {
        return kErrorReply;
    }
}

// The samples that need opened books and cards of earlier years: run on the demonstration set,
// whose period 2 is open, has no depreciation yet and a decrease. A run's line (163), the run's
// voucher (163) and its reversal (164), in this order; the reversal's refusal of the right is
// the code of "nothing depreciated", so it is tried once the run is there. The reversal is
// refused for the period's decrease, so the card keeps its line for a change record.
QList<TEngineSample> DemoSamples(const QList<QPair<QString, QVariant>>& change = {})
{
    return {
        {"AAAABKV",
         {},
         {{"@szCurOperateID", kCaller}, {"@lPeriod", 2}, {"@IsBaseInfo", 0}, {"@lFixID", kCard}, {"@fMDep", 700.0},
          {"@lAcountid", 0}, {"@nOrder", 1}, {"@lDepAmonth", 1}},
         -1},
        {"MakeAssetVoucher", {"Z", kFirstDay, 1, kCaller}, {}, -1},
        {"ReverseDepreciation", {2}, {}, -100},  // the dialog's "any other", not "nothing depreciated"
        // The card depreciated in the period moves to another place (485), and the change of the
        // period is deleted again (485).
        {"AAAABKE", {}, change, -1},
        {"AAAABJZ", {}, {{"@fixcode", kCard}, {"@period", 2}, {"@ErrorMessage", ""}, {"@ChangeType", "C"}}, -1},
    };
}

TEST(CallRightsOfEngines, EveryEngineCheckedRowHasASample)
{
    QSet<QString> listed;
    for (const TEngineSample& sample : EngineSamples() + DemoSamples())
        listed << sample.Call;
    for (const TMethodCall& call : AllMethodCalls())
        if (call.Right.Kind == TCallRight::Engine) {
            EXPECT_TRUE(listed.contains(call.Name)) << call.Name << ": add a sample call beside the others";
        }
    for (const TStoredProcedure& procedure : AllProcedureCalls())
        if (procedure.Right.Kind == TCallRight::Engine) {
            EXPECT_TRUE(listed.contains(procedure.Code)) << procedure.Code << ": add a sample call beside the others";
        }
}

// The server's path as clients name it.
QString ServerPath(AppServer& server)
{
    QVariantList args{0, QVariant()};
    server.Call(1226, args);
    return args[1].toString();
}

const QString kServerAdminPassword = QStringLiteral("root-of-all");

int AssetItem(AppServer& server, const char* kind, const QString& name, const QString& account = {})
{
    return ReturnValue(CallProcedure(server, "AAAABKC", {{"@szDbName", kind}, {"@szFullname", name}, {"@szcomment", ""},
                                                         {"@lntype", 0}, {"@sATypeID", account}}));
}

// The records the samples change, made by the administrator through the engines: the asset
// items and two cards, a draft kept when its voucher went, and a cash journal line.
void SeedRecords(TServerFixture& fixture, AppServer& admin, TSampleContext& context)
{
    auto set = fixture.OpenAccountSet();
    const auto account = [&set](const char* code) {
        return set->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = ?", {code}).toString();
    };
    set->Exec("INSERT INTO AAAAABS (SelfID, ParentID, CodeName, LongName, NodeIndex, IndexID) VALUES"
              " ('00001', '00000', '01', '办公室', 1, 1)");
    context.Seeded = {{kMode, AssetItem(admin, "A", "购入", account("2241"))},
                      {kInUse, AssetItem(admin, "U", "在用")},
                      {kDepreciationAccount, account("560205")},
                      {kBusinessItem, set->Scalar("SELECT subjectID FROM AAAAAGF WHERE ModelID > 0 LIMIT 1")}};
    context.Caller = TServerFixture::kAdminId;
    for (const auto& [code, method, key] : {std::tuple{"S001", "平均年限法", kCard},
                                            std::tuple{"S002", "工作量法", kWorkloadCard}}) {
        TEngineSample card{"AAAABKD", {}, CardValues(code, method)};
        context.Seeded.insert(key, Outcome(admin, card, context));
    }
    context.Caller = kClerk;

    TLedger ledger(set->Handle(), TServerFixture::kAdminId);
    TVoucherHeaderInput header;
    header.Date = context.FirstDay;
    header.VoucherTypeID = 1;
    header.Summary = QStringLiteral("提现");
    TVoucherLineInput debit, credit;
    debit.AccountID = context.Bank;
    debit.Debit = 100;
    credit.AccountID = context.Cash;
    credit.Credit = 100;
    const qint64 voucher = ledger.SaveVoucher(header, {debit, credit});
    context.Seeded.insert(kDraft, ledger.CopyToDrafts(voucher));
    ledger.DeleteVoucher(voucher);

    fixture.WriteSetValue("RPOpenMonth", "1");
    TCashierBooks books(ledger);
    TCashierLine line;
    line.Kind = CashierCalls::kCashJournal;
    line.Date = context.FirstDay;
    line.Period = 1;
    line.AccountID = context.Cash;
    line.SerialNo = books.NextSerial(line.Kind, false, line.Date);
    line.Debit = 100;
    line.Summary = QStringLiteral("收款");
    context.Seeded.insert(kJournalLine, books.SaveLine(line));
    context.Seeded.insert(kOpenedHeader, set->Scalar("SELECT max(BillID) + 1 FROM AAAAAHR"));
}

TEST(CallRightsOfEngines, AClerkWithoutTheRightIsRefusedAndTheAdministratorIsNot)
{
    TServerFixture fixture;
    fixture.Settings().ServerAdminPassword = kServerAdminPassword;
    fixture.Settings().LoginDelayBaseMs = 40;
    fixture.Start();
    fixture.CreateStandardAccountSet();
    fixture.AddOperator(TServerFixture::kDbName, kClerk, "王会计", "clerk", false, QString(500, '0'));
    auto clerk = fixture.Connect();
    ASSERT_EQ(fixture.Login(*clerk, TServerFixture::kDbName, kClerk, "clerk"), 0);
    auto admin = fixture.LoggedInClient();
    const int category = ReturnValue(CallProcedure(*admin->GetAppServer(), "AAAABKC",
                                                   {{"@szDbName", "C"}, {"@szFullname", "运输设备"}}));
    ASSERT_GT(category, 0);
    QVariantList backup{"CW", TServerFixture::kDbName, "样本备份", "", -1};
    CallMethod(*admin->GetAppServer(), PeriodEndCalls::BackupAccountSet, backup);
    ASSERT_EQ(backup[4].toInt(), 0);
    auto set = fixture.OpenAccountSet();
    TSampleContext context;
    context.Caller = kClerk;
    context.Category = category;
    context.Cash = set->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1001'").toString();
    context.Bank = set->Scalar("SELECT SelfID FROM AAAAAGE WHERE CodeName = '1002'").toString();
    context.FirstDay = set->Scalar("SELECT StartDate FROM AAAAAGH WHERE Period = 1").toString();
    context.BackupFolder = ServerPath(*admin->GetAppServer()) + "\\Backup";
    QVariantList listed{"CW", context.BackupFolder, QVariant()};
    CallMethod(*admin->GetAppServer(), MaintenanceCalls::GetBackupList, listed);
    context.SampleBackup = context.BackupFolder + "\\" + FromGbk(listed[2].toByteArray()).section('|', 0, 0);
    context.ServerAdmin = fixture.Settings().ServerAdminName;
    context.ServerPassword = QStringLiteral("wrong");
    context.DataDir = fixture.DataDir();
    SeedRecords(fixture, *admin->GetAppServer(), context);
    for (const QString& seeded : {kCard, kWorkloadCard, kDraft, kJournalLine, kBusinessItem})
        ASSERT_GT(context.Seeded.value(seeded).toLongLong(), 0) << seeded.toStdString();
    const QVariant before = set->Scalar("PRAGMA data_version");
    for (const TEngineSample& sample : EngineSamples()) {
        SCOPED_TRACE(sample.Call);
        EXPECT_EQ(Outcome(*clerk->GetAppServer(), sample, context),
                  sample.Refusal == kStagesOnly ? 0 : sample.Refusal);
    }
    EXPECT_EQ(set->Scalar("PRAGMA data_version"), before) << "a refused call wrote";
    EXPECT_EQ(TStorage(fixture.DataDir()).OpenMaster()->Scalar("SELECT count(*) FROM QuillDataBaseCW").toInt(), 1)
        << "a refused call made a set";

    // The rebuild asks the set for the administrator alone.
    QVariantList master{"Master", 0, "CW9.31"};
    clerk->GetAppServer()->Call(1207, master);
    context.Caller = TServerFixture::kAdminId;
    context.ServerPassword = kServerAdminPassword;
    for (const TEngineSample& sample : EngineSamples()) {
        SCOPED_TRACE(sample.Call);
        const int outcome = Outcome(*admin->GetAppServer(), sample, context);
        if (sample.Refusal == kStagesOnly)
            EXPECT_EQ(outcome, 0);
        else
            EXPECT_NE(outcome, sample.Refusal);
        EXPECT_NE(outcome, kErrorReply);
    }
}

// The same on the demonstration set, restored as anyone may restore it.
TEST(CallRightsOfEngines, OnTheDemonstrationSetAClerkIsRefusedAndTheAdministratorIsNot)
{
    TServerFixture fixture;
    fixture.Settings().AdminPassword = TServerFixture::kAdminPassword;
    fixture.Start();
    fixture.CreateAccountSet();
    auto admin = fixture.LoggedInClient();
    AppServer& server = *admin->GetAppServer();
    const QString demoFolder = ServerPath(server) + "\\Demo";
    QVariantList listed{"CW", demoFolder, QVariant()};
    CallMethod(server, MaintenanceCalls::GetBackupList, listed);
    const QString demo = FromGbk(listed[2].toByteArray()).section('|', 0, 0);
    QVariantList restore{"CW", "DEMOSET", demoFolder + "\\" + demo, "演示账套", "Demo", -1};
    CallMethod(server, MaintenanceCalls::RestoreAccountSet, restore);
    ASSERT_EQ(restore[5].toInt(), 0);
    const QString clerkId = QStringLiteral("00900");
    fixture.AddOperator("DEMOSET", clerkId, "王会计", "clerk", false, QString(500, '0'));
    auto clerk = fixture.Connect();
    ASSERT_EQ(fixture.Login(*clerk, "DEMOSET", clerkId, "clerk"), 0);
    ASSERT_EQ(fixture.Login(*admin, "DEMOSET"), 0);
    auto set = fixture.OpenAccountSet("DEMOSET");
    TSampleContext context;
    context.Caller = clerkId;
    context.FirstDay = set->Scalar("SELECT EndDate FROM AAAAAGH WHERE Period = 2").toString();
    context.Seeded.insert(kCard, set->Scalar("SELECT BillID FROM AAAAAID WHERE CodeName = 'GD001' AND IsBaseInfo = 0"));
    // The card's own figures, in another place.
    const QVariantList card = set->Query("SELECT DepartmentID, StateID, OriTotal, Pvalrate, Pvalue, Deptype, Pmonth,"
                                         " Depatypeid, LessFix, Monthrate, Monthdep, Netvalue FROM AAAAAID WHERE BillID = ?",
                                         {context.Seeded.value(kCard)})
                                  .value(0);
    ASSERT_EQ(card.size(), 12);
    const QList<QPair<QString, QVariant>> change{
        {"@szCurOperateID", kCaller}, {"@BillID", 0},           {"@FixCode", kCard},        {"@DepartmentID", card[0]},
        {"@StateID", card[1]},        {"@OriTotal", card[2]},   {"@Pvalrate", card[3]},     {"@Pvalue", card[4]},
        {"@Deptype", card[5]},        {"@Pmonth", card[6]},     {"@Depatypeid", card[7]},   {"@DoFixDep", true},
        {"@LessFix", card[8]},        {"@acountcode", 0},       {"@Comment", "搬迁"},       {"@period", 2},
        {"@Year", set->Scalar("SELECT substr(StartDate, 1, 4) FROM AAAAAGH WHERE Period = 1").toInt()},
        {"@Monthrate", card[9]},      {"@Monthdep", card[10]},  {"@Netvalue", card[11]},    {"@ChangeType", "C"},
        {"@StockPlace", "二号楼"}};

    // Step by step, the clerk first: his reversal meets the administrator's run, so only the
    // right keeps him from the period's own refusal (its decrease).
    for (const TEngineSample& sample : DemoSamples(change)) {
        SCOPED_TRACE(sample.Call);
        const QVariant before = set->Scalar("PRAGMA data_version");
        context.Caller = clerkId;
        EXPECT_EQ(Outcome(*clerk->GetAppServer(), sample, context), sample.Refusal);
        EXPECT_EQ(set->Scalar("PRAGMA data_version"), before) << "a refused call wrote";
        context.Caller = TServerFixture::kAdminId;
        const int outcome = Outcome(server, sample, context);
        EXPECT_NE(outcome, sample.Refusal);
        EXPECT_NE(outcome, kErrorReply);
    }
}

}  // namespace
