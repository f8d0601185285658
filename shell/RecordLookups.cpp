/*
 * Answers questions about records and accounts from server calls, system values and SQL. The
 * single-record lookups share AskBasicInfoText, while GetSubjectPathText calls
 * GetBasicInfoFullNames once per named level. The multi-name lookup and the voucher lookup fill
 * datasets owned by DataModule1 and close them first, so whatever a caller had open there is lost.
 * Account tests compare ids as text, some by prefix and some by the whole id, and that choice
 * decides whether accounts below the named one are included.
 */
#include "shell/RecordLookups.h"

#include "platform/RecordIds.h"
#include "shell/ConfigSwitches.h"
#include "shell/core/Conversions.h"
#include "shell/DataModule1.h"
#include "shell/ServerResult.h"
#include "shell/ShellServerCalls.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"

namespace {

constexpr int kTopLevelIdLength = 2 * kIdSegmentLength;  // below the class roots
const QString kNoRecord = QStringLiteral("%%");

// The text is returned whatever the status, so a caller must look at found before using it.
QString AskBasicInfoText(QChar kind, const QChar field, const QString& id, bool& found)
{
    const ShellServer::TBasicInfoText answer =
        ShellServer::GetBasicInfoText(*DataModule1->GetServer(), kind, field, id);
    found = CheckServerResult(answer.Status, QString());
    return answer.Text;
}

}  // namespace

void GetBasicInfoUserCode(QChar kind, const QString& id, QString& code)
{
    // Emptied before the request, so the code stays empty when the server refuses or an exception
    // passes through to the caller.
    code.clear();
    bool found = false;
    const QString value = AskBasicInfoText(kind, QLatin1Char('U'), id, found);
    if (found)
        code = value;
}

void GetBasicInfoFullName(QChar kind, const QString& id, QString& name)
{
    name.clear();
    if (id.trimmed().isEmpty())
        return;
    try {
        bool found = false;
        const QString value = AskBasicInfoText(kind, QLatin1Char('F'), id, found);
        if (found)
            name = value;
    } catch (const std::exception&) {
    }
}

void GetBasicInfoFullNames(QString& accountId, const QString& /*reserved1*/, QString& unitId,
                           QString& employeeId, const QString& /*reserved2*/, QChar mode)
{
    // This happens before the try block, so the caller's blank ids are replaced even when the
    // request then fails.
    for (QString* id : {&accountId, &unitId, &employeeId})
        if (id->trimmed().isEmpty())
            *id = kNoRecord;
    try {
        TClientDataSet* dataSet = DataModule1->SubDataSet;
        // The dataset is shared: a filter or parameters left by an earlier use would otherwise
        // still apply when it is opened below.
        dataSet->Close();
        dataSet->SetFilter(QString());
        dataSet->Params().Clear();
        ShellServer::GetRecordNames(*DataModule1->GetServer(), accountId, unitId, employeeId);
        dataSet->Open();
        dataSet->First();
        // With another mode the variables keep their ids, or "%%" where they were blank.
        if (mode == QLatin1Char('N')) {
            accountId = dataSet->FieldByName(QStringLiteral("AFULLNAME"))->AsString();
            unitId = dataSet->FieldByName(QStringLiteral("BFULLNAME"))->AsString();
            employeeId = dataSet->FieldByName(QStringLiteral("EFULLNAME"))->AsString();
        }
    } catch (const std::exception&) {
    }
}

QString GetSubjectPathText(const QString& subjectId)
{
    QString path;
    for (const QString& id : PathOf(subjectId)) {
        if (id.size() < kTopLevelIdLength)
            continue;  // the class roots have no names of their own
        // name goes in as the id and comes back as the full name. When the lookup fails it still
        // holds the id, which then appears in the path.
        QString name = id, unit, employee;
        GetBasicInfoFullNames(name, QString(), unit, employee, QString(), QLatin1Char('N'));
        path += QStringLiteral("→") + name;
    }
    // Each level was added with an arrow in front, so the first one is dropped: "→A→B" becomes
    // "A→B", and an empty path stays empty.
    return path.mid(1);
}

bool IsDebitNatureSubject(const QString& subjectId)
{
    // The prefix takes in the accounts below as well: "0000100002" gives true, "0000200001" gives
    // false.
    return subjectId.startsWith(QLatin1String("00001")) || subjectId.startsWith(QLatin1String("00004"));
}

