/*
 * Owns the report's datasets and finds them by name without regard to case. Entries keep the order
 * in which their names were first added, and the lookups by name go through IndexOf, so they agree
 * on what counts as the same name.
 */
#include "controls/print/PrintDataList.h"

// A known name gets its dataset replaced and the old one freed, so pointers from Find to it become
// invalid. Place and first spelling stay: "Main" followed by "MAIN" remains "Main".
void TPrintDataList::Add(const QString& name, std::unique_ptr<TDataPacket> dataSet)
{
    const int i = IndexOf(name);
    if (i >= 0)
        entries_[i].DataSet = std::move(dataSet);
    else
        entries_.push_back({name, std::move(dataSet)});
}

int TPrintDataList::IndexOf(const QString& name) const
{
    for (int i = 0; i < int(entries_.size()); ++i)
        if (entries_[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Null for an unknown name and also for an entry holding no dataset; Contains tells the two apart.
// The list keeps ownership.
const TDataPacket* TPrintDataList::Find(const QString& name) const
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : entries_[i].DataSet.get();
}

bool TPrintDataList::Contains(const QString& name) const { return IndexOf(name) >= 0; }

int TPrintDataList::FieldIndex(const QString& name, const QString& field) const
{
    const TDataPacket* ds = Find(name);
    if (!ds)
        return -1;
    // The first match wins when field names differ only in case.
    for (int f = 0; f < ds->Fields.size(); ++f)
        if (ds->Fields[f].Name.compare(field, Qt::CaseInsensitive) == 0)
            return f;
    return -1;
}

QStringList TPrintDataList::Names() const
{
    QStringList names;
    for (const Entry& e : entries_)
        names.append(e.Name);
    return names;
}

QStringList TPrintDataList::FieldNames() const
{
    QStringList names;
    // Gives "dataset.field" for each field, in list order; entries without a dataset add nothing.
    for (const Entry& e : entries_)
        if (e.DataSet)
            for (const TFieldDef& f : e.DataSet->Fields)
                names.append(e.Name + QLatin1Char('.') + f.Name);
    return names;
}
