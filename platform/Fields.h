#pragma once
// Field definitions and the fields of an open client dataset. A TField reads and writes the
// dataset's current row; names are found without regard to case.

#include "platform/DataPacket.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class TClientDataSet;

class TFieldDefs {
public:
    void Add(const QString& name, TFieldType dataType, int size = 0);
    void Clear() { m_defs.clear(); }
    int Count() const { return int(m_defs.size()); }
    const TFieldDef& Items(int index) const;
    const TFieldDef& operator[](int index) const { return Items(index); }
    // -1 when there is no definition of that name.
    int IndexOf(const QString& name) const;

    const QList<TFieldDef>& List() const { return m_defs; }
    void SetList(const QList<TFieldDef>& defs) { m_defs = defs; }

private:
    QList<TFieldDef> m_defs;
};

// One column of the dataset. Getters read the current row (the edit buffer while editing); a
// dataset without a current row reads as null. Setters need the dataset in edit or insert state
// and convert the value to the field's type (EDatabaseError when it does not convert).
class TField {
public:
    TField(TClientDataSet* dataSet, int index, const TFieldDef& def);

    TClientDataSet* DataSet() const { return m_dataSet; }
    int Index() const { return m_index; }
    QString FieldName() const { return m_def.Name; }
    TFieldType DataType() const { return m_def.DataType; }
    int Size() const { return m_def.Size; }

    QVariant Value() const;
    void SetValue(const QVariant& value);
    QVariant AsVariant() const { return Value(); }
    void SetAsVariant(const QVariant& value) { SetValue(value); }
    bool IsNull() const;
    void Clear();

    QString AsString() const;
    void SetAsString(const QString& value);
    qint32 AsInteger() const;
    void SetAsInteger(qint32 value);
    double AsFloat() const;
    void SetAsFloat(double value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime& value);

private:
    friend class TFields;
    void Redefine(const TFieldDef& def) { m_def = def; }

    TClientDataSet* m_dataSet;
    int m_index;
    TFieldDef m_def;
};

// The fields of an open dataset, in column order. Empty while the dataset is closed.
class TFields {
public:
    int Count() const { return m_count; }
    TField* Items(int index) const;
    TField* operator[](int index) const { return Items(index); }
    TField* FindField(const QString& name) const;
    // Raises EDatabaseError naming the field when there is none of that name.
    TField* FieldByName(const QString& name) const;

private:
    friend class TClientDataSet;
    // Field objects are reused from one opening to the next and never freed before the dataset,
    // so a TField* kept across Close and Open never dangles.
    void Define(TClientDataSet* dataSet, const QList<TFieldDef>& defs);
    void Hide() { m_count = 0; }

    TClientDataSet* m_dataSet = nullptr;
    std::vector<std::unique_ptr<TField>> m_items;
    int m_count = 0;
};
