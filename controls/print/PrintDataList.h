#pragma once
// The named datasets a report prints from. Names are matched without regard to ASCII case; a
// later registration of a name replaces the earlier dataset. A name may be registered without a
// dataset (its fields then print empty).
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/DataPacket.h"

class TPrintDataList {
public:
    // Takes ownership of the dataset (which may be null).
    void Add(const QString& name, std::unique_ptr<TDataPacket> dataSet);

    const TDataPacket* Find(const QString& name) const;  // null when unknown or without data
    bool Contains(const QString& name) const;
    int FieldIndex(const QString& name, const QString& field) const;  // -1 when unknown
    QStringList Names() const;
    // "数据.字段" for every field of every dataset, in registration order.
    QStringList FieldNames() const;
    int Count() const { return int(entries_.size()); }
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        QString Name;
        std::unique_ptr<const TDataPacket> DataSet;
    };
    int IndexOf(const QString& name) const;
    std::vector<Entry> entries_;
};
