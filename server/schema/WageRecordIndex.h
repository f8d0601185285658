#pragma once
// The wage records by employee and date: the wage sheet reads each employee's month on its own,
// which the index by date and employee serves only by scanning the whole month.
#include <string>

std::string WageRecordIndexMigration();

// The wage amounts by employee and item with their dates and sums: the wage reports add up every
// amount of a year per employee and item, which this index serves in its own order without
// reading the table or sorting.
std::string WageAmountIndexMigration();