bool IsCashOrBankSubject(const QString& subjectId)
{
    const QString top = subjectId.left(kTopLevelIdLength);
    const QString cash = GetSystemAccountID(QStringLiteral("ACCOUNT_CASH_MONEY_ID"));
    const QString bank = GetSystemAccountID(QStringLiteral("ACCOUNT_CASH_BANK_ID"));
    // The isEmpty tests matter when an account is not configured: without them an empty subjectId
    // would equal the empty setting and count as cash or bank.
    return (!cash.isEmpty() && top == cash) || (!bank.isEmpty() && top == bank);
}

bool IsSubjectUsableInVoucher(const QString& subjectId)
{
    // Either setting lifts the restriction for all accounts. Otherwise the three below are refused
    // by exact id, so accounts beneath them remain usable.
    if (IsConfigOn(42) || StrToIntSafe(GetSysValue(QStringLiteral("JXCAndCW"))) == 1)
        return true;
    for (const char* key : {"ACCOUNT_STOCK_GOODS_ID", "ACCOUNT_SELL_INCOME_ID", "ACCOUNT_SELL_COST_ID"})
        if (subjectId == GetSystemAccountID(QString::fromLatin1(key)))
            return false;
    return true;
}

bool CheckSubjectUsable(const QString& /*subjectId*/) { return true; }

// The set's switch is asked of the server only for the two accounts it concerns.
QChar GetSubjectUnitKind(const QString& subjectId)
{
    const bool receivable = subjectId == GetSystemAccountID(QStringLiteral("ACCOUNT_SHOULD_RECEIVE_ID"));
    // Asked after the receivable test has failed, which saves a lookup and keeps the two kinds
    // exclusive.
    const bool payable = !receivable && subjectId == GetSystemAccountID(QStringLiteral("ACCOUNT_PAYOUT_ARREAR_ID"));
    if (!(receivable || payable) || IsJXCAndCW())
        return QLatin1Char(' ');
    return receivable ? QLatin1Char('C') : QLatin1Char('S');
}

bool SubjectHasAuxCheck(const QString& subjectId)
{
    // One flag set is enough. The id is matched whole, so flags on parent or child accounts do not
    // count.
    const QString sql = QStringLiteral(
        "select SelfID from AAAAAGE where SelfID = %1 and (CheckDep = 1 or CheckBType = 1 or "
        "CheckEType = 1 or CheckQty = 1 or CheckClient = 1 or CheckMType = 1 or CheckJType = 1)")
                            .arg(QuotedStr(subjectId));
    return OpenSQL(sql, nullptr);
}

bool GetVoucherOriginBill(int voucherId, QString& typeName, QString& date, QString& number,
                          int& billType, int& billId)
{
    TClientDataSet* dataSet = DataModule1->QueryDataSet2;
    dataSet->Close();
    const QString sql =
        QStringLiteral("if exists (select * from sysobjects where id = object_id('[AAAAABG]') and "
                       "OBJECTPROPERTY(id, 'IsUserTable') = 1)\r"
                       "select BM.BillID, BM.BillType, BM.Number, BM.[Date], T.LongName as TypeName "
                       "from AAAAAHR VM join AAAAABG BM on VM.OriginVchcode = BM.BillID join AAAAABQ T "
                       "on BM.BillType = T.BillType where VM.ModeNo = 11 and VM.BillID = %1")
            .arg(voucherId);
    if (!OpenSQL(sql, dataSet))
        return false;
    bool found = false;
    if (!dataSet->IsEmpty()) {
        dataSet->First();
        typeName = dataSet->FieldByName(QStringLiteral("TypeName"))->AsString();
        date = dataSet->FieldByName(QStringLiteral("Date"))->AsString();
        number = dataSet->FieldByName(QStringLiteral("Number"))->AsString();
        billType = dataSet->FieldByName(QStringLiteral("BillType"))->AsInteger();
        billId = dataSet->FieldByName(QStringLiteral("BillID"))->AsInteger();
        // A row with an empty type name counts as no bill, although the output variables have been
        // filled by then. When the query itself fails they are left untouched.
        found = !typeName.isEmpty();
    }
    dataSet->Close();
    return found;
}

bool OpenJxcBill(const QString&, const QString&, const QString&) { return true; }
