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
