/*
 * Builds a unique index and a set of BEFORE triggers on AAAAAHW, each refusing one kind of write
 * with its own message. Every update must pass all the update triggers, so a rule can be changed
 * in its own condition, while the delete mark and status rules share UseChanged.
 */
#include "server/schema/ChequeGuards.h"

namespace {

constexpr int kChequeModule = 414;

std::string Refuse(const std::string& message)
{
    return " BEGIN SELECT RAISE(ABORT, '" + message + "'); END;\n";
}

// A condition that evaluates to NULL does not fire its trigger, which is why the conditions wrap
// nullable columns in coalesce.
std::string Trigger(const std::string& name, const std::string& event, const std::string& condition,
                    const std::string& message)
{
    return "CREATE TRIGGER IF NOT EXISTS [AAAAAHW_" + name + "] BEFORE " + event + " ON [AAAAAHW] WHEN " + condition
           + Refuse(message);
}

// A use's date: the first ten characters of its time, when it has one.
std::string DatedBefore(const std::string& column)
{
    // Only the day counts: for a purchase at '2024-05-10 09:30', a use at '2024-05-10 08:00'
    // passes and one on '2024-05-09' is refused. A blank time is not tested.
    return "(trim(coalesce(NEW." + column + ", '')) <> '' AND substr(NEW." + column
           + ", 1, 10) < substr(NEW.buytime, 1, 10))";
}

// The columns that must stay as they are while a cheque remains at status 0 or receives its delete
// mark.
const char* kUseColumns[] = {"useman", "usetime", "uselimit", "usemoney", "gathereid", "hxr", "used", "blankouttime"};

std::string UseChanged()
{
    std::string sql;
    for (const char* column : kUseColumns)
        sql += std::string(sql.empty() ? "(" : " OR ") + "NEW." + column + " IS NOT OLD." + column;
    return sql + ")";
}

}  // namespace

std::string ChequeGuardsMigration()
{
    // Status may go from 0 to 1, 2 or 3 and from 1 to 2 or 3; saving 1 again may change its use. A
    // delete mark needs status 0 before and after, and a marked row takes no further update, so
    // the mark cannot be withdrawn. Amounts compare in whole hundredths: against a limit of 100,
    // 100.004 rounds to 10000 and passes, while 100.01 gives 10001 and is refused.
    const std::string right = std::to_string(kChequeModule);
    return "CREATE UNIQUE INDEX IF NOT EXISTS [AAAAAHW_bank_number] ON [AAAAAHW] ([bankid], [checknum]);\n"
           + Trigger("server_insert", "INSERT", "NOT QUILL_LEDGER_WRITING()", "支票只能通过支票购入登记")
           + Trigger("server_delete", "DELETE", "NOT QUILL_LEDGER_WRITING()", "支票不能删除，只能作删除标记")
           + Trigger("client_right", "UPDATE", "QUILL_CLIENT_TEXT() AND NOT QUILL_CLIENT_RIGHT(" + right + ")",
                     "没有支票管理的权限")
           + Trigger("identity", "UPDATE",
                     "NEW.id IS NOT OLD.id OR NEW.bankid IS NOT OLD.bankid OR NEW.bankname IS NOT OLD.bankname"
                     " OR NEW.checknum IS NOT OLD.checknum OR NEW.checktype IS NOT OLD.checktype"
                     " OR NEW.buytime IS NOT OLD.buytime OR NEW.buyman IS NOT OLD.buyman",
                     "支票的银行、号码、类别和购置记录不能修改")
           + Trigger("deleted_row", "UPDATE", "coalesce(OLD.deleted, 0) <> 0", "已删除的支票不能修改")
           + Trigger("delete_mark", "UPDATE",
                     "coalesce(NEW.deleted, 0) NOT IN (0, 1) OR (coalesce(NEW.deleted, 0) = 1"
                     " AND (coalesce(OLD.status, 0) <> 0 OR NEW.status IS NOT OLD.status OR " + UseChanged() + "))",
                     "该支票已经使用，不能删除！")
           + Trigger("status", "UPDATE",
                     "coalesce(NEW.status, -1) NOT IN (0, 1, 2, 3)"
                     " OR (coalesce(OLD.status, 0) = 1 AND NEW.status = 0)"
                     " OR (coalesce(OLD.status, 0) IN (2, 3) AND NEW.status IS NOT OLD.status)"
                     " OR (coalesce(OLD.status, 0) = 0 AND NEW.status = 0 AND " + UseChanged() + ")",
                     "支票的状态不能这样改变：未使用的可领用、核销或作废，领用的可核销或作废，核销和作废的只能照原样保存")
           + Trigger("use_person", "UPDATE",
                     "(NEW.status IN (1, 2, 3) AND trim(coalesce(NEW.useman, '')) = '')"
                     " OR (NEW.status IN (2, 3) AND trim(coalesce(NEW.hxr, '')) = '')",
                     "领用的支票须有领用人，核销或作废的还须有核销或作废人")
           + Trigger("amounts", "UPDATE",
                     "coalesce(NEW.uselimit, 0) < 0 OR coalesce(NEW.usemoney, 0) < 0"
                     " OR round(coalesce(NEW.usemoney, 0) * 100) > round(coalesce(NEW.uselimit, 0) * 100)",
                     "支票的使用金额不能大于使用限额")
           + Trigger("dates", "UPDATE", DatedBefore("usetime") + " OR " + DatedBefore("blankouttime"),
                     "支票领用日期、核销日期或作废日期不能小于支票购置日期！");
}
