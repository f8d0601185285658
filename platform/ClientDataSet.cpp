/*
 * Keeps rows in memory and moves one cursor over them, with optional filter and sort. Data from a
 * provider or a caller passes through Activate, which sets up fields, filter, sort order and
 * cursor together. m_rows holds the records in physical order, while m_view, when present, lists
 * the physical indexes that are visible, in display order. m_pos counts in the view, m_editRow in
 * m_rows. Edits go to m_buffer and reach m_rows only in Post, which every cursor move calls first.
 */
#include "platform/ClientDataSet.h"

#include "platform/FieldValue.h"

#include <QSet>
#include <algorithm>
#include <numeric>

namespace {

bool IsNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

QStringList SplitNames(const QString& names)
{
    // Blank parts are skipped, so "a; ;b" gives a and b.
    QStringList result;
    for (const QString& part : names.split(';')) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            result.append(name);
    }
    return result;
}

// Names already taken (without regard to case) get "_1", "_2", ... so that every field can be
// found and FieldByName finds the first of the name.
void MakeNamesUnique(QList<TFieldDef>& fields)
{
    // All original names are reserved before any is made up, so a new name cannot clash with a
    // later field: Name, name, Name_1 becomes Name, name_2, Name_1.
    QSet<QString> taken;
    for (const TFieldDef& f : fields)
        taken.insert(f.Name.toLower());
    QSet<QString> seen;
    for (TFieldDef& f : fields) {
        if (!seen.contains(f.Name.toLower())) {
            seen.insert(f.Name.toLower());
            continue;
        }
        QString name;
        for (int n = 1;; ++n) {
            name = f.Name + QStringLiteral("_%1").arg(n);
            if (!taken.contains(name.toLower()))
                break;
        }
        taken.insert(name.toLower());
        seen.insert(name.toLower());
        f.Name = name;
    }
}

// Orders two cells of one field: nulls first, then by the value's type.
int CompareCells(const QVariant& a, const QVariant& b)
{
    const bool na = IsNullValue(a), nb = IsNullValue(b);
    // Gives -1 when only a is null, 1 when only b is, and 0 when both are.
    if (na || nb)
        return int(nb) - int(na);
    switch (a.metaType().id()) {
    case QMetaType::QString: {
        const int c = a.toString().compare(b.toString());
        return (c > 0) - (c < 0);
    }
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool: {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        // Compared and not subtracted, since a difference of two large values could overflow.
        return (x > y) - (x < y);
    }
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return (x > y) - (x < y);
    }
    case QMetaType::QDateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return (x > y) - (x < y);
    }
    case QMetaType::QByteArray: {
        const int c = a.toByteArray().compare(b.toByteArray());
        return (c > 0) - (c < 0);
    }
    default: {
        const QPartialOrdering order = QVariant::compare(a, b);
        return order == QPartialOrdering::Less ? -1 : order == QPartialOrdering::Greater ? 1 : 0;
    }
    }
}

// One field and value of a Locate.
struct LocateKey {
    int field = 0;
    bool asText = false;
    QString text;    // compared as text
    QVariant value;  // compared in the field's type
    // Looked at only in typed comparison, where a null key matches null cells and nothing else.
    bool null = false;
};

bool KeyMatches(const LocateKey& key, const QVariant& cell, TLocateOptions options)
{
    if (!key.asText) {
        const bool cellNull = IsNullValue(cell);
        if (key.null || cellNull)
            return key.null && cellNull;
        return CompareCells(cell, key.value) == 0;
    }
    QString scratch;
    // Points straight at the string inside the cell, so scanning a text field converts nothing;
    // scratch serves the other types.
    const QString* s = &scratch;
    if (cell.metaType().id() == QMetaType::QString && !cell.isNull())
        s = static_cast<const QString*>(cell.constData());
    else
        scratch = FieldValueToString(cell);
    const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (options & loPartialKey)
        return s->startsWith(key.text, cs);
    return s->compare(key.text, cs) == 0;
}

}  // namespace

TClientDataSet::TClientDataSet(QObject* owner) : QObject(owner) {}

TClientDataSet::~TClientDataSet() = default;

// ---- provider -------------------------------------------------------------------------------

