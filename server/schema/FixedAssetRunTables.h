#pragma once
#include <string>

// The pending lines of the depreciation runs, one line per card and period on every road, one
// decrease per card, one workload per card and period, and the guards that leave the decreases,
// the depreciation lines and the workloads to the fixed-asset engine.
std::string FixedAssetRunTablesMigration();

// The runs' pending lines out of the database, and the indexes of the asset lookups every card
// save and every run make.
std::string FixedAssetLookupsMigration();

// What a run pays per card that it need not: the depreciation lines' plain index by card and period
// (the unique one covers it), and a rounding trigger of the cards that tests unchanged columns.
std::string FixedAssetRunCostMigration();

// What a run's writes pay for their guards: the insert and update guards of the cards and of the
// depreciation lines as AFTER triggers, and the cards' rounding update trigger split in two.
std::string FixedAssetRunWriteCostMigration();
