/*
 * Moves report definitions and saved values between the report grids and the server. A report's
 * header is a record of AAAAAGN with name, memo, operators and captions under the letters A to Z;
 * its cells are rows of AAAAAGK. Loading has the server prepare a result and then reads it through
 * a dataset. Saving cells sends each row under a temporary batch key and then commits them to
 * their owner, so the header needs its id before values can be saved. TReportWindowState carries
 * ids, lock and audit state from the loads to the saves.
 */
#include "statements/ReportDefinitions.h"

#include "controls/StringExGrid.h"
#include "platform/ClientDataSet.h"
#include "platform/QuotedStr.h"
#include "platform/gui/BusyCursor.h"
#include "platform/gui/SystemMessageBox.h"
#include "shell/DataModule1.h"
#include "shell/ShellServerCalls.h"
#include "statements/StatementServerCalls.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <exception>
#include <functional>

namespace {

// A status of its own for a result without rows; Failed does not count it as an error.
constexpr int kNoRows = -100;
constexpr int kLetterCount = 26;
constexpr int kMinimumRows = 200;
// This operator may change a lock held by someone else. The audit state has no such exception.
const QString kAdministrator = QStringLiteral("00000");

// A call that fails on the way counts as a failed status.
int Status(const std::function<int()>& call)
{
    try {
        return call();
    } catch (const std::exception&) {
        return -1;
    }
}

// -1 is a failure; -100, 0 and 1 are not. Callers that need to tell "no rows" from success compare
// with kNoRows themselves.
bool Failed(int status)
{
    return status < 0 && status != kNoRows;
}

// The last grid column that has a letter column in the tables.
int LastLetterColumn(const TStringExGrid& grid)
{
    // Column 0 has no letter, so a grid of 5 columns ends at 4, which is D, and a grid of 40
    // columns ends at 26, which is Z.
    return std::min(grid.ColCount() - 1, kLetterCount);
}

// Reads the rows the last GetReportRows prepared into grid rows from firstRow on, the grid
// growing to at least minimum rows.
void ReadReportRows(TStringExGrid& grid, int firstRow, int minimumRows)
{
    // The dataset fetches what the server prepared last, so no other query may come between
    // GetReportRows and this. Exceptions are left to the callers, who turn them into the
    // connection message.
    TClientDataSet rows;
    rows.SetProviderName(QStringLiteral("QueryProvider"));
    rows.SetRemoteServer(DataModule1->ComConnect);
    rows.Open();
    // 10 records from row 2 on give 200 rows, 250 records give 252.
    grid.SetRowCount(std::max(minimumRows, rows.RecordCount() + firstRow));
    int row = firstRow;
    for (rows.First(); !rows.Eof(); rows.Next(), ++row) {
        for (int col = 1; col <= LastLetterColumn(grid); ++col) {
            // FindField and not FieldByName: a letter missing from the result gives an empty cell
            // instead of an error.
            const TField* field = rows.FindField(ReportColumnLetter(col));
            grid.SetCells(col, row, field ? field->AsString() : QString());
        }
    }
    rows.Close();
}


// "A, B, …" with the values "'x', 'y', …" of the grid row's captions, or as "A='x', …".
QStringList CaptionColumns(const TStringExGrid& grid)
{
    QStringList columns;
    for (int col = 1; col <= LastLetterColumn(grid); ++col)
        columns << ReportColumnLetter(col);
    return columns;
}

// Walks the same columns as CaptionColumns, so that HeaderFields can pair the two lists by index.
// The values are already quoted for SQL.
QStringList CaptionValues(const TStringExGrid& grid, int row)
{
    QStringList values;
    for (int col = 1; col <= LastLetterColumn(grid); ++col)
        values << QuotedStr(grid.Cells(col, row));
    return values;
}

// The header fields of an AAAAAGN record as its update and insert name them.
struct THeaderFields {
    // Both lists grow together through Add. Values hold finished SQL text, so the caller quotes
    // strings and leaves numbers bare: LongName with 'x' and ColCount with 5 become
    // "LongName='x',ColCount=5" or the matching insert.
    QStringList Columns, Values;

