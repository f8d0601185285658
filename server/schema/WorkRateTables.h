#pragma once
#include <string>

// The piece-rate templates and their lines, the indexes the piece-rate lists and checks read, and
// the triggers of the records: no record dated in a month whose wages are allocated changes on
// any road, and client text (the record list's recompute) changes only an amount, with the
// records' right, kept to the fen.
std::string PieceRateTablesMigration();
