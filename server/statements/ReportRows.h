#pragma once
// The cell rows of the reports (AAAAAGK): the one writer of that table. A report's rows are saved
// as a batch: each row arrives as one INSERT text under the save's batch key and is held here, for
// this connection only, until the commit moves the whole batch under its owner in one unit of
// work, replacing the owner's rows. A batch that is never committed leaves nothing stored, and no
// batch key (a shared tick count, one equal to an owner's number) can mix rows into another
// report.
//
// Owners: -100, -200, -300 and -400 for the formulas of the four system statements; a record of
// AAAAAGN (a custom report's definition, a saved report or a working record) by its SelfID.

#include "platform/DataPacket.h"

#include <QList>
#include <QString>
#include <QStringList>

class TLedger;
struct sqlite3;

namespace ReportRowStatus {
inline constexpr int Done = 0;
inline constexpr int NoRows = -100;    // the owner has no rows; the batch holds none
inline constexpr int Refused = -1;     // not one INSERT of a report row; no such report
inline constexpr int NoRight = -2;
}  // namespace ReportRowStatus

class TReportRows {
public:
    explicit TReportRows(TLedger& ledger);

    // The owner's rows in their order with the fields "A" to "Z"; an empty packet when it has none.
    TDataPacket Rows(int owner) const;
    // Holds the row of one "insert into AAAAAGK (SelfID, A, …) values (<batch key>, '…', …)".
    // A new batch key drops the rows of an earlier batch that was never committed. Throws
    // ELedgerError (Refused) for any other text.
    void StageRow(const QString& sqlText);
    // Replaces the owner's rows by the batch's, in their order, in one unit of work. Returns the
    // rows written; throws ELedgerError: NoRows when this connection holds no rows of the batch
    // (nothing replaced), Refused when the owner is no report, NoRight without the operator's
    // right.
    int Commit(int owner, qint64 batchKey);

private:
    bool OwnerExists(int owner) const;
    void RequireSaveRight(int owner) const;

    TLedger& Books;
    sqlite3* Db;
    qint64 BatchKey = 0;
    QList<QStringList> Staged;  // 26 texts each, A to Z
};
