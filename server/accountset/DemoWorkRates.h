#pragma once
// The demo's piece-rate wages, written through the payroll engine.

struct sqlite3;

// Work types 车工 and 装配 with their priced procedures, the template 日常计件 in use with lines
// for three employees and the disabled template 夜班计件, and records of February.
// The caller holds the transaction.
void WriteDemoWorkRates(sqlite3* db);
