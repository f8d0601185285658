#pragma once
// The report list's records: the four system statements are the definitions 1 to 4 of AAAAAGN
// (Tag 0), ahead of the custom ones. A record that held one of those ids is moved to a new id with
// its rows and its saved reports. The database keeps the four from being deleted or renumbered,
// lets client text delete a record only with the right 291 of the report list, and removes a
// deleted record's cell rows with it in the same statement.
#include <string>

std::string ReportListRecordsMigration();
