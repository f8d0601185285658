#pragma once
// A read-only table model over an open client dataset: one row per record in the dataset's
// order (its sort), one column per field, the field names as column titles. Cells are read on
// demand, so a grid paints only the rows it shows, however many the dataset holds.
#include <QAbstractTableModel>

class TClientDataSet;

class TDataSetGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetGridModel(TClientDataSet& dataSet, QObject* parent = nullptr);

    // Call after the dataset was opened, closed or sorted.
    void Reload();
    // The field name of the column.
    QString FieldName(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TClientDataSet& DataSet;
};