AppServer* TClientDataSet::ProviderServer() const
{
    // Every provider call passes through here, so a missing name, server or connection raises
    // before anything is sent.
    if (m_providerName.isEmpty())
        throw EDatabaseError((objectName() + QStringLiteral(": Missing data provider")).toStdString());
    if (!m_remoteServer)
        throw EDatabaseError((objectName() + QStringLiteral(": Remote server not assigned")).toStdString());
    AppServer* server = m_remoteServer->GetAppServer();
    if (!server)
        throw EConnectionError("No connection to the application server");
    return server;
}

QVariant TClientDataSet::RequestOwnerData() { return QVariant(); }

QVariant TClientDataSet::DoGetRecords(int count, int& recsOut, int options, const QString& commandText,
                                      QVariant& params)
{
    AppServer* server = ProviderServer();
    // Owner data is asked for afresh on each call, and what the server makes of it is not kept.
    QVariant ownerData = RequestOwnerData();
    return server->AS_GetRecords(m_providerName, count, recsOut, options, commandText, params, ownerData);
}

QVariant TClientDataSet::DoGetParams()
{
    AppServer* server = ProviderServer();
    QVariant ownerData = RequestOwnerData();
    return server->AS_GetParams(m_providerName, ownerData);
}

void TClientDataSet::DoExecute(const QVariant& params)
{
    AppServer* server = ProviderServer();
    // A copy, because the server may write output values into it; these then go back into
    // m_params.
    QVariant sent = params;
    QVariant ownerData = RequestOwnerData();
    server->AS_Execute(m_providerName, m_commandText, sent, ownerData);
    TParams back;
    back.FromVariant(sent);
    m_params.AssignValues(back);
}

QVariant TClientDataSet::DoRowRequest(const QVariant& row, int requestType)
{
    AppServer* server = ProviderServer();
    QVariant ownerData = RequestOwnerData();
    return server->AS_RowRequest(m_providerName, row, requestType, ownerData);
}

void TClientDataSet::FetchParams() { m_params.FromVariant(DoGetParams()); }

void TClientDataSet::Execute() { DoExecute(m_params.ToVariant()); }

QVariant TClientDataSet::RowRequest(const QVariant& row, int requestType)
{
    return DoRowRequest(row, requestType);
}

namespace {

TDataPacket PacketOf(const QVariant& answer, const QString& owner)
{
    // An answer of another type raises here and is never handed to the decoder.
    if (answer.metaType().id() != QMetaType::QByteArray)
        throw EDatabaseError((owner + QStringLiteral(": the provider sent no data packet")).toStdString());
    return DecodeDataPacket(answer.toByteArray());
}

}  // namespace

void TClientDataSet::LoadFromDataRequest()
{
    // The packet is decoded before SetData closes the dataset, so a failed request leaves the old
    // rows open.
    const QVariant answer = ProviderServer()->AS_DataRequest(m_providerName, QVariant());
    SetData(PacketOf(answer, objectName()));
}

void TClientDataSet::LoadInPackets(int records)
{
    // Closing comes first here, so when a later request fails the dataset stays closed and the
    // packets gathered so far are dropped.
    Close();
    TDataPacket all;
    // The compact form: the server cuts rows it holds encoded into packets as they lie.
    for (int options = kGetRecordsFromFirst | kGetRecordsRepeatsAbove;; options = kGetRecordsRepeatsAbove) {
        int sent = 0;
        QVariant noParams;
        TDataPacket packet = PacketOf(DoGetRecords(records, sent, options, QString(), noParams), objectName());
        // Only the first request starts from the first row; the later ones carry on, and their
        // field lists are ignored.
        if ((options & kGetRecordsFromFirst) != 0)
            all.Fields = std::move(packet.Fields);
        all.Rows.append(std::move(packet.Rows));
        // A short packet marks the end. With 500 per packet, 1200 rows come as 500, 500 and 200,
        // while 1000 rows need a third, empty packet.
        if (sent < records)
            break;
    }
    SetData(std::move(all));
}

// ---- opening and closing --------------------------------------------------------------------

