/*
 * Reads single cells of a loaded voucher list by row and field index, as text, whole number,
 * amount or mark, straight from the shared rows. Field finds the index that the readers take.
 */
#include "vouchers/VoucherListRows.h"

#include "platform/ClientDataSet.h"
#include "platform/FieldValue.h"

TVoucherListRows::TVoucherListRows(const TClientDataSet& list) : rows_(list.Data().Rows) {}

int TVoucherListRows::Field(const TClientDataSet& list, const char* name)
{
    return list.FieldByName(QString::fromLatin1(name))->Index();
}

QString TVoucherListRows::Text(int row, int field) const { return FieldValueToString(rows_[row][field]); }

bool TVoucherListRows::Blank(int row, int field) const { return Is(row, field, QLatin1String()); }

bool TVoucherListRows::Is(int row, int field, QLatin1String text) const
{
    // Marks are texts: they are looked at where they are, without a copy per row.
    if (const QString* held = HeldText(rows_[row][field]))
        return QStringView(*held).trimmed() == text;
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
    // Row 0 has no row above to compare. Ids 7, 7, 9 make rows 0 and 2 first lines, provided a
    // voucher's lines stand together.
    return row == 0 || Whole(row, billField) != Whole(row - 1, billField);
}
