#pragma once
// Tables of the voucher subsystem that the client reaches only through server methods: the
// summary-phrase library (kinds and phrases in one table; a kind has TypeID 0, a phrase the Id
// of its kind) and the cash-flow allocation of vouchers (one row per voucher and item, and the
// voucher's mark that its allocation was confirmed as balanced).
#include <string>

inline constexpr const char* kSummaryPhraseTable = "SummaryPhrase";
inline constexpr const char* kCashFlowAllocationTable = "CashFlowAllocation";
inline constexpr const char* kCashFlowDoneTable = "CashFlowDone";

// Text limits of a phrase, in code page 936 bytes.
inline constexpr int kPhraseTextBytes = 100;
inline constexpr int kPhraseCodeBytes = 66;
inline constexpr int kPhraseSpellBytes = 50;

// The account-set migration that creates the three tables.
std::string VoucherSideTablesMigration();

// The account mapping of the voucher exchange files: an own account (AtypeID1, its SelfID)
// against the code another set of books writes for it (AtypeID2), kept per file format (Type
// "1" or "2").
inline constexpr const char* kAccountMappingTable = "AccountMapping";
inline constexpr int kMappedCodeBytes = 50;

// The account-set migration that creates the mapping table.
std::string AccountMappingMigration();
