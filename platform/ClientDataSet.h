#pragma once
// The client dataset: typed rows in memory with a cursor, loaded from a data packet or from a
// provider of the application server, with params, filter, sort order and row editing.
//
// Loading: Open() with a RemoteServer and a ProviderName asks the provider for all its rows
// (AS_GetRecords); SetData() loads a packet; LoadFromDataRequest() loads the provider's answer to
// an empty data request; CreateDataSet() makes an empty dataset from FieldDefs. Closing drops the
// rows. The provider requests go through virtual Do* functions and carry RequestOwnerData(), so a
// subclass can add what its provider needs.

#include "platform/AppServer.h"
#include "platform/DataPacket.h"
#include "platform/Fields.h"
#include "platform/Filter.h"
#include "platform/Params.h"

#include <QObject>
#include <functional>
#include <optional>
#include <vector>

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;

class TClientDataSet;
using TDataSetNotifyEvent = std::function<void(TClientDataSet* dataSet)>;

class TClientDataSet : public QObject {
    Q_OBJECT

public:
    explicit TClientDataSet(QObject* owner = nullptr);
    ~TClientDataSet() override;

    // ---- provider
    QString ProviderName() const { return m_providerName; }
    void SetProviderName(const QString& name) { m_providerName = name; }
    TCustomRemoteServer* RemoteServer() const { return m_remoteServer; }
    void SetRemoteServer(TCustomRemoteServer* server) { m_remoteServer = server; }
    QString CommandText() const { return m_commandText; }
    void SetCommandText(const QString& text) { m_commandText = text; }
    TParams& Params() { return m_params; }
    const TParams& Params() const { return m_params; }

    // Replaces Params with the provider's parameter list (AS_GetParams).
    virtual void FetchParams();
    // Sends every parameter to the provider (AS_Execute) and takes back the values it returns.
    virtual void Execute();
    // Loads the provider's answer to a data request with an empty argument.
    void LoadFromDataRequest();
    // Loads the rows the provider holds in packets of `records` rows (AS_GetRecords with a record
    // count), so that no reply need hold them all; the rows are kept only once every packet has
    // come, and a read broken off raises its error with the dataset left closed.
    void LoadInPackets(int records);
    // Sends a row request to the provider and returns its answer.
    QVariant RowRequest(const QVariant& row, int requestType);

    // ---- opening and closing
    // Loads from the provider when RemoteServer and ProviderName are set; without them raises
    // EDatabaseError ("Missing data provider or data packet"). Does nothing when already open.
    void Open();
    // Cancels an edit, drops the rows, then calls AfterClose. Does nothing when already closed.
    void Close();
    bool Active() const { return m_state != dsInactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetNotifyEvent AfterClose;

    // ---- data
    // All rows (filter and sort aside) with the fields; an edit in progress is not included.
    TDataPacket Data() const;
    // Closes the dataset when open, then opens it on the packet. FieldDefs become the packet's
    // fields; a field name already taken gets the suffix "_1" ("_2", ...).
    void SetData(const TDataPacket& packet);
    void SetData(TDataPacket&& packet);
    TFieldDefs& FieldDefs() { return m_fieldDefs; }
    const TFieldDefs& FieldDefs() const { return m_fieldDefs; }
    // Opens an empty dataset with the fields of FieldDefs (EDatabaseError when there are none).
    void CreateDataSet();
    // Removes every row; the dataset stays open.
    void EmptyDataSet();

    // ---- fields
    TFields& Fields() { return m_fields; }
    const TFields& Fields() const { return m_fields; }
    int FieldCount() const { return m_fields.Count(); }
    TField* FindField(const QString& name) const { return m_fields.FindField(name); }
    TField* FieldByName(const QString& name) const { return m_fields.FieldByName(name); }

    // ---- cursor (over the rows the filter lets through, in the sort order)
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return !Active() || m_eof; }
    bool Bof() const { return !Active() || m_bof; }
    // 1-based position of the current row; 0 when there is none.
    int RecNo() const;
    void SetRecNo(int recNo);
    int RecordCount() const;
    bool IsEmpty() const;
    // Finds the first row whose fields (names separated by ";") hold the values (one value, or a
    // QVariantList of one value per field) and makes it current. loCaseInsensitive and
    // loPartialKey (the field starts with the value) compare as texts. False leaves the cursor.
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = 0);

    // ---- filter and sort
    QString Filter() const { return m_filterText; }
    // The grammar is in Filter.h. A text that does not parse raises EDatabaseError when the
    // filter is in force (now, or at Open/SetFiltered) and leaves the previous filter in place.
    void SetFilter(const QString& text);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool filtered);
    // Field names separated by ";": the rows are shown in ascending order of these fields
    // (nulls first, texts by character code); empty keeps the loaded order.
    QString IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const QString& names);

    // ---- editing
    TDataSetState State() const { return m_state; }
    // A new row at the end (Append) or before the current row (Insert), in the edit buffer until
    // Post.
    void Append();
    void Insert();
    // Edits the current row; on an empty dataset starts an insert.
    void Edit();
    // Writes the edit buffer; does nothing in browse state. Moving the cursor posts too.
    void Post();
    void Cancel();
    void Delete();

