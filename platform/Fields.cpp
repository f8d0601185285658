#include "platform/Fields.h"

#include "platform/ClientDataSet.h"
#include "platform/FieldValue.h"

void TFieldDefs::Add(const QString& name, TFieldType dataType, int size)
{
    m_defs.append(TFieldDef{name, dataType, size});
}

const TFieldDef& TFieldDefs::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EDatabaseError(
            QStringLiteral("Field definition index %1 out of range").arg(index).toStdString());
    return m_defs[index];
}

int TFieldDefs::IndexOf(const QString& name) const
{
    for (int i = 0; i < m_defs.size(); ++i) {
        if (m_defs[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TField::TField(TClientDataSet* dataSet, int index, const TFieldDef& def)
    : m_dataSet(dataSet), m_index(index), m_def(def)
{
}

QVariant TField::Value() const { return m_dataSet->Cell(m_index); }
void TField::SetValue(const QVariant& value) { m_dataSet->SetCell(m_index, value); }
bool TField::IsNull() const
{
    const QVariant v = Value();
    return !v.isValid() || v.isNull();
}
void TField::Clear() { SetValue(QVariant()); }

QString TField::AsString() const { return FieldValueToString(Value()); }
qint32 TField::AsInteger() const { return FieldValueToInteger(Value(), m_def.Name); }
double TField::AsFloat() const { return FieldValueToFloat(Value(), m_def.Name); }
bool TField::AsBoolean() const { return FieldValueToBoolean(Value(), m_def.Name); }
QDateTime TField::AsDateTime() const { return FieldValueToDateTime(Value(), m_def.Name); }

void TField::SetAsString(const QString& value) { SetValue(QVariant(value)); }
void TField::SetAsInteger(qint32 value) { SetValue(QVariant(value)); }
void TField::SetAsFloat(double value) { SetValue(QVariant(value)); }
void TField::SetAsBoolean(bool value) { SetValue(QVariant(value)); }
void TField::SetAsDateTime(const QDateTime& value) { SetValue(QVariant(value)); }

TField* TFields::Items(int index) const
{
    if (index < 0 || index >= m_count)
        throw EDatabaseError(QStringLiteral("Field index %1 out of range (%2 fields)")
                                 .arg(index)
                                 .arg(m_count)
                                 .toStdString());
    return m_items[size_t(index)].get();
}

TField* TFields::FindField(const QString& name) const
{
    for (int i = 0; i < m_count; ++i) {
        if (m_items[size_t(i)]->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return m_items[size_t(i)].get();
    }
    return nullptr;
}

TField* TFields::FieldByName(const QString& name) const
{
    TField* field = FindField(name);
    if (!field) {
        const QString owner = m_dataSet ? m_dataSet->objectName() : QString();
        const QString prefix = owner.isEmpty() ? QString() : owner + QStringLiteral(": ");
        throw EDatabaseError((prefix + QStringLiteral("Field '%1' not found").arg(name)).toStdString());
    }
    return field;
}

void TFields::Define(TClientDataSet* dataSet, const QList<TFieldDef>& defs)
{
    m_dataSet = dataSet;
    for (int i = 0; i < defs.size(); ++i) {
        if (size_t(i) < m_items.size())
            m_items[size_t(i)]->Redefine(defs[i]);
        else
            m_items.push_back(std::make_unique<TField>(dataSet, i, defs[i]));
    }
    m_count = int(defs.size());
}