    void Add(const QString& column, const QString& value)
    {
        Columns << column;
        Values << value;
    }
    QString Assignments() const
    {
        QStringList pairs;
        for (int i = 0; i < Columns.size(); ++i)
            pairs << Columns[i] + "=" + Values[i];
        return pairs.join(",");
    }
    QString Insert() const
    {
        return "insert into AAAAAGN (" + Columns.join(",") + ") values (" + Values.join(",") + ")";
    }
};

// The fields an update and an insert have in common. Version is left out, and callers add it for
// the insert alone. The caption row differs by grid: 0 in the values grid, 1 in the formulas grid.
THeaderFields HeaderFields(const QString& name, const QString& memo, int colCount, int tag,
                           const QString& lockOperator, const QString& auditOperator,
                           const TStringExGrid& captions, int captionRow)
{
    THeaderFields fields;
    fields.Add("LongName", QuotedStr(name));
    fields.Add("Memo", QuotedStr(memo));
    fields.Add("ColCount", QString::number(colCount));
    fields.Add("Tag", QString::number(tag));
    fields.Add("LockEID", QuotedStr(lockOperator));
    fields.Add("AuditEID", QuotedStr(auditOperator));
    const QStringList columns = CaptionColumns(captions);
    const QStringList values = CaptionValues(captions, captionRow);
    for (int i = 0; i < columns.size(); ++i)
        fields.Add(columns[i], values[i]);
    return fields;
}

// Drops leading zeros, so "03" becomes "3"; a text that is no number becomes "0".
QString MonthNumber(const QString& month)
{
    return QString::number(month.toInt());
}

// The rows of grid from firstRow that a save writes: from the first row with any text on, and
// (for values) without the empty rows at the end. Each as the INSERT under the batch key.
QStringList RowInserts(const TStringExGrid& grid, int firstRow, int batchKey, bool dropTrailingEmpty)
{
    // With text in rows 3 and 5 only, a save from row 2 that drops the empty end writes rows 3, 4
    // and 5. Row 4 stays because the gap belongs to the layout. If no row has text, first reaches
    // the row count and the list stays empty.
    const int lastCol = LastLetterColumn(grid);
    const auto filled = [&](int row) {
        for (int col = 1; col <= lastCol; ++col)
            if (!grid.Cells(col, row).isEmpty())
                return true;
        return false;
    };
    int first = firstRow;
    while (first < grid.RowCount() && !filled(first))
        ++first;
    int last = grid.RowCount() - 1;
    if (dropTrailingEmpty)
        while (last >= first && !filled(last))
            --last;
    QStringList columns{"SelfID"};
    for (int col = 1; col <= lastCol; ++col)
        columns << ReportColumnLetter(col);
    // Left open after the batch key, which stands in SelfID until the commit; each row adds its
    // values and the closing bracket.
    const QString head = "insert into AAAAAGK (" + columns.join(",") + ") values (" + QString::number(batchKey);
    QStringList inserts;
    for (int row = first; row <= last; ++row) {
        QString text = head;
        for (int col = 1; col <= lastCol; ++col)
            text += "," + QuotedStr(grid.Cells(col, row));
        inserts << text + ")";
    }
    return inserts;
}

// The batch key of a save: the millisecond tick count, as a 32-bit number.
int NewBatchKey()
{
    // Keeps the low 32 bits, so the key starts over after about 49.7 days and can be negative:
    // 4294967301 becomes 5. Nothing may depend on its sign or order.
    return int(qint32(quint32(QDateTime::currentMSecsSinceEpoch())));
}

// Sends each row and commits them under the owner; the commit's status, or the first failed
// insert's (nothing committed then).
int SaveRows(const QStringList& inserts, int owner, int batchKey)
{
    AppServer& server = *DataModule1->GetServer();
    for (const QString& insert : inserts) {
        const int status = Status([&] { return StatementServer::ExecSQLText(server, insert); });
        if (Failed(status))
            return status;
    }
    // Runs even when there was no row to insert, so saving an empty grid still reaches the server.
    return Status([&] { return StatementServer::CommitReportRows(server, owner, batchKey); });
}

// The built-in statements have the tags -4 to -1. SavedReportTag and ReportRowsOwner turn these
// into other numbers, while other tags pass unchanged.
bool IsSystemStatement(int reportTag)
{
    return reportTag >= -4 && reportTag <= -1;
}

}  // namespace

