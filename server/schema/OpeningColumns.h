#pragma once
// The opening figures of an account in its foreign currency, beside the local ones of the chart.
#include <string>

std::string OpeningColumnsMigration();
