/*
 * Serves an open client dataset to Qt table views straight from the dataset, keeping no copy of
 * its cells. Row and column counts come from the dataset on each call, and data() moves its
 * current record to the row asked for. Reload() must follow a change made to the dataset outside,
 * since nothing here listens for one.
 */
#include "maintenance/DataSetGridModel.h"

#include "platform/ClientDataSet.h"

TDataSetGridModel::TDataSetGridModel(TClientDataSet& dataSet, QObject* parent)
    : QAbstractTableModel(parent), DataSet(dataSet)
{
}

void TDataSetGridModel::Reload()
{
    // An empty reset is enough: views drop what they cached and ask for counts, titles and cells
    // again.
    beginResetModel();
    endResetModel();
}

QString TDataSetGridModel::FieldName(int column) const
{
    return DataSet.Active() && column >= 0 && column < DataSet.FieldCount() ? DataSet.Fields()[column]->FieldName()
                                                                             : QString();
}

int TDataSetGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : DataSet.RecordCount();
}

int TDataSetGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !DataSet.Active() ? 0 : DataSet.FieldCount();
}

QVariant TDataSetGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= DataSet.RecordCount())
        return QVariant();
    // The grid follows the dataset's cursor, as a data-aware grid does.
    DataSet.SetRecNo(index.row() + 1);
    // Record numbers start at 1 and model rows at 0, so row 0 has just been turned into record 1.
    return DataSet.Fields()[index.column()]->AsString();
}

QVariant TDataSetGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    return orientation == Qt::Horizontal ? QVariant(FieldName(section)) : QVariant(section + 1);
}
