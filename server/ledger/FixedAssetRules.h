#pragma once
// What the parts of the fixed-asset engine share: the business accounts of the asset model and
// the drafting of a voucher of the module.
#include "server/ledger/FixedAssets.h"
#include "server/ledger/Money.h"

#include <QVariant>

namespace AssetRules {
// Refuses the asked change with the code the client knows and a text saying why.
[[noreturn]] void Refuse(const QString& text, int code = AssetCode::Failed);
// Whether the statement, bound with its one or two keys, yields a row.
bool Exists(sqlite3* db, const char* sql, const QVariant& first, const QVariant& second = {});
}  // namespace AssetRules

// The books take in the vouchers of the fixed-asset module.
inline constexpr int kAssetVouchersSwitch = 85;

// The account of a business item of the fixed-asset model ("00001" cost, "00002" accumulated
// depreciation, "00003" devaluation reserve, "00005" clearing); refuses when none is set.
QString AssetBusinessAccount(sqlite3* db, const char* item, const char* caption);
// The account of an addition mode; refuses (-200) when the mode has none.
QString AdditionModeAccount(sqlite3* db, int modeId);
// Whether the text names one of the depreciation methods a card may have.
bool IsAssetMethodName(const QString& method);
// An empty voucher of the module for the code, of the transfer type.
TAssetVoucherDraft AssetVoucherDraft(sqlite3* db, int code, const QString& date, const QString& summary);
// A line of the draft; the department goes on it when the account asks for one.
void AddAssetVoucherLine(sqlite3* db, TAssetVoucherDraft& draft, const QString& account, TFen debit, TFen credit,
                         const QString& department);
