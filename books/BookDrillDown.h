#pragma once
// What the book windows share when a row opens the detail ledger: the account of the row's code
// looked up afresh, so that an account deleted meanwhile is reported instead of opened.
#include <QString>

struct TEveryRecord;

// Fills the account's SelfID, code, name, direction and quantity flag into the condition (the
// rest stays as the caller set it). False, after "没有找到对应的科目信息！", when no account of
// the chart has the code any more.
bool AccountConditionOfCode(const QString& code, TEveryRecord& condition);
