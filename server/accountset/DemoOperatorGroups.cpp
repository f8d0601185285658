/*
 * Inserts the demo's four user groups, one exclusive pair and the memberships with plain SQL. Each
 * group's rights are a text of zeros and ones, most of them built from a list of right numbers.
 * The groups go in first because the pair and the members refer to their row ids.
 */
#include "server/accountset/DemoOperatorGroups.h"

#include "platform/RightsString.h"
#include "server/storage/Statement.h"

#include <sqlite3.h>

#include <initializer_list>

namespace {

QString RightsOf(std::initializer_list<int> rights)
{
    QString text(RightsString::kLength, QLatin1Char('0'));
    // Rights count from 1 and characters from 0, so right 200 sets text[199]. Each number must lie
    // between 1 and kLength; a repeated one changes nothing.
    for (const int right : rights)
        text[right - 1] = QLatin1Char('1');
    return text;
}

qint64 AddGroup(sqlite3* db, const QString& name, const QString& memo, const QString& rights)
{
    TStatement insert(db, "INSERT INTO AAAAAGX (GroupName, SysId, [Limit], Memo) VALUES (?, 0, ?, ?)");
    insert.Bind(name).Bind(rights).Bind(memo);
    insert.Run();
    // Must be read straight after the insert, before another insert on this connection replaces
    // it.
    return sqlite3_last_insert_rowid(db);
}

void AddMember(sqlite3* db, const char* employeeCode, qint64 group)
{
    // An operator's PersonID is the employee's SelfID. An employee code without an operator
    // selects no row, so nothing is inserted and no error is raised.
    TStatement insert(db, "INSERT INTO AAAAAGZ (UserId, GroupId) SELECT o.PersonID, ? FROM AAAAAHA o"
                          " JOIN AAAAADG e ON e.SelfID = o.PersonID WHERE e.CodeName = ?");
    insert.Bind(group).Bind(QString::fromLatin1(employeeCode));
    insert.Run();
}

}  // namespace

void WriteDemoOperatorGroups(sqlite3* db)
{
    const qint64 supervisors = AddGroup(db, "会计主管组", "全部权限", QString(RightsString::kLength, QLatin1Char('1')));
    const qint64 bookkeepers =
        AddGroup(db, "记账员", "凭证录入与账簿",
                 RightsOf({200, 201, 206, 207, 208, 209, 210, 211, 232, 246, 415, 102, 419, 420, 421, 422, 423, 424,
                           425, 426, 427, 428, 429, 430, 431, 432, 433, 434, 106, 107, 108, 109}));
    const qint64 cashiers = AddGroup(db, "出纳", "出纳管理",
                                     RightsOf({206, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411, 412, 413,
                                               414, 239}));
    const qint64 payroll = AddGroup(db, "工资管理员", "工资管理",
                                    RightsOf({170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180, 480, 481, 482,
                                              483, 484}));
    TStatement pair(db, "INSERT INTO AAAAAGY (GroupA, GroupB) VALUES (?, ?)");
    pair.Bind(bookkeepers).Bind(cashiers);
    pair.Run();
    AddMember(db, "002", supervisors);
    AddMember(db, "003", bookkeepers);
    AddMember(db, "003", payroll);
    AddMember(db, "004", cashiers);
}
