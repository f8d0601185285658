#pragma once
// The calls of the multi-column books: the operators' book definitions (a book account and its
// column accounts) and a book's rows, all through AAAABGU. @DbName names the part of the store a
// call works on, one of the names below; the server looks it up, it is never part of SQL text.
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace MultiColumnBookCalls {

inline constexpr const char* kBookHeaders = "ASONCOLNDX";
inline constexpr const char* kBookColumns = "ASONCOL";
inline constexpr const char* kBookRows = "CW_ASONCOLNDX";

// The column accounts a book's rows carry per call: @DidTimes i covers columns 20·i to 20·i + 19.
inline constexpr int kColumnsPerBatch = 20;

// Answers of the store besides success (a book number, or 0) and the common codes.
inline constexpr int kNoRows = -102;
inline constexpr int kAccountHasBook = -200;
inline constexpr int kAccountNeedsSubAccounts = -166;
inline constexpr int kAccountDeleted = -134;
inline constexpr int kAlreadyThere = -106;
inline constexpr int kNotThere = -107;
inline constexpr int kRefused = -101;

inline constexpr TCallParam kBookParams[] = {
    {"@cMode", TFieldType::ftString, ptInput},
    {"@OperateID", TFieldType::ftString, ptInput},
    {"@DbName", TFieldType::ftString, ptInput},
    {"@lSPeriod", TFieldType::ftInteger, ptInput},
    {"@lEPeriod", TFieldType::ftInteger, ptInput},
    {"@lCheck", TFieldType::ftInteger, ptInput},
    {"@AccountID", TFieldType::ftString, ptInput},
    {"@BranchID", TFieldType::ftString, ptInput},
    {"@ClientID", TFieldType::ftString, ptInput},
    {"@PersonID", TFieldType::ftString, ptInput},
    {"@ItemsID", TFieldType::ftString, ptInput},
    {"@LongName", TFieldType::ftString, ptInput},
    {"@lOrderIdNdx", TFieldType::ftInteger, ptInput},
    {"@lOrderId", TFieldType::ftInteger, ptInput},
    {"@DidTimes", TFieldType::ftInteger, ptInput},
};
inline constexpr TStoredProcedure MultiColumnBooks{"AAAABGU", kBookParams,
    CallRight::EveryOperator("his own multi-column books")};

inline constexpr TStoredProcedure kProcedures[] = {MultiColumnBooks};

}  // namespace MultiColumnBookCalls