void TClientDataSet::Open()
{
    // Opening an open dataset asks the server for nothing; close it first to get fresh rows.
    if (Active())
        return;
    if (m_providerName.isEmpty() || !m_remoteServer)
        throw EDatabaseError((objectName() + QStringLiteral(": Missing data provider or data packet")).toStdString());
    int recsOut = 0;
    QVariant params = m_params.ToVariant();
    const QVariant answer = DoGetRecords(-1, recsOut, kGetRecordsRepeatsAbove, m_commandText, params);
    TDataPacket packet = PacketOf(answer, objectName());
    // The server may have changed the parameters, so their values are taken back before the rows
    // are shown.
    if (params.isValid()) {
        TParams back;
        back.FromVariant(params);
        m_params.AssignValues(back);
    }
    SetData(std::move(packet));
}

void TClientDataSet::Close()
{
    if (!Active())
        return;
    // A pending edit is thrown away, not posted. The field definitions, filter text and index
    // names stay, so the next activation applies them again.
    m_buffer.clear();
    m_rows.clear();
    m_view.reset();
    m_filter.reset();
    m_activeDefs.clear();
    m_fields.Hide();
    m_state = dsInactive;
    m_pos = -1;
    m_bof = m_eof = true;
    // Called last, so the handler sees a closed dataset.
    if (AfterClose)
        AfterClose(this);
}

// ---- data -----------------------------------------------------------------------------------

TDataPacket TClientDataSet::Data() const
{
    // Holds all posted rows in physical order, whatever the filter and sort, and leaves out an
    // edit in progress.
    TDataPacket packet;
    packet.Fields = m_activeDefs;
    packet.Rows = m_rows;
    return packet;
}

void TClientDataSet::SetData(const TDataPacket& packet)
{
    // The copy leaves the caller's packet whole, as the other overload empties the one it gets.
    TDataPacket copy = packet;
    SetData(std::move(copy));
}

void TClientDataSet::SetData(TDataPacket&& packet)
{
    Close();
    Activate(std::move(packet.Fields), std::move(packet.Rows));
}

void TClientDataSet::CreateDataSet()
{
    if (m_fieldDefs.Count() == 0)
        throw EDatabaseError((objectName() + QStringLiteral(": no field definitions; cannot create the dataset")).toStdString());
    Close();
    Activate(m_fieldDefs.List(), {});
}

void TClientDataSet::EmptyDataSet()
{
    CheckActive("EmptyDataSet");
    // A pending edit is dropped here too, but fields, filter and sort order stay in force.
    m_state = dsBrowse;
    m_buffer.clear();
    m_rows.clear();
    RebuildView();
    ResetCursor();
}

void TClientDataSet::Activate(QList<TFieldDef> fields, QList<QVector<QVariant>>&& rows)
{
    // Must come before the filter and sort names are looked up, since both should see the final
    // names.
    MakeNamesUnique(fields);
    const qsizetype width = fields.size();
    for (QVector<QVariant>& row : rows) {
        if (row.size() != width)
            row.resize(width);  // a short row reads as nulls; an invalid cell is a null too
    }
    // Both can raise on an unknown field. Doing them before any member changes leaves the dataset
    // closed and not half open.
    std::optional<TFilterExpression> filter = CompileFilter(m_filterText, m_filtered, fields);
    std::vector<int> sortFields = SortFieldsOf(m_indexFieldNames, fields);

    m_activeDefs = std::move(fields);
    m_fieldDefs.SetList(m_activeDefs);
    m_fields.Define(this, m_activeDefs);
    m_rows = std::move(rows);
    m_filter = std::move(filter);
    m_sortFields = std::move(sortFields);
    m_state = dsBrowse;
    // The order matters: the view needs rows, filter and sort fields, and the cursor needs the
    // view's row count.
    RebuildView();
    ResetCursor();
}

std::optional<TFilterExpression> TClientDataSet::CompileFilter(const QString& text, bool filtered,
                                                               const QList<TFieldDef>& fields) const
{
    if (!filtered || text.trimmed().isEmpty())
        return std::nullopt;
    return TFilterExpression(text, fields);
}

