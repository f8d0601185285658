#pragma once
// The lines of a loaded voucher list, read by row and field for grids that take their rows on
// demand: the rows are shared with the dataset that loaded them, not copied, and stay valid
// when it is closed or loaded again.
#include <QList>
#include <QString>
#include <QVariant>
#include <QVector>

class TClientDataSet;

class TVoucherListRows {
public:
    explicit TVoucherListRows(const TClientDataSet& list);

    int Count() const { return int(rows_.size()); }
    // The index of a field of the list (EDatabaseError when it has none of that name).
    static int Field(const TClientDataSet& list, const char* name);
    // The cell as its field's AsString reads it.
    QString Text(int row, int field) const;
    // Whether the cell's text is empty or white space only.
    bool Blank(int row, int field) const;
    // Whether the cell's text is `text` once white space around it is left out.
    bool Is(int row, int field, QLatin1String text) const;
    qint64 Whole(int row, int field) const;
    double Amount(int row, int field) const;
    // Whether the row is a voucher's first line: its voucher id differs from the row above's.
    bool StartsVoucher(int row, int billField) const;

private:
    QList<QVector<QVariant>> rows_;
};
