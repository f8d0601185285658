#pragma once
// The server's side of the voucher exchange files: the account mapping kept per file format, and
// the voucher lines an export writes, with their accounts mapped by one format's mapping, and
// what an imported voucher's header takes from the books.

#include "platform/DataPacket.h"

#include <QString>

struct sqlite3;
struct TVoucherHeaderInput;
struct TVoucherViewer;

// The mapping type that maps nothing: the export writes the own account codes.
inline const QString kNoAccountMapping = QStringLiteral("3");

// The mapping records of a type (ID, AtypeID1, AtypeID2, CodeName, LongName), in the order they
// were added.
TDataPacket AccountMappings(sqlite3* db, const QString& type);
// Removes every mapping record of the type; returns how many there were.
int DeleteAccountMappings(sqlite3* db, const QString& type);
// Adds one record; refuses (std::invalid_argument naming it) an own account that is not a
// live account of the chart, a code longer than the column or a type other than "1" and "2".
void AddAccountMapping(sqlite3* db, const QString& ownSelfId, const QString& fileCode,
                       const QString& type);

// The lines of the finished vouchers dated from … to that the viewer may see, in voucher order,
// under the names the export reads (BillDate, pzlbz, PZH, FJZS, ZY, KMCODE, JFTOTAL, DFTOTAL,
// zd_efullname, dCodeName, dFullName, eCodeName, eFullName, bCodeName, bFullName, IsClient,
// QTY). KMCODE is the code the type's mapping gives the account (the first record of it), or
// the account's own code.
TDataPacket ExportVoucherLines(sqlite3* db, const TVoucherViewer& viewer, const QString& type,
                               const QString& from, const QString& to);

// The voucher type of an imported header that names none: the first type of the set's group, as
// a typed voucher takes by default (the file's type word names no type of these books).
int ImportedVoucherType(sqlite3* db);
// An imported header as the books complete it: an empty date is today, and without a voucher
// type it takes defaultType.
void CompleteImportedHeader(TVoucherHeaderInput& header, int defaultType);
