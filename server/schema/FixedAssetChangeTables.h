#pragma once
#include <string>

// The change and devaluation records with every figure they set on the card and the card's
// figures before them, one record per kind, period, year and card on every road, left to the
// fixed-asset engine.
std::string FixedAssetChangeTablesMigration();
