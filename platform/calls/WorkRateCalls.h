#pragma once
// The calls of the piece-rate wages: work types, their priced procedures, the piece-rate records
// and the templates of a day's work with their lines. An employee's piece-rate total is
// PayrollCalls::GetPieceRateTotal.
//
// One row per call; see CallCatalogue.h for what a row holds.

#include "platform/calls/CallCatalogue.h"

namespace WorkRateCalls {

// Id (ignored when adding), "", name, memo, 0, mode "A" or "U", var status (the id saved).
inline constexpr TMethodCall SaveWorkType{5104, "SaveWorkType", 7, 6,
    CallRight::Engine("计件工种 180")};
// Id, var status.
inline constexpr TMethodCall DeleteWorkType{5099, "DeleteWorkType", 2, 1,
    CallRight::Engine("计件工种 180")};
// Var status: the work types (ShortName, memo, id) to "QueryProvider".
inline constexpr TMethodCall ListWorkTypes{5109, "ListWorkTypes", 1, 0,
    CallRight::Reads};
// Id (0 when adding), "", work type NAME, procedure name, unit price, 0, mode "A" or "U", var status.
inline constexpr TMethodCall SaveWorkProcedure{5106, "SaveWorkProcedure", 8, 7,
    CallRight::Engine("计件工序 480")};
// Id, var status.
inline constexpr TMethodCall DeleteWorkProcedure{5101, "DeleteWorkProcedure", 2, 1,
    CallRight::Engine("计件工序 480")};
// Var status: the procedures (gx, gz, gzid, cost, id) by work type, then id, to "QueryProvider".
inline constexpr TMethodCall ListWorkProcedures{5111, "ListWorkProcedures", 1, 0,
    CallRight::Reads};
// Id (ignored for "A"), PersonID, date, procedure id, quantity, amount, mode "A" or "U", var status.
inline constexpr TMethodCall SavePieceRateRecord{5107, "SavePieceRateRecord", 8, 7,
    CallRight::Engine("计件数据录入 171")};
// Id, var status.
inline constexpr TMethodCall DeletePieceRateRecord{5102, "DeletePieceRateRecord", 2, 1,
    CallRight::Engine("计件数据录入 171")};
// Kind "T" (dated from … to) or "F" (every record), start, end, var status: the records
// (ShortName, date, workkname, workoname, Quantity, cost, SumTo, id, workoid, PersonID).
inline constexpr TMethodCall ListPieceRateRecords{5112, "ListPieceRateRecords", 4, 3,
    CallRight::Reads};
// Template ID, mode "A" (every line) or "U" (lines in use), var status: IndexID, ID, PersonID,
// KID, OID, Quantity, Use, EUserCode, EName, KName, OName, cost, SumTo.
inline constexpr TMethodCall ListTemplateLines{5114, "ListTemplateLines", 3, 2,
    CallRight::Reads};
// Mode "A" (every template) or "U" (those in use), var status: CodeName, ShortName, ID, Use.
inline constexpr TMethodCall ListTemplates{5115, "ListTemplates", 2, 1,
    CallRight::Reads};
// IndexID (0 to add), template ID, PersonID, procedure id, quantity, in use (0 or 1),
// mode "A", "M" or "D", var status (the IndexID saved).
inline constexpr TMethodCall SaveTemplateLine{5118, "SaveTemplateLine", 8, 7,
    CallRight::Engine("计件工资模板设置 483")};
// ID (0 to add), name, code, in use (0 or 1), "", mode "A", "M" or "D", var status (the ID saved).
inline constexpr TMethodCall SaveTemplate{5119, "SaveTemplate", 7, 6,
    CallRight::Engine("计件工资模板设置 483")};

inline constexpr TMethodCall kMethods[] = {
    SaveWorkType,        DeleteWorkType,        ListWorkTypes,        SaveWorkProcedure, DeleteWorkProcedure,
    ListWorkProcedures,  SavePieceRateRecord,   DeletePieceRateRecord, ListPieceRateRecords,
    ListTemplateLines,   ListTemplates,         SaveTemplateLine,     SaveTemplate,
};

// The statuses of refusal; a status of 0 or more is done (the id saved where there is one).
namespace Codes {
inline constexpr int Failed = -1;          // a bad or unknown record, a name or value out of bounds
inline constexpr int Duplicate = -2;       // a procedure's name within its work type, a template line
inline constexpr int InUse = -100;         // deleting what is in use; also an empty list
inline constexpr int MonthAllocated = -120; // the record's month has its wages allocated
inline constexpr int NoRight = -300;
}  // namespace Codes

}  // namespace WorkRateCalls
