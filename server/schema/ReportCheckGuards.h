#pragma once
// The rounding balance formulas (AAAAAGQ) and the check equations (AAAAAGL) are written by the
// report window's own SQL text: the database lets client text write them only with the right
// of their command, 153 for the rounding balance and 159 for the check equations.
#include <string>

std::string ReportCheckGuardsMigration();
