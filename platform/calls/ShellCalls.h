/*
 * Lists the calls a client makes while connecting and logging in, and those the main window uses
 * afterwards, each with its arguments and the right it needs. Calls on the way to a session are
 * marked LoginPath, since no operator's rights can be consulted yet; later ones are free reads,
 * open to every operator, bound to the client SQL rule, or judged by their arguments. Both kinds
 * of row, methods and stored procedures, end in the tables kMethods and kProcedures.
 */
#pragma once
// The calls of the connection and login path, system values, server time and paths, the work
// log, the print helpers' lookups, SQL text, and the shell's procedures (records of the books,
// passwords, project accounts).
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace ShellCalls {

// The -1 says that no argument is a var status, so the outcome is not to be looked for among the
// four arguments.
inline constexpr TMethodCall CheckClientVersion{1224, "CheckClientVersion", 4, -1,
    CallRight::LoginPath};
inline constexpr TMethodCall OpenSystem{1206, "OpenSystem", 2, 1,
    CallRight::LoginPath};
inline constexpr TMethodCall OpenDatabase{1207, "OpenDatabase", 2, 1,
    CallRight::LoginPath};
inline constexpr TMethodCall OpenMasterSQLText{1108, "OpenMasterSQLText", 2, 1,
    CallRight::Reads};
inline constexpr TMethodCall ExecServerSQL{1225, "ExecServerSQL", 3, 2,
    CallRight::ClientSql};
inline constexpr TMethodCall GetMobileAccountSet{3063, "GetMobileAccountSet", 2, -1,
    CallRight::LoginPath};
inline constexpr TMethodCall CheckPhoneLogin{3068, "CheckPhoneLogin", 4, -1,
    CallRight::LoginPath};
inline constexpr TMethodCall GetLoginUserList{5043, "GetLoginUserList", 1, 0,
    CallRight::LoginPath};
inline constexpr TMethodCall OpenSQLText{5011, "OpenSQLText", 2, 1,
    CallRight::ClientSql};
// Var text: why the session's last SQL text failed ("" when it ran), for the SQL analyser.
inline constexpr TMethodCall GetClientSqlError{0, "GetClientSqlError", 1, -1,
    CallRight::Reads};
inline constexpr TMethodCall GetSysValue{5060, "GetSysValue", 2, -1,
    CallRight::Reads};
inline constexpr TMethodCall SetSysValue{5061, "SetSysValue", 4, 3,
    CallRight::EveryOperator("a window's own settings; the values the engines' rules read are refused")};
// The number 0 is shared by six rows of this list, among them GetClientSqlError and
// PrintQueryBasicInfo. A look-up by number cannot tell them apart; the name has to.
inline constexpr TMethodCall AccGetSystemValue{0, "AccGetSystemValue", 2, -1,
    CallRight::Reads};
inline constexpr TMethodCall GetSystemValue{0, "GetSystemValue", 2, -1,
    CallRight::Reads};
inline constexpr TMethodCall AccQuerySingleBasicInfo{0, "AccQuerySingleBasicInfo", 3, 2,
    CallRight::Reads};
inline constexpr TMethodCall QuerySingleBasicInfo{0, "QuerySingleBasicInfo", 5, 4,
    CallRight::Reads};
inline constexpr TMethodCall PrintQueryBasicInfo{0, "PrintQueryBasicInfo", 5, 4,
    CallRight::Reads};
inline constexpr TMethodCall GetServerPath{1226, "GetServerPath", 2, -1,
    CallRight::Reads};
inline constexpr TMethodCall GetServerDateTime{1078, "GetServerDateTime", 1, -1,
    CallRight::Reads};
// The third argument, index 2, is the mode. The helper is named for reading, but the mode let
// through here, "I", is a write: a session can add its own record without right 224, while a mode
// that lists or empties the log needs it.
inline constexpr TMethodCall ProcessWorkLog{1324, "ProcessWorkLog", 12, 11,
    CallRight::ByArguments(+[](const QVariantList& a) { return CallRight::UnlessReading(a, 2, "I", 224); }, "\"I\" writes the session's own record; listing and emptying the log are 224")};

inline constexpr TMethodCall kMethods[] = {
    CheckClientVersion,
    OpenSystem,
    OpenDatabase,
    OpenMasterSQLText,
    ExecServerSQL,
    GetMobileAccountSet,
    CheckPhoneLogin,
    GetLoginUserList,
    OpenSQLText,
    GetClientSqlError,
    GetSysValue,
    SetSysValue,
    AccGetSystemValue,
    GetSystemValue,
    AccQuerySingleBasicInfo,
    QuerySingleBasicInfo,
    PrintQueryBasicInfo,
    GetServerPath,
    GetServerDateTime,
    ProcessWorkLog,
};

inline constexpr TCallParam kGenericSelectParams[] = {
    {"@szSql", TFieldType::ftString, ptInput},
};
// This falls under the same rule as ExecServerSQL and OpenSQLText, because its single parameter is
// a whole SQL text and not a value for a fixed query.
inline constexpr TStoredProcedure GenericSelect{"AAAABED", kGenericSelectParams,
    CallRight::ClientSql};

inline constexpr TCallParam kCheckOperatorPasswordParams[] = {
    {"@szOperatorID", TFieldType::ftString, ptInput},
    {"@szPassword", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure CheckOperatorPassword{"AAAABDT", kCheckOperatorPasswordParams,
    CallRight::LoginPath};

inline constexpr TCallParam kProjectAccountParams[] = {
    {"@ProjectID", TFieldType::ftString, ptInput},
    {"@ProjectName", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure ProjectAccount{"AAAABGP", kProjectAccountParams,
    CallRight::Reads};

// The old password comes before the new one and both are strings, so the types do not reveal a
// swapped pair.
inline constexpr TCallParam kChangePasswordParams[] = {
    {"@szOperatorID", TFieldType::ftString, ptInput},
    {"@szOldPassword", TFieldType::ftString, ptInput},
    {"@szNewPassword", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure ChangePassword{"AAAABIH", kChangePasswordParams,
    CallRight::EveryOperator("his own password, given the old one")};

// @cMode has a fourth value, "A", in its row, which no other parameter in this list has. It stands
// first, so the record's id is the second parameter.
inline constexpr TCallParam kBookRecordParams[] = {
    {"@cMode", TFieldType::ftString, ptInput, "A"},
    {"@szPubId", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure BookRecord{"AAAABHF", kBookRecordParams,
    CallRight::Reads};

inline constexpr TStoredProcedure kProcedures[] = {
    GenericSelect,
    CheckOperatorPassword,
    ProjectAccount,
    ChangePassword,
    BookRecord,
};

}  // namespace ShellCalls
