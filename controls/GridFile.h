#pragma once
// The grid data file ("*.REP"): a 1024-byte header with the grid's geometry, current cell,
// scroll position and each column's name and width, then every cell text of every row as a
// zero-terminated GBK text. SaveToFile and LoadFromFile (StringExGrid.h) live in GridFile.cpp.
#include <stdexcept>

constexpr int kGridFileHeaderSize = 1024;

// A grid data file that cannot be written or read, or is too short to be one; the message names
// the file and the reason.
class EGridFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
