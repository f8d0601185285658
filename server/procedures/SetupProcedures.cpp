// Stored procedures of account-set setup: adding and changing an account (AAAABEX, AAAABHO),
// whether an account is in use (AAAABDN) and the configuration switches (AAAABET).
#include "server/procedures/Procedures.h"

#include "platform/calls/SetupCalls.h"
#include "platform/Gbk.h"
#include "server/accountset/Bopomofo.h"
#include "server/procedures/ProcedureTable.h"
#include "server/session/Session.h"
#include "server/setupdata/AccountCards.h"

namespace {

constexpr int kOk = 0;
// Serves both as the return value and as @prm_AppCode.
constexpr int kRefused = -1;

using SetupData::EAccountRefusal;
using SetupData::TAccountFields;

// Byte limits of the account's texts (the table's column sizes, counted in GBK bytes).
struct TTextLimit {
    // The caption goes into the refusal text, so the operator reads which field is too long.
    const char* Param;
    const char* Caption;
    int Bytes;
};
const TTextLimit kTextLimits[] = {
    {"@prm_FullName", "科目全名", 100}, {"@prm_Name", "科目简名", 50},
    {"@prm_UserCode", "科目编号", 30},  {"@prm_Memo", "用户注解", 256},
    {"@prm_namepy", "助记码", 30},      {"@prm_QtyUnit", "数量单位", 10},
};

// Folds any non-zero value to 1, so that ReadFields can add flags up to count them: a 5 sent by
// the client counts once.
int Flag(TProcedureCall& call, const char* name) { return call.Int(name) != 0 ? 1 : 0; }

// Decodes and checks the fields that adding and changing an account share. The first rule broken
// throws EAccountRefusal, which both callers turn into an answer.
TAccountFields ReadFields(TProcedureCall& call)
{
    // Lengths are taken after trimming, as the values are stored in the fields below. A Chinese
    // character takes two bytes in GBK, so a full name of 50 such characters just fits its 100
    // bytes and a 51st is refused.
    for (const TTextLimit& limit : kTextLimits)
        if (GbkByteLength(call.Text(limit.Param).trimmed()) > limit.Bytes)
            throw EAccountRefusal{QStringLiteral("%1不能超过%2个字节！").arg(limit.Caption).arg(limit.Bytes)};
    TAccountFields f;
    f.FullName = call.Text("@prm_FullName").trimmed();
    f.Name = call.Text("@prm_Name").trimmed();
    f.Code = call.Text("@prm_UserCode").trimmed();
    f.Memo = call.Text("@prm_Memo").trimmed();
    f.NamePy = call.Text("@prm_namepy").trimmed();
    // Only "d" in either case gives "d"; everything else, an empty text included, becomes "l".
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
    // An id, not a switch, so it keeps its number instead of going through Flag.
    f.CheckWaiBiId = call.Int("@prm_CheckWaiBiID");
    f.CheckJtype = Flag(call, "@prm_CheckJtype");
    f.ForRetail = Flag(call, "@prm_ForRetail");
    if (f.FullName.isEmpty())
        throw EAccountRefusal{QStringLiteral("科目全名不能全为空!")};
    if (f.Code.isEmpty())
        throw EAccountRefusal{QStringLiteral("科目编号不能全为空!")};
    // Compares with the ASCII digits alone, so full-width digits are refused too.
    for (QChar c : f.Code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            throw EAccountRefusal{QStringLiteral("科目编号里面不能有非0~9的字母出现！")};
    if (f.CheckClient && f.CheckBtype)
        throw EAccountRefusal{QStringLiteral("科目不能同时核算客户往来和供应商往来！")};
    // Counts the flags, each 0 or 1: department, employee and quantity together give 3 and pass,
    // while CheckMtype on top gives 4 and is refused. CheckCash, CheckWaiBi and CheckJtype stay
    // out of the sum.
    if (f.CheckDep + f.CheckEtype + f.CheckClient + f.CheckBtype + f.CheckQty + f.CheckMtype > 3)
        throw EAccountRefusal{QStringLiteral(
            "辅助核算种类的数量（不包括使用外币和核算现金流量）不能超过三个，请您重新选择！")};
    // The short name and the mnemonic below are filled in only when left empty, and after the
    // checks above, so the full name they derive from is never empty here.
    if (f.Name.isEmpty())
        f.Name = GbkLeft(f.FullName, 4);
    if (f.NamePy.isEmpty())
        f.NamePy = BopomofoOf(f.FullName);
    return f;
}

// Gives the refusal twice, in the output parameters and as the return value, so a handler can
// return this call directly.
int Refuse(TProcedureCall& call, const QString& message)
{
    call.SetOutput("@prm_AppCode", kRefused);
    call.SetOutput("@prm_ErrorMsg", message);
    return kRefused;
}

// Clears the message as well, so that a successful answer carries no error text.
int Accept(TProcedureCall& call)
{
    call.SetOutput("@prm_AppCode", kOk);
    call.SetOutput("@prm_ErrorMsg", QString());
    return kOk;
}

// AAAABEX: adds an account below the parent.
int AddAccount(TProcedureCall& call)
{
    try {
        // ReadFields runs as an argument, before the account is added, so a refused field leaves
        // the chart untouched. Refusals from either step end in the same handler below.
        SetupData::AddAccount(*call.Session.AccountSet(), ReadFields(call), call.Text("@prm_Parid").trimmed());
        return Accept(call);
    } catch (const EAccountRefusal& refusal) {
        return Refuse(call, refusal.Message);
    }
}

// AAAABHO: changes an account's texts and flags.
int ChangeAccount(TProcedureCall& call)
{
    try {
        // Goes through the same field checks as adding, but names the account itself where
        // AddAccount names the parent.
        SetupData::ChangeAccount(*call.Session.AccountSet(), ReadFields(call), call.Text("@prm_TypeId").trimmed());
        return Accept(call);
    } catch (const EAccountRefusal& refusal) {
        return Refuse(call, refusal.Message);
    }
}

// AAAABDN: an account (or one below it) is in use when voucher lines name it.
int AccountInUse(TProcedureCall& call)
{
    const bool used = SetupData::AccountInUse(*call.Session.AccountSet(), call.Text("@prm_TypeId").trimmed());
    // The answer lies in this output alone; the return value is kOk either way. The capital P does
    // no harm, as parameter names are found without regard to case.
    call.SetOutput("@Prm_Used", used ? 1 : 0);
    return kOk;
}

// AAAABET (@prm_ModuleNo): the configuration switches in number order.
int ConfigSwitches(TProcedureCall& call)
{
    // The fields must keep the order of the columns in ConfigSwitchRows, since the loop below
    // copies each row by position: four integers, then the name.
    call.Rows.Fields = {{"ConID", TFieldType::ftInteger, 0},
                        {"STATS", TFieldType::ftInteger, 0},
                        {"ISJINXIAOCUN", TFieldType::ftInteger, 0},
                        {"RENZHEN", TFieldType::ftInteger, 0},
                        {"ShortName", TFieldType::ftString, 100}};
    for (const QVariantList& row : SetupData::ConfigSwitchRows(*call.Session.AccountSet()))
        call.Rows.Rows.append({row[0].toInt(), row[1].toInt(), row[2].toInt(), row[3].toInt(),
                               row[4].toString()});
    return kOk;
}

}  // namespace

void RegisterSetupProcedures(TProcedureTable& table)
{
    // Without an access argument these take the default, LoggedIn, so none is marked as callable
    // before an operator has logged in.
    table.Add(SetupCalls::AddAccount, AddAccount);
    table.Add(SetupCalls::ChangeAccount, ChangeAccount);
    table.Add(SetupCalls::AccountInUse, AccountInUse);
    table.Add(SetupCalls::ConfigSwitches, ConfigSwitches);
}