void ShowConnectionError()
{
    ShowSystemMessageBox(QStringLiteral("连接服务器出错。请检查网络！"), QStringLiteral("错误"), MB_OK, MB_ICONSTOP);
}

// Runs a query and returns its records as text. Any status but 0 returns without records, and an
// error while reading changes the status to -1, so callers check the status before they trust the
// records.
TSqlAnswer OpenRecords(const QString& sql)
{
    TSqlAnswer answer;
    answer.Status = Status([&] { return ShellServer::OpenSQLText(*DataModule1->GetServer(), sql); });
    if (answer.Status != 0)
        return answer;
    try {
        TClientDataSet records;
        records.SetProviderName(QStringLiteral("QueryProvider2"));
        records.SetRemoteServer(DataModule1->ComConnect);
        records.LoadFromDataRequest();
        for (records.First(); !records.Eof(); records.Next()) {
            QHash<QString, QString> record;
            // Keys are upper case, so callers look up "LONGNAME" however the table spells it. A
            // field that is missing reads as an empty text.
            for (int i = 0; i < records.FieldCount(); ++i)
                record.insert(records.Fields()[i]->FieldName().toUpper(), records.Fields()[i]->AsString());
            answer.Records.append(record);
        }
    } catch (const std::exception&) {
        answer.Status = -1;
    }
    return answer;
}

// Goes through the same server call as OpenRecords but leaves the result unread; only the status
// counts.
int SendSqlText(const QString& sql)
{
    return Status([&] { return ShellServer::OpenSQLText(*DataModule1->GetServer(), sql); });
}

// The Tag under which a header is stored: -2 becomes -2000, 35 stays 35.
int SavedReportTag(const TReportWindowState& state)
{
    return IsSystemStatement(state.ReportTag) ? state.ReportTag * 1000 : state.ReportTag;
}

// The owner of the definition's cell rows: -2 becomes -200, 35 stays 35. It differs from
// SavedReportTag, so the two must not be exchanged.
int ReportRowsOwner(int reportTag)
{
    return IsSystemStatement(reportTag) ? reportTag * 100 : reportTag;
}

QString ReportColumnLetter(int col)
{
    // 1 gives A and 26 gives Z; the column must lie in that range.
    return QString(QChar('A' + col - 1));
}

// Reads the definition into the pool grid from row 2, since row 0 takes the letters and row 1 the
// captions that LoadCustomReportHeader sets. A report without rows passes the status test and goes
// on.
bool LoadReportRows(const TReportGrids& grids, int owner)
{
    TStringExGrid& pool = *grids.Pool;
    const int status = Status([&] { return StatementServer::GetReportRows(*DataModule1->GetServer(), owner); });
    if (Failed(status)) {
        ShowConnectionError();
        return false;
    }
    try {
        ReadReportRows(pool, 2, kMinimumRows);
    } catch (const std::exception&) {
        ShowConnectionError();
        return false;
    }
    for (int col = 1; col < pool.ColCount(); ++col)
        pool.SetCells(col, 0, ReportColumnLetter(col));
    // The formulas grid is optional. If present it takes the pool's size and column widths, so
    // that cells of both can be matched by position.
    if (grids.Formulas) {
        grids.Formulas->SetRowCount(pool.RowCount());
        grids.Formulas->SetColCount(pool.ColCount());
        for (int col = 0; col < pool.ColCount(); ++col)
            grids.Formulas->SetColWidths(col, pool.ColWidths(col));
    }
    return true;
}

// Values start in row 1, below the captions. Having no saved rows is normal and leaves the grid as
// it is; a failed status and an exception both fall through to the one message at the end.
void LoadSavedReportValues(const TReportGrids& grids, int selfId)
{
    const int status = Status([&] { return StatementServer::GetReportRows(*DataModule1->GetServer(), selfId); });
    if (status == kNoRows)
        return;
    try {
        if (status >= 0) {
            ReadReportRows(*grids.Values, 1, kMinimumRows);
            return;
        }
    } catch (const std::exception&) {
    }
    ShowConnectionError();
}

