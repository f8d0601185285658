#pragma once
// QUILLROWCONTENT(v1, v2, ...): the values as one exact, compact blob (each value's type, then
// its bytes), so that two readings of a row compare equal exactly when every value is the same.
// An engine keeps the blob of a row it will write later and compares it with the row's blob then,
// to find a change made meanwhile without reading the row back column by column.

#include <sqlite3.h>

inline constexpr const char* kRowContentFunction = "QUILLROWCONTENT";

void RegisterRowContentFunction(sqlite3* db);