protected:
    // The provider requests. Each takes the server from RemoteServer (EDatabaseError when the
    // provider or server is not set) and sends RequestOwnerData().
    virtual QVariant DoGetRecords(int count, int& recsOut, int options, const QString& commandText,
                                  QVariant& params);
    virtual QVariant DoGetParams();
    virtual void DoExecute(const QVariant& params);
    virtual QVariant DoRowRequest(const QVariant& row, int requestType);
    // Owner data sent with the get-params, records, execute and row requests; none by default.
    virtual QVariant RequestOwnerData();
    AppServer* ProviderServer() const;

private:
    friend class TField;

    QVariant Cell(int field) const;
    void SetCell(int field, const QVariant& value);

    void CheckActive(const char* operation) const;
    void CheckBrowseMode();
    void Activate(QList<TFieldDef> fields, QList<QVector<QVariant>>&& rows);
    void ResetCursor();
    void RebuildView();
    int PhysicalRow(int viewPos) const { return m_view ? (*m_view)[size_t(viewPos)] : viewPos; }
    int ViewPosOf(int physicalRow) const;
    std::optional<TFilterExpression> CompileFilter(const QString& text, bool filtered,
                                                   const QList<TFieldDef>& fields) const;
    std::vector<int> SortFieldsOf(const QString& names, const QList<TFieldDef>& fields) const;
    QVector<QVariant> NullRow() const;
    void StartInsert(int physicalRow);

    QString m_providerName;
    TCustomRemoteServer* m_remoteServer = nullptr;
    QString m_commandText;
    TParams m_params;

    TFieldDefs m_fieldDefs;
    TFields m_fields;
    QList<TFieldDef> m_activeDefs;
    QList<QVector<QVariant>> m_rows;

    QString m_filterText;
    bool m_filtered = false;
    std::optional<TFilterExpression> m_filter;
    QString m_indexFieldNames;
    std::vector<int> m_sortFields;
    // Physical rows in view order when a filter or sort is in force; otherwise every row in
    // loaded order.
    std::optional<std::vector<int>> m_view;

    TDataSetState m_state = dsInactive;
    int m_pos = -1;  // view position of the current row, -1 when there is none
    bool m_bof = true;
    bool m_eof = true;
    QVector<QVariant> m_buffer;  // the row being edited or inserted
    int m_editRow = -1;          // its physical row (the insert position while inserting)
    int m_posBeforeInsert = -1;
};

// The current record's field as its text (EDatabaseError when the dataset has no such field).
QString FieldString(const TClientDataSet& dataSet, const char* name);