bool LoadReportDefinition(TReportWindowState& state, int selfId)
{
    const TSqlAnswer answer = OpenRecords(
        QString("select * from AAAAAGN where SelfID=%1").arg(selfId));
    if (Failed(answer.Status)) {
        ShowConnectionError();
        return false;
    }
    // Unless exactly one record is found, the state stays untouched and the result is still true;
    // false is kept for a failed query.
    if (answer.Records.size() == 1) {
        const QHash<QString, QString>& record = answer.Records.first();
        state.Memo = record.value("MEMO");
        state.AuditOperator = record.value("AUDITEID").trimmed();
        state.Audited = !state.AuditOperator.isEmpty();
        state.SelectChecked = state.Audited;
        // An audited report can be released only by the operator who audited it; one that is not
        // audited is open to everybody.
        state.SelectEnabled = !state.Audited || state.AuditOperator == GetCurrentUserID();
        state.FirstTabCaption = record.value("LONGNAME");
    }
    return true;
}

bool LoadCustomReportHeader(TReportWindowState& state, const TReportGrids& grids, bool withPool)
{
    const TSqlAnswer answer = OpenRecords(
        QString("select * from AAAAAGN where SelfID=%1").arg(state.ReportTag));
    if (Failed(answer.Status)) {
        ShowConnectionError();
        return false;
    }
    // A report without a header record is no error: the state and the grids keep what they had.
    if (answer.Records.size() != 1)
        return true;
    const QHash<QString, QString>& record = answer.Records.first();
    const QString me = GetCurrentUserID();
    state.Caption = record.value("LONGNAME");
    state.Memo = record.value("MEMO");
    state.LockOperator = record.value("LOCKEID").trimmed();
    state.AuditOperator = record.value("AUDITEID").trimmed();
    state.Locked = !state.LockOperator.isEmpty();
    state.Audited = !state.AuditOperator.isEmpty();
    state.LockChecked = state.Locked;
    state.SelectChecked = state.Audited;
    state.SelectEnabled = !state.Audited || state.AuditOperator == me;
    // Unlike the audit above, a lock can also be changed by the administrator.
    state.LockEnabled = !state.Locked || state.LockOperator == me || me == kAdministrator;
    state.FirstTabCaption = state.Caption;
    state.ReportNameLabel = state.Caption;

    // The count is held to 1 to 26 and one is added for column 0: a stored 0 gives 2 columns, 5
    // gives 6 and 40 gives 27.
    const int columns = std::clamp(record.value("COLCOUNT").toInt(), 1, kLetterCount) + 1;
    grids.Values->SetColCount(columns);
    if (withPool)
        grids.Pool->SetColCount(columns);
    // The same caption goes to row 0 of the values grid and to row 1 of the pool, whose row 0
    // holds the letters.
    for (int col = 1; col < columns; ++col) {
        const QString caption = record.value(ReportColumnLetter(col));
        grids.Values->SetCells(col, 0, caption);
        if (withPool)
            grids.Pool->SetCells(col, 1, caption);
    }
    return true;
}

// Finds the header by its stored tag, not by its id. WorkingRecordId is reset first, so it is 0
// after a failure; the lock fields change only when exactly one record is found.
bool LoadLockState(TReportWindowState& state)
{
    state.WorkingRecordId = 0;
    const TSqlAnswer answer = OpenRecords(
        QString("select SelfID, LockEID from AAAAAGN where Tag=%1").arg(SavedReportTag(state)));
    if (answer.Status != 0 || answer.Records.size() != 1)
        return false;
    const QHash<QString, QString>& record = answer.Records.first();
    const QString me = GetCurrentUserID();
    state.LockOperator = record.value("LOCKEID").trimmed();
    if (IsSystemStatement(state.ReportTag))
        state.WorkingRecordId = record.value("SELFID").toInt();
    state.LockEnabled = state.LockOperator.isEmpty() || state.LockOperator == me || me == kAdministrator;
    state.LockChecked = !state.LockOperator.isEmpty();
    state.Locked = state.LockChecked || !state.LockEnabled;
    return true;
}

