#pragma once
#include <string>

// The attached equipment of the asset cards, and the guards that leave the basic items, the
// cards and their equipment to the fixed-asset engine: client SQL reads them and writes none.
std::string FixedAssetTablesMigration();

// What the guards of the cards and their items answer a write from outside the engine.
inline constexpr const char* kAssetRecordsGuardMessage =
    "The fixed-asset records change only through the fixed-asset commands";
