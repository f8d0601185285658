#pragma once
// The report window's definitions and saved reports on the server: the report's cells (its
// formula pool), a saved report's or working record's values, the custom report's definition and
// the records of AAAAAGN (saved reports, working records with the lock). Rows go through the
// report-row calls (read by GetReportRows, saved by one ExecSQLText per row under a batch key and
// CommitReportRows), headers through SQL text. Every failure is shown as the window shows it and
// answered false; nothing here throws.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TStringExGrid;

// What the financial report window keeps of a report besides its grids.
struct TReportWindowState {
    int ReportTag = 0;          // -1 … -4, or a custom report's SelfID
    QString ReportMonth;        // "01" … "12"
    QString Caption;            // the window caption (the report's name)
    QString FirstTabCaption;
    QString ReportNameLabel;
    QString Memo;
    bool Locked = false;
    QString LockOperator;
    bool Audited = false;
    QString AuditOperator;
    int SavedReportId = 0;      // the saved report shown or last stored; 0 when none
    int WorkingRecordId = 0;
    // The tool buttons the records set.
    bool SelectChecked = false, SelectEnabled = true;
    bool LockChecked = false, LockEnabled = true;
};

// The grids the records fill: the hidden formula pool (row 0 the column letters, row 1 the
// captions, the cells from row 2), the value grid (captions in row 0) and the formula grid.
struct TReportGrids {
    TStringExGrid* Pool = nullptr;
    TStringExGrid* Values = nullptr;
    TStringExGrid* Formulas = nullptr;
};

// The statements' common failure message: "连接服务器出错。请检查网络！".
void ShowConnectionError();
// The records of an SQL text sent with 5011 (field names in capitals), read when its status is 0.
struct TSqlAnswer {
    int Status = -1;
    QList<QHash<QString, QString>> Records;
};
TSqlAnswer OpenRecords(const QString& sql);
// Sends an SQL text that reads nothing (5011); its status, -1 when the call fails on the way.
int SendSqlText(const QString& sql);

// The Tag of the report's working record: the tag × 1000 for a system statement, the custom
// report's SelfID otherwise.
int SavedReportTag(const TReportWindowState& state);
// The owner of the report's cells: -100 × n for the statement of tag -n, a custom report's SelfID.
int ReportRowsOwner(int reportTag);
// The column letter of report column c (1 is "A").
QString ReportColumnLetter(int col);

// The report's cells into the pool; false after a failure (shown).
bool LoadReportRows(const TReportGrids& grids, int owner);
// A saved report's values into the value grid from row 1; a report without rows leaves it.
void LoadSavedReportValues(const TReportGrids& grids, int selfId);
// A saved report's header: memo, audit, the first tab's caption.
bool LoadReportDefinition(TReportWindowState& state, int selfId);
// A custom report's definition: caption, memo, lock and audit, the captions of the value grid
// (and with withPool those of the pool).
bool LoadCustomReportHeader(TReportWindowState& state, const TReportGrids& grids, bool withPool);
// The working record's lock.
bool LoadLockState(TReportWindowState& state);

// The pool as the report's cells: every row from the first filled one on, so rows keep their
// numbers.
void SaveReportRows(const TReportWindowState& state, const TReportGrids& grids);
// The value grid as the rows of the saved report or working record selfId (its empty rows left
// out); true when stored.
bool SaveReportValues(const TReportGrids& grids, int selfId);
// The header of a saved report or working record; asks Abort/Retry/Ignore after a failure.
bool SaveReportHeader(TReportWindowState& state, const TReportGrids& grids, const QString& name,
                      const QString& memo, int tag);
// The working record with the lock.
bool SaveLockState(const TReportWindowState& state, const TReportGrids& grids);

// A record of AAAAAGN as the report list shows it.
struct TReportListRecord {
    int SelfId = 0;
    QString Name, Memo;
    int ColCount = 0;
    QString AuditOperator;
};
// The records of the tag by SelfID (the system statements 1 to 4 first among the definitions);
// none when they cannot be read.
QList<TReportListRecord> LoadReportListRecords(int tag);
// The record with its cell rows, in one statement; false (shown) when the server refused it.
bool DeleteReportRecord(int selfId);

// A custom report's header as its dialog edits it: the captions of columns A, B, … in order.
struct TReportType {
    QString Name, Memo;
    int ColCount = 1;
    QStringList Captions;
};
// The number of columns a custom report may have: 1 to 26 (1 for a text that is no number).
int LimitedColumnCount(const QString& text);
// The header of the definition selfId; false when it cannot be read.
bool LoadReportType(int selfId, TReportType& type);
// Updates the definition selfId, or (selfId 0 or less) inserts a new one; false (shown) when the
// server refused it.
bool SaveReportType(int selfId, const TReportType& type);
