#pragma once
// The calls of the connection and login path, system values, server time and paths, the work
// log, the print helpers' lookups, SQL text, and the shell's procedures (records of the books,
// passwords, project accounts).
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace ShellCalls {

inline constexpr TMethodCall CheckClientVersion{1224, "CheckClientVersion", 4, -1};
inline constexpr TMethodCall OpenSystem{1206, "OpenSystem", 2, 1};
inline constexpr TMethodCall OpenDatabase{1207, "OpenDatabase", 2, 1};
inline constexpr TMethodCall OpenMasterSQLText{1108, "OpenMasterSQLText", 2, 1};
inline constexpr TMethodCall ExecServerSQL{1225, "ExecServerSQL", 3, 2};
inline constexpr TMethodCall GetMobileAccountSet{3063, "GetMobileAccountSet", 2, -1};
inline constexpr TMethodCall CheckPhoneLogin{3068, "CheckPhoneLogin", 4, -1};
inline constexpr TMethodCall GetLoginUserList{5043, "GetLoginUserList", 1, 0};
inline constexpr TMethodCall OpenSQLText{5011, "OpenSQLText", 2, 1};
inline constexpr TMethodCall GetSysValue{5060, "GetSysValue", 2, -1};
inline constexpr TMethodCall SetSysValue{5061, "SetSysValue", 4, 3};
inline constexpr TMethodCall AccGetSystemValue{0, "AccGetSystemValue", 2, -1};
inline constexpr TMethodCall GetSystemValue{0, "GetSystemValue", 2, -1};
inline constexpr TMethodCall AccQuerySingleBasicInfo{0, "AccQuerySingleBasicInfo", 3, 2};
inline constexpr TMethodCall QuerySingleBasicInfo{0, "QuerySingleBasicInfo", 5, 4};
inline constexpr TMethodCall PrintQueryBasicInfo{0, "PrintQueryBasicInfo", 5, 4};
inline constexpr TMethodCall GetServerPath{1226, "GetServerPath", 2, -1};
inline constexpr TMethodCall GetServerDateTime{1078, "GetServerDateTime", 1, -1};
inline constexpr TMethodCall ProcessWorkLog{1324, "ProcessWorkLog", 12, 11};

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
inline constexpr TStoredProcedure GenericSelect{"AAAABED", kGenericSelectParams};

inline constexpr TCallParam kCheckOperatorPasswordParams[] = {
    {"@szOperatorID", TFieldType::ftString, ptInput},
    {"@szPassword", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure CheckOperatorPassword{"AAAABDT", kCheckOperatorPasswordParams};

inline constexpr TCallParam kProjectAccountParams[] = {
    {"@ProjectID", TFieldType::ftString, ptInput},
    {"@ProjectName", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure ProjectAccount{"AAAABGP", kProjectAccountParams};

inline constexpr TCallParam kChangePasswordParams[] = {
    {"@szOperatorID", TFieldType::ftString, ptInput},
    {"@szOldPassword", TFieldType::ftString, ptInput},
    {"@szNewPassword", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure ChangePassword{"AAAABIH", kChangePasswordParams};

inline constexpr TCallParam kBookRecordParams[] = {
    {"@cMode", TFieldType::ftString, ptInput, "A"},
    {"@szPubId", TFieldType::ftString, ptInput},
};
inline constexpr TStoredProcedure BookRecord{"AAAABHF", kBookRecordParams};

inline constexpr TStoredProcedure kProcedures[] = {
    GenericSelect,
    CheckOperatorPassword,
    ProjectAccount,
    ChangePassword,
    BookRecord,
};

}  // namespace ShellCalls
