#include "server/schema/OperatorRightsGuards.h"

#include <algorithm>
#include <regex>
#include <stdexcept>
#include <vector>

namespace {

std::string Refuse(const std::string& message)
{
    return " BEGIN SELECT RAISE(ABORT, '" + message + "'); END;\n";
}

// The stored rights of the operators the condition selects (over AAAAAHA) become the union of
// their groups'.
std::string RecomputeRights(const std::string& which)
{
    return " UPDATE AAAAAHA SET [Limit] = (SELECT QUILL_RIGHTS_UNION(g.[Limit]) FROM AAAAAGZ z"
           " JOIN AAAAAGX g ON g.Id = z.GroupId WHERE trim(z.UserId) = trim(AAAAAHA.PersonID))"
           " WHERE " + which + ";";
}

// Whether operator `user` is already in a group exclusive with `group`.
std::string InExclusiveGroup(const std::string& user, const std::string& group)
{
    return "EXISTS (SELECT 1 FROM AAAAAGZ z JOIN AAAAAGY y ON (y.GroupA = z.GroupId AND y.GroupB = " + group
           + ") OR (y.GroupB = z.GroupId AND y.GroupA = " + group + ") WHERE trim(z.UserId) = trim(" + user
           + "))";
}

const char* kGroupRowBad =
    "trim(ifnull(NEW.GroupName, '')) = '' OR QUILL_GBK_BYTES(NEW.GroupName) > 25"
    " OR QUILL_GBK_BYTES(NEW.Memo) > 250 OR NOT QUILL_RIGHTS_WELL_FORMED(NEW.[Limit])";

std::string GroupTriggers()
{
    const std::string badRow =
        Refuse("用户组名称不能为空且不超过25个字节，备注不超过250个字节，权限串不超过500个字符且只含0、1和空格");
    return ClientRightTriggers("AAAAAGX")
           + "CREATE TRIGGER [AAAAAGX_row_insert] BEFORE INSERT ON [AAAAAGX] WHEN " + kGroupRowBad + badRow
           + "CREATE TRIGGER [AAAAAGX_row_update] BEFORE UPDATE ON [AAAAAGX] WHEN " + kGroupRowBad + badRow
           + "CREATE TRIGGER [AAAAAGX_system_mark] BEFORE INSERT ON [AAAAAGX]"
             " WHEN QUILL_CLIENT_TEXT() AND ifnull(NEW.SysId, 0) <> 0"
           + Refuse("只有服务器才能设定系统组")
           + "CREATE TRIGGER [AAAAAGX_system_update] BEFORE UPDATE ON [AAAAAGX] WHEN ifnull(OLD.SysId, 0) <> 0"
             " AND (NEW.GroupName IS NOT OLD.GroupName OR NEW.Memo IS NOT OLD.Memo OR NEW.SysId IS NOT OLD.SysId"
             " OR NEW.Id IS NOT OLD.Id)"
           + Refuse("系统组不可以修改.")
           + "CREATE TRIGGER [AAAAAGX_mark_update] BEFORE UPDATE ON [AAAAAGX] WHEN QUILL_CLIENT_TEXT()"
             " AND ifnull(NEW.SysId, 0) IS NOT ifnull(OLD.SysId, 0)"
           + Refuse("只有服务器才能设定系统组")
           + "CREATE TRIGGER [AAAAAGX_id_update] BEFORE UPDATE ON [AAAAAGX] WHEN NEW.Id IS NOT OLD.Id"
           + Refuse("用户组的编号不能修改")
           + "CREATE TRIGGER [AAAAAGX_system_delete] BEFORE DELETE ON [AAAAAGX] WHEN ifnull(OLD.SysId, 0) <> 0"
           + Refuse("系统组不可以删除.")
           + "CREATE TRIGGER [AAAAAGX_members_delete] BEFORE DELETE ON [AAAAAGX]"
             " WHEN EXISTS (SELECT 1 FROM AAAAAGZ WHERE GroupId = OLD.Id)"
           + Refuse("已经有用户设置了该权限,不可以删除.")
           // A deleted group takes its pairs with it.
           + "CREATE TRIGGER [AAAAAGX_pairs_delete] AFTER DELETE ON [AAAAAGX] BEGIN"
             " DELETE FROM AAAAAGY WHERE GroupA = OLD.Id OR GroupB = OLD.Id; END;\n"
           + "CREATE TRIGGER [AAAAAGX_rights_follow] AFTER UPDATE OF [Limit] ON [AAAAAGX] BEGIN"
           + RecomputeRights("PersonID IN (SELECT trim(UserId) FROM AAAAAGZ WHERE GroupId = NEW.Id)") + " END;\n";
}

std::string ExclusionTriggers()
{
    return ClientRightTriggers("AAAAAGY")
           + "CREATE TRIGGER [AAAAAGY_pair_insert] BEFORE INSERT ON [AAAAAGY] WHEN NEW.GroupA IS NEW.GroupB"
             " OR NOT EXISTS (SELECT 1 FROM AAAAAGX WHERE Id = NEW.GroupA)"
             " OR NOT EXISTS (SELECT 1 FROM AAAAAGX WHERE Id = NEW.GroupB)"
           + Refuse("互斥的两个用户组必须是两个不同的、存在的用户组")
           + "CREATE TRIGGER [AAAAAGY_members_insert] BEFORE INSERT ON [AAAAAGY] WHEN EXISTS (SELECT 1 FROM AAAAAGZ a"
             " JOIN AAAAAGZ b ON trim(a.UserId) = trim(b.UserId) WHERE a.GroupId = NEW.GroupA AND b.GroupId = NEW.GroupB)"
           + Refuse("已经有用户同时属于这两个用户组,不能设为互斥")
           + "CREATE TRIGGER [AAAAAGY_pair_update] BEFORE UPDATE ON [AAAAAGY]"
           + Refuse("互斥设置只能删除后重新增加");
}

std::string MembershipTriggers()
{
    return ClientRightTriggers("AAAAAGZ")
           + "CREATE TRIGGER [AAAAAGZ_member_insert] BEFORE INSERT ON [AAAAAGZ]"
             " WHEN trim(ifnull(NEW.UserId, '')) = '00000'"
             " OR NOT EXISTS (SELECT 1 FROM AAAAAHA WHERE trim(PersonID) = trim(NEW.UserId))"
             " OR NOT EXISTS (SELECT 1 FROM AAAAAGX WHERE Id = NEW.GroupId)"
           + Refuse("只能把系统管理员以外的操作员加入存在的用户组")
           + "CREATE TRIGGER [AAAAAGZ_twice_insert] BEFORE INSERT ON [AAAAAGZ] WHEN EXISTS (SELECT 1 FROM AAAAAGZ"
             " WHERE trim(UserId) = trim(NEW.UserId) AND GroupId = NEW.GroupId)"
           + Refuse("该用户已经属于这个用户组")
           + "CREATE TRIGGER [AAAAAGZ_exclusive_insert] BEFORE INSERT ON [AAAAAGZ] WHEN "
           + InExclusiveGroup("NEW.UserId", "NEW.GroupId") + Refuse("同一用户不能同时属于两个互斥的用户组")
           + "CREATE TRIGGER [AAAAAGZ_member_update] BEFORE UPDATE ON [AAAAAGZ]"
           + Refuse("用户的权限组只能删除后重新增加")
           + "CREATE TRIGGER [AAAAAGZ_rights_insert] AFTER INSERT ON [AAAAAGZ] BEGIN"
           + RecomputeRights("trim(PersonID) = trim(NEW.UserId)") + " END;\n"
           + "CREATE TRIGGER [AAAAAGZ_rights_delete] AFTER DELETE ON [AAAAAGZ] BEGIN"
           + RecomputeRights("trim(PersonID) = trim(OLD.UserId)") + " END;\n";
}

// The administrator's own employee record: it names him (the operator list shows its name), is
// kept out of the employee lists (deleted, under no parent), and only the administrator renames
// it through client text.
std::string AdministratorRecord()
{
    return "INSERT INTO AAAAADG (SelfID, ParentID, CodeName, LongName, ShortName, deleted)"
           " SELECT '00000', '', '00000', n, n, 1 FROM (SELECT coalesce((SELECT LongName FROM AAAAAHA"
           " WHERE PersonID = '00000'), '系统管理员') AS n) WHERE NOT EXISTS (SELECT 1 FROM AAAAADG"
           " WHERE SelfID = '00000');\n"
           "CREATE TRIGGER [AAAAADG_client_rows] BEFORE UPDATE ON [AAAAADG] WHEN QUILL_CLIENT_TEXT()"
           " AND (OLD.SelfID IS NOT '00000' OR NEW.SelfID IS NOT '00000')"
           + Refuse("SQL text may change only the administrator''s name in table AAAAADG")
           + "CREATE TRIGGER [AAAAADG_admin_right] BEFORE UPDATE ON [AAAAADG] WHEN QUILL_CLIENT_TEXT()"
             " AND OLD.SelfID = '00000' AND NOT QUILL_CLIENT_RIGHT(0)"
           + Refuse("此项功能只有系统管理员才能使用！")
           + "CREATE TRIGGER [AAAAADG_admin_name] BEFORE UPDATE OF LongName ON [AAAAADG]"
             " WHEN NEW.SelfID = '00000' AND trim(ifnull(NEW.LongName, '')) = ''"
           + Refuse("系统管理员的名称不能为空")
           + "CREATE TRIGGER [AAAAADG_admin_follow] AFTER UPDATE OF LongName ON [AAAAADG] WHEN NEW.SelfID = '00000'"
             " BEGIN UPDATE AAAAAHA SET LongName = NEW.LongName WHERE PersonID = '00000'; END;\n";
}

// The income-tax windows' own texts: the brackets (the wage sheet's tax run or the tax settings)
// and the taxable items (the tax settings).
std::string IncomeTaxTriggers()
{
    return ClientRightTriggers("AAAAAIO") + ClientRightTriggers("AAAAAIR");
}

// A set prepared again from an earlier version runs the migration over its own triggers.
std::string Replacing(const std::string& sql)
{
    static const std::regex create(R"(CREATE TRIGGER \[(\w+)\])");
    return std::regex_replace(sql, create, "DROP TRIGGER IF EXISTS [$1];\nCREATE TRIGGER [$1]");
}

}  // namespace