// Writes the pool from row 2 on. Empty rows at the end are kept, unlike in SaveReportValues, so
// the definition keeps its length. A failure is only reported, as there is no result to return.
void SaveReportRows(const TReportWindowState& state, const TReportGrids& grids)
{
    TBusyCursor busy;
    const int batchKey = NewBatchKey();
    const QStringList inserts = RowInserts(*grids.Pool, 2, batchKey, false);
    if (Failed(SaveRows(inserts, ReportRowsOwner(state.ReportTag), batchKey)))
        ShowConnectionError();
}

// Needs the id of a saved header. Without one it returns false and shows no message.
bool SaveReportValues(const TReportGrids& grids, int selfId)
{
    if (selfId <= 0)
        return false;
    TBusyCursor busy;
    const int batchKey = NewBatchKey();
    const QStringList inserts = RowInserts(*grids.Values, 1, batchKey, true);
    if (Failed(SaveRows(inserts, selfId, batchKey))) {
        ShowConnectionError();
        return false;
    }
    return true;
}

// Updates the record in SavedReportId, or creates one and puts its id there. On failure the user
// chooses: retry calls this again with the same arguments, abort returns false.
bool SaveReportHeader(TReportWindowState& state, const TReportGrids& grids, const QString& name,
                      const QString& memo, int tag)
{
    const TStringExGrid& values = *grids.Values;
    THeaderFields fields = HeaderFields(name, memo, values.ColCount(), tag, state.LockOperator,
                                        state.AuditOperator, values, 0);
    const bool updating = state.SavedReportId > 0;
    QString sql;
    if (updating) {
        // If the record has disappeared meanwhile, the batch selects -100 instead of updating.
        // That value lets the retry below recognise the case.
        sql = QString("if not exists (select * from AAAAAGN where Tag=%1 and SelfID=%2) select -100 else begin "
                      "update AAAAAGN set %3 where SelfID=%2 select @@rowcount end")
                  .arg(tag).arg(state.SavedReportId).arg(fields.Assignments());
    } else {
        const QString latest = QString("(select max(SelfID) from AAAAAGN where Tag=%1)").arg(tag);
        // Version is added just for the insert text and taken off again, so that an update keeps
        // the version the record already has.
        fields.Add("Version", QuotedStr(MonthNumber(state.ReportMonth)));
        const QString insert = fields.Insert();
        fields.Columns.removeLast();
        fields.Values.removeLast();
        // Tags from -1000 down are those SavedReportTag makes for the built-in statements. For
        // them the newest record is overwritten if there is one; for other tags each new save
        // inserts a record.
        sql = tag <= -1000 ? QString("if exists (select * from AAAAAGN where Tag=%1) update AAAAAGN set %2 "
                                     "where SelfID=%3 else %4")
                                 .arg(tag).arg(fields.Assignments(), latest, insert)
                           : insert;
    }
    const int status = SendSqlText(sql);
    // The insert does not return its id, so the highest id under the tag is read back.
    int latestId = 0;
    if (status >= 0) {
        const TSqlAnswer latest = OpenRecords(
            QString("select max(SelfID) as SelfID from AAAAAGN where Tag=%1").arg(tag));
        if (latest.Status == 0 && !latest.Records.isEmpty())
            latestId = latest.Records.first().value("SELFID").toInt();
    }
    if (updating) {
        if (status >= 0)
            return true;
    } else if (status >= 0) {
        // If the id could not be read back it is 0, and the save counts as failed although the
        // statement ran.
        state.SavedReportId = latestId;
        return latestId > 0;
    }
    const int choice = ShowSystemMessageBox(QStringLiteral("保存数据出错，请选择处理方式"), QStringLiteral("错误"),
                                            MB_ABORTRETRYIGNORE, MB_ICONSTOP);
    // When the record to update was gone, its id is dropped, so the next attempt creates a new one
    // instead of failing the same way.
    if (choice == IDRETRY) {
        if (updating && status == kNoRows)
            state.SavedReportId = 0;
        return SaveReportHeader(state, grids, name, memo, tag);
    }
    // Ignoring counts as success only for an update, because then an id exists for the values to
    // be saved under.
    return updating && choice == IDIGNORE;
}

