/*
 * Looks up an undeleted account by its code and copies its details into the caller's condition. An
 * empty code is turned away before any SQL is built, and a refused query ends in the same message
 * as an empty result.
 */
#include "books/BookDrillDown.h"

#include "setup/SetupWidgets.h"
#include "shell/SqlAccess.h"

bool AccountConditionOfCode(const QString& code, TEveryRecord& condition)
{
    std::unique_ptr<TQueryDataSet> account = NewProcedureDataSet();
    if (code.isEmpty()
        || !SelectThroughProcedure(*account, "SELECT * FROM AAAAAGE WHERE Deleted = 0 AND CodeName = " + QuotedStr(code))
        || account->IsEmpty()) {
        Notify(QStringLiteral("提示"), QStringLiteral("没有找到对应的科目信息！"));
        return false;
    }
    // Assignments start only after all checks have passed, so a false return leaves the condition
    // untouched.
    condition.SAtypeId = account->FieldByName(QStringLiteral("SelfID"))->AsString();
    condition.code = code;
    condition.LongName = account->FieldByName(QStringLiteral("LongName"))->AsString();
    condition.direction = account->FieldByName(QStringLiteral("DIRECTION"))->AsString();
    condition.CheckQty = account->FieldByName(QStringLiteral("CHECKQTY"))->AsBoolean();
    return true;
}
