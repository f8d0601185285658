#include "vouchers/VoucherListRows.h"

#include "platform/ClientDataSet.h"
#include "platform/FieldValue.h"

TVoucherListRows::TVoucherListRows(const TClientDataSet& list) : rows_(list.Data().Rows) {}

int TVoucherListRows::Field(const TClientDataSet& list, const char* name)
{
    return list.FieldByName(QString::fromLatin1(name))->Index();
}

QString TVoucherListRows::Text(int row, int field) const { return FieldValueToString(rows_[row][field]); }

bool TVoucherListRows::Blank(int row, int field) const
{
    // Marks are texts: they are looked at where they are, without a copy per row.
    const QVariant& cell = rows_[row][field];
    if (cell.metaType().id() == QMetaType::QString)
        return QStringView(*static_cast<const QString*>(cell.constData())).trimmed().isEmpty();
    return Text(row, field).trimmed().isEmpty();
}

bool TVoucherListRows::Is(int row, int field, QLatin1String text) const
{
    const QVariant& cell = rows_[row][field];
    if (cell.metaType().id() == QMetaType::QString)
        return QStringView(*static_cast<const QString*>(cell.constData())).trimmed() == text;
    return Text(row, field).trimmed() == text;
}

qint64 TVoucherListRows::Whole(int row, int field) const
{
    return FieldValueToLargeint(rows_[row][field], QString());
}

double TVoucherListRows::Amount(int row, int field) const
{
    return FieldValueToFloat(rows_[row][field], QString());
}

bool TVoucherListRows::StartsVoucher(int row, int billField) const
{
    return row == 0 || Whole(row, billField) != Whole(row - 1, billField);
}