std::vector<int> TClientDataSet::SortFieldsOf(const QString& names, const QList<TFieldDef>& fields) const
{
    std::vector<int> result;
    // Names become indexes once, so sorting needs no lookups by name; an unknown name raises.
    for (const QString& name : SplitNames(names)) {
        int index = -1;
        for (int i = 0; i < fields.size() && index < 0; ++i) {
            if (fields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                index = i;
        }
        if (index < 0)
            throw EDatabaseError((objectName() + QStringLiteral(": Field '%1' not found").arg(name)).toStdString());
        result.push_back(index);
    }
    return result;
}

void TClientDataSet::RebuildView()
{
    // Without filter and sort there is no view at all, and a position is the physical index
    // itself.
    if (!m_filter && m_sortFields.empty()) {
        m_view.reset();
        return;
    }
    std::vector<int> view;
    view.reserve(size_t(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_filter || m_filter->Matches(m_rows[i]))
            view.push_back(i);
    }
    if (!m_sortFields.empty()) {
        // Sorts indexes and leaves the rows where they are. Stability keeps equal rows in physical
        // order: values B, A, B give the view 1, 0, 2.
        std::stable_sort(view.begin(), view.end(), [this](int a, int b) {
            for (int f : m_sortFields) {
                const int c = CompareCells(m_rows[a][f], m_rows[b][f]);
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
    }
    m_view = std::move(view);
}

int TClientDataSet::ViewPosOf(int physicalRow) const
{
    // A result of -1 means that the filter hides the row.
    if (!m_view)
        return physicalRow < m_rows.size() ? physicalRow : -1;
    const auto it = std::find(m_view->begin(), m_view->end(), physicalRow);
    return it == m_view->end() ? -1 : int(it - m_view->begin());
}

QVector<QVariant> TClientDataSet::NullRow() const
{
    QVector<QVariant> row;
    row.reserve(m_activeDefs.size());
    for (const TFieldDef& f : m_activeDefs)
        row.append(NullFieldValue(f.DataType));
    return row;
}

// ---- cells ----------------------------------------------------------------------------------

QVariant TClientDataSet::Cell(int field) const
{
    // Closing empties the definitions, so this also answers for a closed dataset.
    if (field >= m_activeDefs.size())
        return QVariant();
    // While editing, reads see the unposted values; the stored row still has the old ones.
    if (m_state == dsEdit || m_state == dsInsert)
        return m_buffer[field];
    if (m_state == dsInactive || m_pos < 0)
        return NullFieldValue(m_activeDefs[field].DataType);
    return m_rows[PhysicalRow(m_pos)][field];
}

void TClientDataSet::SetCell(int field, const QVariant& value)
{
    if (m_state != dsEdit && m_state != dsInsert)
        throw EDatabaseError((objectName() + QStringLiteral(": Dataset not in edit or insert mode")).toStdString());
    if (field >= m_activeDefs.size())
        throw EDatabaseError((objectName() + QStringLiteral(": field no longer in the dataset")).toStdString());
    const TFieldDef& def = m_activeDefs[field];
    // Storing in the field's own type is what lets CompareCells choose its comparison from the
    // cell.
    m_buffer[field] = ConvertToFieldType(value, def.DataType, def.Name);
}

// ---- cursor ---------------------------------------------------------------------------------

void TClientDataSet::CheckActive(const char* operation) const
{
    if (!Active())
        throw EDatabaseError((objectName() + QStringLiteral(": cannot %1 a closed dataset").arg(QLatin1String(operation))).toStdString());
}

void TClientDataSet::CheckBrowseMode()
{
    CheckActive("move in");
    // Moving away saves the pending edit; only Cancel, Delete, Close or EmptyDataSet discard it.
    if (m_state == dsEdit || m_state == dsInsert)
        Post();
}

void TClientDataSet::ResetCursor()
{
    const int count = RecordCount();
    // An empty dataset has position -1 and is at its beginning and end at once.
    m_pos = count > 0 ? 0 : -1;
    m_bof = true;
    m_eof = count == 0;
}

int TClientDataSet::RecordCount() const
{
    if (!Active())
        return 0;
    return m_view ? int(m_view->size()) : int(m_rows.size());
}

// A new row being typed counts as content before it is posted.
bool TClientDataSet::IsEmpty() const { return RecordCount() == 0 && m_state != dsInsert; }

int TClientDataSet::RecNo() const { return Active() ? m_pos + 1 : 0; }

void TClientDataSet::SetRecNo(int recNo)
{
    CheckBrowseMode();
    const int count = RecordCount();
    if (count == 0)
        return;
    // Out-of-range numbers go to the nearest row: of 5 rows, 0 selects the first and 99 the last.
    m_pos = std::clamp(recNo - 1, 0, count - 1);
    m_bof = m_eof = false;
}

void TClientDataSet::First()
{
    CheckBrowseMode();
    ResetCursor();
}

void TClientDataSet::Last()
{
    CheckBrowseMode();
    const int count = RecordCount();
    m_pos = count - 1;
    m_eof = true;
    m_bof = count == 0;
}

void TClientDataSet::Next()
{
    CheckBrowseMode();
    if (m_pos + 1 < RecordCount()) {
        ++m_pos;
        m_bof = m_eof = false;
    } else {
        // The end is reported only by a step beyond the last row, and the cursor stays on that
        // row. A loop that runs until the end therefore still handles the last record.
        m_eof = true;
    }
}

void TClientDataSet::Prior()
{
    CheckBrowseMode();
    if (m_pos > 0) {
        --m_pos;
        m_bof = m_eof = false;
    } else {
        // The same holds backwards: the first row stays current and only the flag changes.
        m_bof = true;
    }
}

bool TClientDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options)
{
    CheckBrowseMode();
    const QStringList names = SplitNames(keyFields);
    if (names.isEmpty())
        throw EDatabaseError((objectName() + QStringLiteral(": Locate needs a field name")).toStdString());
    QVariantList values;
    // A single field may take its bare value; several fields need a list of equal length.
    if (names.size() == 1 && keyValues.metaType().id() != QMetaType::QVariantList)
        values.append(keyValues);
    else
        values = keyValues.toList();
    if (values.size() != names.size())
        throw EDatabaseError((objectName() + QStringLiteral(": Locate on %1 fields needs %1 values, not %2")
                                                  .arg(names.size())
                                                  .arg(values.size()))
                                 .toStdString());

    std::vector<LocateKey> keys;
    for (int i = 0; i < names.size(); ++i) {
        const TField* field = FieldByName(names[i]);
        LocateKey key;
        key.field = field->Index();
        key.null = IsNullValue(values[i]);
        // Any option forces text comparison, even for a number field, since case and prefix mean
        // something only for text.
        key.asText = field->DataType() == TFieldType::ftString || options != 0;
        if (key.asText)
            key.text = FieldValueToString(values[i]);
        else if (!key.null)
            key.value = ConvertToFieldType(values[i], field->DataType(), field->FieldName());
        keys.push_back(key);
    }

    const int count = RecordCount();
    // Searches visible rows only, from the top in display order, whatever the current position.
    // When nothing matches, cursor and flags are left alone.
    for (int pos = 0; pos < count; ++pos) {
        const QVector<QVariant>& row = m_rows[PhysicalRow(pos)];
        const bool all = std::all_of(keys.begin(), keys.end(), [&](const LocateKey& key) {
            return KeyMatches(key, row[key.field], options);
        });
        if (all) {
            m_pos = pos;
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// ---- filter and sort ------------------------------------------------------------------------

void TClientDataSet::SetFilter(const QString& text)
{
    if (Active() && m_filtered) {
        CheckBrowseMode();
        // Compiled before anything is assigned, so a faulty text raises and leaves the old filter
        // working.
        std::optional<TFilterExpression> filter = CompileFilter(text, true, m_activeDefs);
        m_filterText = text;
        m_filter = std::move(filter);
        RebuildView();
        ResetCursor();
        return;
    }
    m_filterText = text;
}

void TClientDataSet::SetFiltered(bool filtered)
{
    if (Active()) {
        CheckBrowseMode();
        // Takes the new setting as an argument because m_filtered changes only once compiling has
        // succeeded.
        std::optional<TFilterExpression> filter = CompileFilter(m_filterText, filtered, m_activeDefs);
        m_filtered = filtered;
        m_filter = std::move(filter);
        RebuildView();
        ResetCursor();
        return;
    }
    m_filtered = filtered;
}

void TClientDataSet::SetIndexFieldNames(const QString& names)
{
    if (!Active()) {
        m_indexFieldNames = names;
        return;
    }
    CheckBrowseMode();
    std::vector<int> sortFields = SortFieldsOf(names, m_activeDefs);
    // Positions lose their meaning when the order changes, so the physical row is remembered and
    // found again after the rebuild.
    const int current = m_pos >= 0 ? PhysicalRow(m_pos) : -1;
    m_indexFieldNames = names;
    m_sortFields = std::move(sortFields);
    RebuildView();
    m_pos = current >= 0 ? ViewPosOf(current) : -1;
    if (m_pos < 0)
        ResetCursor();
}

// ---- editing --------------------------------------------------------------------------------

void TClientDataSet::StartInsert(int physicalRow)
{
    m_posBeforeInsert = m_pos;
    m_buffer = NullRow();
    // The physical index at which Post will insert; until then m_rows and the cursor are
    // unchanged.
    m_editRow = physicalRow;
    m_state = dsInsert;
}

void TClientDataSet::Append()
{
    CheckBrowseMode();
    // One past the last physical row. With a sort order the row still shows up where its values
    // put it.
    StartInsert(int(m_rows.size()));
}

void TClientDataSet::Insert()
{
    CheckBrowseMode();
    // The new row goes before the current one in physical order, or at the end when there is none.
    StartInsert(m_pos >= 0 ? PhysicalRow(m_pos) : int(m_rows.size()));
}

void TClientDataSet::Edit()
{
    CheckActive("edit");
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    // With no row to change, editing starts a new one.
    if (m_pos < 0) {
        Insert();
        return;
    }
    m_editRow = PhysicalRow(m_pos);
    // Works on a copy, so Cancel has only to drop the buffer.
    m_buffer = m_rows[m_editRow];
    m_state = dsEdit;
}

void TClientDataSet::Post()
{
    CheckActive("post to");
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    const int row = m_editRow;
    if (m_state == dsEdit)
        m_rows[row] = std::move(m_buffer);
    else
        m_rows.insert(row, std::move(m_buffer));
    // The fallback position if the filter hides the posted row; a first insert counts from 0, not
    // -1.
    const int oldPos = m_state == dsInsert && m_pos < 0 ? 0 : m_pos;
    m_buffer.clear();
    m_state = dsBrowse;
    // An insert shifts the physical indexes behind it, and changed values can alter order or
    // visibility, so the view is made anew.
    if (m_view)
        RebuildView();
    // The posted row stays current unless the filter now hides it.
    const int count = RecordCount();
    m_pos = ViewPosOf(row);
    // If the last of 5 visible rows gets hidden, min(4, 3) makes the new last row current.
    if (m_pos < 0)
        m_pos = std::min(oldPos, count - 1);
    m_bof = m_eof = count == 0;
}

void TClientDataSet::Cancel()
{
    if (m_state == dsInsert)
        m_pos = m_posBeforeInsert;
    if (m_state == dsEdit || m_state == dsInsert) {
        m_buffer.clear();
        m_state = dsBrowse;
    }
}

void TClientDataSet::Delete()
{
    CheckActive("delete from");
    // Deleting during an insert only gives up the new row; no stored row is lost.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    Cancel();
    if (m_pos < 0)
        throw EDatabaseError((objectName() + QStringLiteral(": cannot delete from an empty dataset")).toStdString());
    const int row = PhysicalRow(m_pos);
    m_rows.removeAt(row);
    if (m_view) {
        // Removing a row cannot change the order of the others, so the view is patched and not
        // sorted again. Deleting at position 0 of the view 2, 0, 3 removes physical row 2 and
        // leaves 0, 2.
        m_view->erase(m_view->begin() + m_pos);
        for (int& r : *m_view) {
            if (r > row)
                --r;
        }
    }
    const int count = RecordCount();
    // The next row moves up into the position; after the last row the one before it becomes
    // current, and -1 means none is left.
    m_pos = std::min(m_pos, count - 1);
    m_bof = m_eof = count == 0;
}

QString FieldString(const TClientDataSet& dataSet, const char* name)
{
    // The name is read as Latin-1, so a field name in Chinese characters cannot be asked for this
    // way.
    return dataSet.FieldByName(QString::fromLatin1(name))->AsString();
}
