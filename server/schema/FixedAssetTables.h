#pragma once
#include <string>

// The attached equipment of the asset cards, and the guards that leave the basic items, the
// cards and their equipment to the fixed-asset engine: client SQL reads them and writes none.
std::string FixedAssetTablesMigration();