bool SaveLockState(const TReportWindowState& state, const TReportGrids& grids)
{
    const TStringExGrid& formulas = *grids.Formulas;
    const int tag = SavedReportTag(state);
    THeaderFields fields = HeaderFields(state.Caption, state.Memo, formulas.ColCount(), tag, state.LockOperator,
                                        state.AuditOperator, formulas, 1);
    // Taken before Version is added, so an update leaves the stored version alone and only the
    // insert sets it.
    const QString update = fields.Assignments();
    fields.Add("Version", QuotedStr(MonthNumber(state.ReportMonth)));
    const QString sql = QString("if exists (select * from AAAAAGN where Tag=%1) update AAAAAGN set %2 where Tag=%1 "
                                "else %3")
                            .arg(tag).arg(update, fields.Insert());
    // Only 0 is success here, whereas SaveReportHeader accepts any status from 0 up. No message is
    // shown; the caller learns of a failure from the result.
    return SendSqlText(sql) == 0;
}

namespace {

// A text that writes and reads nothing answers 0 when it ran; a refusal answers a negative status.
bool WriteSql(const QString& sql)
{
    if (SendSqlText(sql) == 0)
        return true;
    ShowConnectionError();
    return false;
}

}  // namespace

// A refused query gives an empty list, the same as a tag without records.
QList<TReportListRecord> LoadReportListRecords(int tag)
{
    QList<TReportListRecord> records;
    const TSqlAnswer answer =
        OpenRecords(QString("select * from AAAAAGN where Tag=%1 order by SelfID").arg(tag));
    for (const QHash<QString, QString>& record : answer.Records)
        records.append({record.value("SELFID").toInt(), record.value("LONGNAME"), record.value("MEMO"),
                        record.value("COLCOUNT").toInt(), record.value("AUDITEID").trimmed()});
    return records;
}

bool DeleteReportRecord(int selfId)
{
    // The server removes the record's cell rows with it.
    return WriteSql(QString("delete from AAAAAGN where SelfID=%1").arg(selfId));
}

// " 12 " gives 12, "0" gives 1 and "99" gives 26; an empty text or one that is no number gives 1.
int LimitedColumnCount(const QString& text)
{
    bool number = false;
    const int count = text.trimmed().toInt(&number);
    return number ? std::clamp(count, 1, kLetterCount) : 1;
}

// If the record cannot be read, type keeps its contents. A stored count of 0 is accepted here and
// gives no captions, while SaveReportType writes at least 1.
bool LoadReportType(int selfId, TReportType& type)
{
    const TSqlAnswer answer = OpenRecords(QString("select * from AAAAAGN where SelfID=%1").arg(selfId));
    if (answer.Status != 0 || answer.Records.isEmpty())
        return false;
    const QHash<QString, QString>& record = answer.Records.first();
    type.Name = record.value("LONGNAME");
    type.Memo = record.value("MEMO");
    type.ColCount = std::clamp(record.value("COLCOUNT").toInt(), 0, kLetterCount);
    type.Captions.clear();
    for (int col = 1; col <= type.ColCount; ++col)
        type.Captions << record.value(ReportColumnLetter(col));
    return true;
}

// Writes the name, memo and captions only, so an update leaves lock and audit operators as they
// are. Letters beyond the count are not named and keep their stored text.
bool SaveReportType(int selfId, const TReportType& type)
{
    const int count = std::clamp(type.ColCount, 1, kLetterCount);
    THeaderFields fields;
    fields.Add("LongName", QuotedStr(type.Name));
    fields.Add("Memo", QuotedStr(type.Memo));
    fields.Add("ColCount", QString::number(count));
    // A caption missing from the list is written as an empty text: a count of 3 with two captions
    // sets C to ''.
    for (int col = 1; col <= count; ++col)
        fields.Add(ReportColumnLetter(col), QuotedStr(type.Captions.value(col - 1)));
    if (selfId > 0)
        return WriteSql(QString("update AAAAAGN set %1 where SelfID=%2").arg(fields.Assignments()).arg(selfId));
    // Set on the insert alone; an existing record keeps its tag.
    fields.Add("Tag", "0");
    return WriteSql(fields.Insert());
}