namespace {

// The tables client text writes under a right, each with the rights that let it (any one of
// them) and the refusal of an operator without them.
struct TClientRightTable {
    const char* Table;
    std::vector<int> Rights;
    const char* Refusal;
};

const std::vector<TClientRightTable>& ClientRightTables()
{
    static const std::vector<TClientRightTable> tables{
        {"AAAAAGX", {10}, "只有会计主管或系统管理员才能设置用户组"},
        {"AAAAAGY", {10}, "只有会计主管或系统管理员才能设置用户组的互斥"},
        {"AAAAAGZ", {10}, "只有会计主管或系统管理员才能设置用户的权限组"},
        {"AAAAAIO", {172, 482}, "没有工资数据录入或个人所得税设置的权限"},
        {"AAAAAIR", {482}, "没有个人所得税设置的权限"},
        {"AAAAAIU", {174}, "没有工资分配设置的权限"},
    };
    return tables;
}

}  // namespace

// One function call asks both whether client text runs and whether the session holds any of
// the rights. An insert is checked after the row: the statement is undone whole all the same,
// and SQLite need not copy each new row aside for a BEFORE trigger (half of what the check cost
// on a 10,000-row insert). Updates and deletes are checked before, as they always were.
std::string ClientRightTriggers(const std::string& table)
{
    const auto row = std::find_if(ClientRightTables().begin(), ClientRightTables().end(),
                                  [&table](const TClientRightTable& entry) { return entry.Table == table; });
    if (row == ClientRightTables().end())
        throw std::logic_error("no client right is listed for table " + table);
    std::string refused = "QUILL_CLIENT_REFUSED(";
    for (std::size_t i = 0; i < row->Rights.size(); ++i)
        refused += (i ? ", " : "") + std::to_string(row->Rights[i]);
    refused += ")";
    std::string sql;
    for (const char* event : {"insert", "update", "delete"}) {
        std::string upper = event;
        for (char& c : upper)
            c = char(std::toupper(c));
        const char* when = upper == "INSERT" ? "AFTER" : "BEFORE";
        sql += "CREATE TRIGGER [" + table + "_right_" + event + "] " + when + " " + upper + " ON [" + table
               + "] WHEN " + refused + Refuse(row->Refusal);
    }
    return sql;
}

std::string ClientRightGuardsMigration()
{
    std::string sql;
    for (const TClientRightTable& entry : ClientRightTables())
        sql += ClientRightTriggers(entry.Table);
    return Replacing(sql);
}

std::string OperatorRightsGuardsMigration()
{
    return Replacing(GroupTriggers() + ExclusionTriggers() + MembershipTriggers() + AdministratorRecord()
                     + IncomeTaxTriggers());
}
