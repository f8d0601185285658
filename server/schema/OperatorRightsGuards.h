#pragma once
// The account set's triggers that keep operators, user groups and memberships sound on every
// road: client text writes the groups, their exclusions and the memberships only with right 10,
// and renames the administrator only with right 0; no operator belongs to two exclusive groups;
// system groups keep their name and remark; and an operator's stored rights are always the union
// of his groups' rights, recomputed whenever a group's rights or a membership change. The
// income-tax tables that client text writes ask the payroll rights the same way.
#include <string>

std::string OperatorRightsGuardsMigration();

// Client text writes the table only for a session that holds one of the table's rights; others
// are refused with the table's message. Each such table is listed once, beside these triggers.
std::string ClientRightTriggers(const std::string& table);
// The triggers of every such table made again in their present form.
std::string ClientRightGuardsMigration();
