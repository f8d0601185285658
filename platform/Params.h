#pragma once
// Parameters of a provider request or a stored procedure. A stored procedure's parameter 0 is
// its return value (ptResult). Names are matched without regard to case.

#include "platform/DataPacket.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

enum TParamType : qint32 { ptUnknown = 0, ptInput = 1, ptOutput = 2, ptInputOutput = 3, ptResult = 4 };

class TParam {
public:
    TParam() = default;
    TParam(const QString& name, TFieldType dataType, TParamType paramType,
           const QVariant& value = QVariant());

    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    TFieldType DataType() const { return m_dataType; }
    void SetDataType(TFieldType type) { m_dataType = type; }
    TParamType ParamType() const { return m_paramType; }
    void SetParamType(TParamType type) { m_paramType = type; }

    // Value keeps the variant as given; a parameter of unknown type takes the value's type.
    QVariant Value() const { return m_value; }
    void SetValue(const QVariant& value);
    bool IsNull() const { return !m_value.isValid() || m_value.isNull(); }
    void Clear() { m_value = QVariant(); }

    // The typed setters also set DataType; the getters convert (see FieldValue.h).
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
    QString m_name;
    TFieldType m_dataType = TFieldType::ftUnknown;
    TParamType m_paramType = ptUnknown;
    QVariant m_value;
};

class TParams {
public:
    TParams() = default;
    TParams(const TParams& other);
    TParams& operator=(const TParams& other);
    TParams(TParams&&) noexcept = default;
    TParams& operator=(TParams&&) noexcept = default;

    // Pointers stay valid until the parameter is removed (Clear, FromVariant).
    TParam* Add();
    TParam* CreateParam(TFieldType dataType, const QString& name, TParamType paramType);
    TParam* FindParam(const QString& name) const;
    // Raises EDatabaseError naming the parameter when there is none of that name.
    TParam* ParamByName(const QString& name) const;
    TParam* Items(int index) const;
    TParam& operator[](int index) const { return *Items(index); }
    int Count() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    void Clear() { m_items.clear(); }

    // For each parameter of `source`, the one of the same name here takes its value (and type);
    // a name not yet here is added.
    void AssignValues(const TParams& source);

    // Wire form: a QVariantList of QVariantList{Name (QString), DataType (int), ParamType (int),
    // Value}. FromVariant replaces the list; an invalid variant gives an empty list; anything
    // else that is not that form raises EDatabaseError.
    QVariant ToVariant() const;
    void FromVariant(const QVariant& wire);

private:
    std::vector<std::unique_ptr<TParam>> m_items;
};
