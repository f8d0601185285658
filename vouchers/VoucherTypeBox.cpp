/*
 * Refills a combo box from one group's rows; an earlier choice is lost, and a failed or empty
 * query leaves the box empty at index -1, which the caller sees as false.
 */
#include "vouchers/VoucherTypeBox.h"

#include "platform/ClientDataSet.h"
#include "shell/SqlAccess.h"
#include "shell/SystemValues.h"
#include "shell/core/Conversions.h"

#include <QComboBox>

bool FillVoucherTypeBox(QComboBox* box, TClientDataSet* dataSet)
{
    box->clear();
    const int group = StrToIntSafe(GetSysValue(QStringLiteral("vtGroupNo")));
    if (OpenSQL(QStringLiteral("select * from AAAAAHS where GroupNo = %1").arg(group), dataSet))
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
            box->addItem(dataSet->FieldByName("vtName")->AsString(), dataSet->FieldByName("vtid")->AsInteger());
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    return box->count() > 0;
}
