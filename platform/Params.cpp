/*
 * Keeps an ordered list of named, typed variant values and turns it into a nested variant list and
 * back. Values are stored as variants, and conversion waits until a typed getter passes the
 * variant to the FieldValue functions. Lookup by name is one linear search, on which AssignValues
 * also relies to choose between updating and adding. The list owns its parameters through
 * unique_ptr, so growth of the vector moves the pointers and leaves the parameters where they are.
 */
#include "platform/Params.h"

#include "platform/FieldValue.h"

TParam::TParam(const QString& name, TFieldType dataType, TParamType paramType, const QVariant& value)
    : m_name(name), m_dataType(dataType), m_paramType(paramType), m_value(value)
{
}

// A type already set stays, whatever the variant holds: an ftInteger parameter given a text is
// still ftInteger. Only ftUnknown is settled from the value.
void TParam::SetValue(const QVariant& value)
{
    if (m_dataType == TFieldType::ftUnknown)
        m_dataType = FieldTypeOfVariant(value);
    m_value = value;
}

QString TParam::AsString() const { return FieldValueToString(m_value); }
qint32 TParam::AsInteger() const { return FieldValueToInteger(m_value, m_name); }
double TParam::AsFloat() const { return FieldValueToFloat(m_value, m_name); }
bool TParam::AsBoolean() const { return FieldValueToBoolean(m_value, m_name); }
QDateTime TParam::AsDateTime() const { return FieldValueToDateTime(m_value, m_name); }

void TParam::SetAsString(const QString& value)
{
    // Replaces a type set earlier, where SetValue would keep it; the other typed setters do the
    // same.
    m_dataType = TFieldType::ftString;
    m_value = QVariant(value);
}

void TParam::SetAsInteger(qint32 value)
{
    m_dataType = TFieldType::ftInteger;
    m_value = QVariant(value);
}

void TParam::SetAsFloat(double value)
{
    m_dataType = TFieldType::ftFloat;
    m_value = QVariant(value);
}

void TParam::SetAsBoolean(bool value)
{
    m_dataType = TFieldType::ftBoolean;
    m_value = QVariant(value);
}

void TParam::SetAsDateTime(const QDateTime& value)
{
    m_dataType = TFieldType::ftDateTime;
    m_value = QVariant(value);
}

TParams::TParams(const TParams& other) { *this = other; }

TParams& TParams::operator=(const TParams& other)
{
    // Without this test, self-assignment would clear the list before copying from it.
    if (this == &other)
        return *this;
    // Pointers handed out for the old parameters end here, even where the new list has the same
    // names.
    m_items.clear();
    m_items.reserve(other.m_items.size());
    for (const auto& p : other.m_items)
        m_items.push_back(std::make_unique<TParam>(*p));
    return *this;
}

TParam* TParams::Add()
{
    m_items.push_back(std::make_unique<TParam>());
    return m_items.back().get();
}

TParam* TParams::CreateParam(TFieldType dataType, const QString& name, TParamType paramType)
{
    m_items.push_back(std::make_unique<TParam>(name, dataType, paramType));
    return m_items.back().get();
}

// Of several parameters with one name the first is found; the later ones can be reached by index
// only.
TParam* TParams::FindParam(const QString& name) const
{
    // Case folding keeps a name's length, so names of other lengths are passed over before the
    // slower comparison; a procedure's call looks up every one of its forty-odd parameters.
    for (const auto& p : m_items) {
        const QString& candidate = p->Name();
        if (candidate.size() == name.size() && candidate.compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    }
    return nullptr;
}

TParam* TParams::ParamByName(const QString& name) const
{
    TParam* p = FindParam(name);
    if (!p)
        throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name).toStdString());
    return p;
}

TParam* TParams::Items(int index) const
{
    // With three parameters, 0 to 2 pass; -1 and 3 raise.
    if (index < 0 || index >= Count())
        throw EDatabaseError(
            QStringLiteral("Parameter index %1 out of range (%2 parameters)").arg(index).arg(Count()).toStdString());
    return m_items[size_t(index)].get();
}

void TParams::AssignValues(const TParams& source)
{
    for (const auto& p : source.m_items) {
        TParam* mine = FindParam(p->Name());
        if (mine) {
            // The type goes first: SetValue then leaves it alone, unless the source's type is
            // ftUnknown, in which case it is taken from the value. The direction of the parameter
            // here is kept.
            mine->SetDataType(p->DataType());
            mine->SetValue(p->Value());
        } else {
            // A parameter new to this list is copied whole, its direction included.
            m_items.push_back(std::make_unique<TParam>(*p));
        }
    }
}

QVariant TParams::ToVariant() const
{
    QVariantList list;
    list.reserve(Count());
    for (const auto& p : m_items) {
        // FromVariant reads these four by position, so their order and number must change in both
        // places together.
        list.append(QVariant(QVariantList{p->Name(), static_cast<int>(p->DataType()),
                                          static_cast<int>(p->ParamType()), p->Value()}));
    }
    return list;
}

void TParams::FromVariant(const QVariant& wire)
{
    if (!wire.isValid()) {
        Clear();
        return;
    }
    const auto malformed = [] { throw EDatabaseError("Malformed parameter list"); };
    if (wire.metaType().id() != QMetaType::QVariantList)
        malformed();
    // Built aside and moved in at the end, so a malformed entry raises with the present parameters
    // untouched.
    std::vector<std::unique_ptr<TParam>> items;
    for (const QVariant& entry : wire.toList()) {
        if (entry.metaType().id() != QMetaType::QVariantList)
            malformed();
        const QVariantList fields = entry.toList();
        if (fields.size() != 4)
            malformed();
        bool typeOk = false, directionOk = false;
        const int type = fields[1].toInt(&typeOk);
        const int direction = fields[2].toInt(&directionOk);
        // Both numbers are checked before the casts below, so no value outside the enums' ranges
        // gets in. A type placed after ftBlob would be refused here until this bound moves.
        if (!typeOk || !directionOk || type < 0 || type > static_cast<int>(TFieldType::ftBlob) ||
            direction < ptUnknown || direction > ptResult)
            malformed();
        items.push_back(std::make_unique<TParam>(fields[0].toString(), static_cast<TFieldType>(type),
                                                 static_cast<TParamType>(direction), fields[3]));
    }
    m_items = std::move(items);
}
