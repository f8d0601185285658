#pragma once
// The wage records by employee and date: the wage sheet reads each employee's month on its own,
// which the index by date and employee serves only by scanning the whole month.
#include <string>

std::string WageRecordIndexMigration();
