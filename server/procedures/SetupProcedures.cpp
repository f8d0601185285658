// Stored procedures of account-set setup: adding and changing an account (AAAABEX, AAAABHO),
// whether an account is in use (AAAABDN) and the configuration switches (AAAABET).
#include "server/procedures/Procedures.h"

#include "platform/calls/SetupCalls.h"
#include "platform/Gbk.h"
#include "platform/RecordIds.h"
#include "server/accountset/Bopomofo.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"
#include "server/storage/Database.h"
#include "server/storage/UnitOfWork.h"

namespace {

constexpr int kOk = 0;
constexpr int kRefused = -1;

// A refusal with the message the card shows.
struct ERefusal {
    QString Message;
};

// Byte limits of the account's texts (the table's column sizes, counted in GBK bytes).
struct TTextLimit {
    const char* Param;
    const char* Caption;
    int Bytes;
};
const TTextLimit kTextLimits[] = {
    {"@prm_FullName", "科目全名", 100}, {"@prm_Name", "科目简名", 50},
    {"@prm_UserCode", "科目编号", 30},  {"@prm_Memo", "用户注解", 256},
    {"@prm_namepy", "助记码", 30},      {"@prm_QtyUnit", "数量单位", 10},
};

// The account's fields as the card sends them, trimmed of the blanks it pads them with.
struct TAccountFields {
    QString FullName, Name, Code, Memo, NamePy, Direction, QtyUnit, MtypeId;
    int CheckCash = 0, CheckDep = 0, CheckEtype = 0, CheckClient = 0, CheckBtype = 0, CheckQty = 0;
    int CheckMtype = 0, CheckWaiBi = 0, CheckWaiBiId = 0, CheckJtype = 0, ForRetail = 0;
};

int Flag(TProcedureCall& call, const char* name) { return call.Int(name) != 0 ? 1 : 0; }

TAccountFields ReadFields(TProcedureCall& call)
{
    for (const TTextLimit& limit : kTextLimits)
        if (GbkByteLength(call.Text(limit.Param).trimmed()) > limit.Bytes)
            throw ERefusal{QStringLiteral("%1不能超过%2个字节！").arg(limit.Caption).arg(limit.Bytes)};
    TAccountFields f;
    f.FullName = call.Text("@prm_FullName").trimmed();
    f.Name = call.Text("@prm_Name").trimmed();
    f.Code = call.Text("@prm_UserCode").trimmed();
    f.Memo = call.Text("@prm_Memo").trimmed();
    f.NamePy = call.Text("@prm_namepy").trimmed();
    f.Direction = call.Text("@prm_Direction").trimmed().compare("d", Qt::CaseInsensitive) == 0
                      ? QStringLiteral("d") : QStringLiteral("l");
    f.QtyUnit = call.Text("@prm_QtyUnit").trimmed();
    f.MtypeId = call.Text("@prm_CheckMtypeID").trimmed();
    f.CheckCash = Flag(call, "@prm_CheckCash");
    f.CheckDep = Flag(call, "@prm_CheckDep");
    f.CheckEtype = Flag(call, "@prm_CheckEtype");
    f.CheckClient = Flag(call, "@prm_CheckClient");
    f.CheckBtype = Flag(call, "@prm_CheckBtype");
    f.CheckQty = Flag(call, "@prm_CheckQty");
    f.CheckMtype = Flag(call, "@prm_CheckMtype");
    f.CheckWaiBi = Flag(call, "@prm_CheckWaiBi");
    f.CheckWaiBiId = call.Int("@prm_CheckWaiBiID");
    f.CheckJtype = Flag(call, "@prm_CheckJtype");
    f.ForRetail = Flag(call, "@prm_ForRetail");
    if (f.FullName.isEmpty())
        throw ERefusal{QStringLiteral("科目全名不能全为空!")};
    if (f.Code.isEmpty())
        throw ERefusal{QStringLiteral("科目编号不能全为空!")};
    for (QChar c : f.Code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw ERefusal{QStringLiteral("科目编号里面不能有非0~9的字母出现！")};
    if (f.CheckClient && f.CheckBtype)
        throw ERefusal{QStringLiteral("科目不能同时核算客户往来和供应商往来！")};
    if (f.CheckDep + f.CheckEtype + f.CheckClient + f.CheckBtype + f.CheckQty + f.CheckMtype > 3)
        throw ERefusal{QStringLiteral(
            "辅助核算种类的数量（不包括使用外币和核算现金流量）不能超过三个，请您重新选择！")};
    if (f.Name.isEmpty())
        f.Name = GbkLeft(f.FullName, 4);
    if (f.NamePy.isEmpty())
        f.NamePy = BopomofoOf(f.FullName);
    return f;
}

// The code length the account set prescribes for an account of the level (1 = first level),
// 0 when the level has none.
int CodeLengthOfLevel(TDatabase& set, int level)
{
    int total = 0;
    for (int n = 1; n <= level; ++n) {
        const QVariant value = set.Scalar(
            "SELECT SysValue FROM AAAAAHJ WHERE lower(SysName) = lower(?)",
            {QStringLiteral("ATypeIDLength%1").arg(n)});
        const int length = value.toString().trimmed().toInt();
        if (length <= 0)
            return 0;
        total += length;
    }
    return total;
}

struct TParentRow {
    QString SelfId;
    QString Code;  // empty for the class roots and the virtual root
    double Balances = 0;
};

// The account level of an id: the class roots (5 characters) are level 0.
int LevelOf(const QString& selfId) { return int(selfId.size()) / kIdSegmentLength - 1; }

TParentRow ReadParent(TDatabase& set, const QString& parentId)
{
    if (parentId == kRootParentId)
        return {kRootParentId, QString(), 0};
    const QList<QVariantList> rows = set.Query(
        "SELECT SelfID, CodeName, abs(DebitTTL00) + abs(LendTTL00) + abs(DebitTTL) + abs(LendTTL) "
        "FROM AAAAAGE WHERE SelfID = ? AND deleted = 0", {parentId});
    if (rows.isEmpty())
        throw ERefusal{QStringLiteral("上级科目不存在或已被删除！")};
    const QString selfId = rows[0][0].toString();
    return {selfId, selfId.size() > kIdSegmentLength ? rows[0][1].toString().trimmed() : QString(),
            rows[0][2].toDouble()};
}

// Codes are unique among the live accounts and follow the account set's lengths per level;
// below an account a code begins with the parent's code.
void CheckCode(TDatabase& set, const TAccountFields& f, const TParentRow& parent, int level,
               const QString& ownId)
{
    const QVariant other = set.Scalar(
        "SELECT SelfID FROM AAAAAGE WHERE deleted = 0 AND trim(CodeName) = ? AND SelfID <> ?",
        {f.Code, ownId});
    if (!other.isNull())
        throw ERefusal{QStringLiteral("科目编号“%1”已经存在，请重新输入！").arg(f.Code)};
    if (level < 1)
        return;
    const int length = CodeLengthOfLevel(set, level);
    if (length > 0 && f.Code.size() != length)
        throw ERefusal{QStringLiteral("第%1级科目的编号必须是%2位！").arg(level).arg(length)};
    if (!parent.Code.isEmpty() && !f.Code.startsWith(parent.Code))
        throw ERefusal{QStringLiteral("科目编号必须以上级科目的编号“%1”开头！").arg(parent.Code)};
}

bool HasVoucherLines(TDatabase& set, const QString& selfId)
{
    return !set.Scalar("SELECT 1 FROM AAAAAHO WHERE AccountID = ? LIMIT 1", {selfId}).isNull();
}

// The next free id below the parent.
QString NextChildId(TDatabase& set, const QString& parentId)
{
    const QVariant last = set.Scalar(
        "SELECT max(substr(SelfID, ?)) FROM AAAAAGE WHERE ParentID = ? AND length(SelfID) = ?",
        {parentId == kRootParentId ? 1 : parentId.size() + 1, parentId,
         parentId == kRootParentId ? kIdSegmentLength : parentId.size() + kIdSegmentLength});
    const int next = last.isNull() ? 1 : last.toString().toInt() + 1;
    if (next > 99999)
        throw ERefusal{QStringLiteral("该科目下的明细科目已满，不能再增加！")};
    const QString suffix = QStringLiteral("%1").arg(next, kIdSegmentLength, 10, QLatin1Char('0'));
    return parentId == kRootParentId ? suffix : parentId + suffix;
}

int Refuse(TProcedureCall& call, const QString& message)
{
    call.SetOutput("@prm_AppCode", kRefused);
    call.SetOutput("@prm_ErrorMsg", message);
    return kRefused;
}

int Accept(TProcedureCall& call)
{
    call.SetOutput("@prm_AppCode", kOk);
    call.SetOutput("@prm_ErrorMsg", QString());
    return kOk;
}

// AAAABEX: adds an account below the parent. A parent that is an account with balances or
// voucher lines cannot become a class. All rows change in one transaction.
int AddAccount(TProcedureCall& call)
{
    TDatabase& set = *call.Session.AccountSet();
    try {
        const TAccountFields f = ReadFields(call);
        QString parentId = call.Text("@prm_Parid").trimmed();
        if (parentId.isEmpty())
            parentId = kRootParentId;
        TUnitOfWork transaction(set.Handle(), "add the account");
        const TParentRow parent = ReadParent(set, parentId);
        if (parent.SelfId.size() > kIdSegmentLength && std::abs(parent.Balances) > 0.000001)
            throw ERefusal{QStringLiteral("会计科目有期初或当前的余额，不能添加或分类")};
        if (parent.SelfId.size() > kIdSegmentLength && HasVoucherLines(set, parent.SelfId))
            throw ERefusal{QStringLiteral("上级科目已经有凭证，不能增加下级科目！")};
        const QString selfId = NextChildId(set, parent.SelfId);
        CheckCode(set, f, parent, LevelOf(selfId), selfId);
        set.Query(
            "INSERT INTO AAAAAGE (SelfID, ParentID, CodeName, LongName, ShortName, Bopomofo, Memo, "
            "NodeSum, NodeIndex, NodeCount, deleted, Direction, CheckMoneySpare, CheckDep, CheckEType, "
            "CheckClient, CheckBType, CheckQty, QtyUnit, CheckMType, CheckMtypeID, CheckWaiBi, "
            "CheckWaiBiID, CheckJType, ForRetail, Total00) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, 0, 0, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
            {selfId, parent.SelfId, f.Code, f.FullName, f.Name, f.NamePy, f.Memo,
             int(selfId.size()) / kIdSegmentLength, f.Direction, f.CheckCash, f.CheckDep, f.CheckEtype,
             f.CheckClient, f.CheckBtype, f.CheckQty, f.QtyUnit, f.CheckMtype,
             f.CheckMtype ? f.MtypeId : QString(), f.CheckWaiBi, f.CheckWaiBi ? f.CheckWaiBiId : 0,
             f.CheckJtype, f.ForRetail});
        set.Query("UPDATE AAAAAGE SET NodeSum = NodeSum + 1, NodeCount = NodeCount + 1 "
                  "WHERE SelfID = ?", {parent.SelfId});
        transaction.Commit();
        return Accept(call);
    } catch (const ERefusal& refusal) {
        return Refuse(call, refusal.Message);
    }
}

// AAAABHO: changes an account's texts and flags.
int ChangeAccount(TProcedureCall& call)
{
    TDatabase& set = *call.Session.AccountSet();
    try {
        const TAccountFields f = ReadFields(call);
        const QString selfId = call.Text("@prm_TypeId").trimmed();
        TUnitOfWork transaction(set.Handle(), "change the account");
        const QList<QVariantList> rows = set.Query(
            "SELECT ParentID, SYSROW, Direction FROM AAAAAGE WHERE SelfID = ? AND deleted = 0",
            {selfId});
        if (rows.isEmpty() || selfId.size() <= kIdSegmentLength)
            throw ERefusal{QStringLiteral("科目不存在或已被删除！")};
        const TParentRow parent = ReadParent(set, rows[0][0].toString().trimmed());
        CheckCode(set, f, parent, LevelOf(selfId), selfId);
        // A system account keeps its direction.
        const QString direction = rows[0][1].toInt() != 0 ? rows[0][2].toString() : f.Direction;
        set.Query(
            "UPDATE AAAAAGE SET CodeName = ?, LongName = ?, ShortName = ?, Bopomofo = ?, Memo = ?, "
            "Direction = ?, CheckMoneySpare = ?, CheckDep = ?, CheckEType = ?, CheckClient = ?, "
            "CheckBType = ?, CheckQty = ?, QtyUnit = ?, CheckMType = ?, CheckMtypeID = ?, "
            "CheckWaiBi = ?, CheckWaiBiID = ?, CheckJType = ?, ForRetail = ? WHERE SelfID = ?",
            {f.Code, f.FullName, f.Name, f.NamePy, f.Memo, direction, f.CheckCash, f.CheckDep,
             f.CheckEtype, f.CheckClient, f.CheckBtype, f.CheckQty, f.QtyUnit, f.CheckMtype,
             f.CheckMtype ? f.MtypeId : QString(), f.CheckWaiBi, f.CheckWaiBi ? f.CheckWaiBiId : 0,
             f.CheckJtype, f.ForRetail, selfId});
        transaction.Commit();
        return Accept(call);
    } catch (const ERefusal& refusal) {
        return Refuse(call, refusal.Message);
    }
}

// AAAABDN: an account (or one below it) is in use when voucher lines name it.
int AccountInUse(TProcedureCall& call)
{
    TDatabase& set = *call.Session.AccountSet();
    const QString selfId = call.Text("@prm_TypeId").trimmed();
    const bool used = !selfId.isEmpty()
                      && !set.Scalar("SELECT 1 FROM AAAAAHO WHERE AccountID LIKE ? LIMIT 1",
                                     {selfId + QLatin1Char('%')}).isNull();
    call.SetOutput("@Prm_Used", used ? 1 : 0);
    return kOk;
}

// AAAABET (@prm_ModuleNo): the configuration switches in number order.
int ConfigSwitches(TProcedureCall& call)
{
    TDatabase& set = *call.Session.AccountSet();
    call.Rows.Fields = {{"ConID", TFieldType::ftInteger, 0},
                        {"STATS", TFieldType::ftInteger, 0},
                        {"ISJINXIAOCUN", TFieldType::ftInteger, 0},
                        {"RENZHEN", TFieldType::ftInteger, 0},
                        {"ShortName", TFieldType::ftString, 100}};
    for (const QVariantList& row : set.Query(
             "SELECT ConID, Stats, ISJINXIAOCUN, RENZHEN, ShortName FROM AAAAAHK ORDER BY ConID"))
        call.Rows.Rows.append({row[0].toInt(), row[1].toInt(), row[2].toInt(), row[3].toInt(),
                               row[4].toString()});
    return kOk;
}

}  // namespace

void RegisterSetupProcedures(TProcedureTable& table)
{
    table.Add(SetupCalls::AddAccount, AddAccount);
    table.Add(SetupCalls::ChangeAccount, ChangeAccount);
    table.Add(SetupCalls::AccountInUse, AccountInUse);
    table.Add(SetupCalls::ConfigSwitches, ConfigSwitches);
}
