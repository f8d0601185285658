#pragma once
// The calls of the account-set databases: the backup list, restoring a backup, creating and
// deleting an account set, the internal reconciliation and the system rebuild. The backup itself
// (1216) is a period-end call, the database scripts (1040) an opening call and the maintenance
// statements go through 1225.
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

// The longest backup name, in code page 936 bytes.
inline constexpr int kMostBackupNameBytes = 50;

namespace MaintenanceCalls {

// System code, folder path, var list (GBK bytes: one "name|date" line per backup).
inline constexpr TMethodCall GetBackupList{1082, "GetBackupList", 3, -1,
    CallRight::Engine("the demonstration backups for anyone; the backups with 227 or 228")};
// System code, new database name, backup file path, new caption, folder, var status.
inline constexpr TMethodCall RestoreAccountSet{1217, "RestoreAccountSet", 6, 5,
    CallRight::Engine("the demonstration set for anyone; a backup with 228")};
// System code, administrator name, administrator password, database name, caption, system code,
// var status.
inline constexpr TMethodCall CreateAccountSet{1208, "CreateAccountSet", 7, 6,
    CallRight::Engine("the server's own administrator, by his name and password")};
// Administrator name, administrator password, account-set id, var status.
inline constexpr TMethodCall DeleteAccountSet{1055, "DeleteAccountSet", 4, 3,
    CallRight::Engine("the server's own administrator, by his name and password")};

inline constexpr TMethodCall kMethods[] = {
    GetBackupList,
    RestoreAccountSet,
    CreateAccountSet,
    DeleteAccountSet,
};

// Sent as text ("Exec AAAABFE 1"): test 1 the closed periods against the general ledger, test 2
// the kept balances against the posted vouchers.
inline constexpr TCallParam kInternalCheckParams[] = {
    {"@iCheckType", TFieldType::ftInteger, ptInput},
};
inline constexpr TStoredProcedure InternalCheck{"AAAABFE", kInternalCheckParams,
    CallRight::Engine("the supervisors', checked by the handler")};

// 1 clears, -1 keeps; @iClearCN 0 keeps the cashier's data, -1 clears the current, 1 clears the
// openings too.
inline constexpr TCallParam kSystemRebuildParams[] = {
    {"@szCurOperateId", TFieldType::ftString, ptInput},
    {"@lBeginPeriod", TFieldType::ftInteger, ptInput},
    {"@lBakDly", TFieldType::ftInteger, ptInput},
    {"@lBasicinfo", TFieldType::ftInteger, ptInput},
    {"@iClearGD", TFieldType::ftInteger, ptInput},
    {"@iClearGZ", TFieldType::ftInteger, ptInput},
    {"@iClearCN", TFieldType::ftInteger, ptInput},
};
inline constexpr TStoredProcedure SystemRebuild{"AAAABHL", kSystemRebuildParams,
    CallRight::Engine("the supervisors', while no other session uses the set")};

inline constexpr TStoredProcedure kProcedures[] = {
    InternalCheck,
    SystemRebuild,
};

}  // namespace MaintenanceCalls
