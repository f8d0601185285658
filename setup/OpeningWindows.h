#pragma once
// What the windows of the opening figures share: the text of a loaded field, the test for a profit-and-loss account and the grey of a box that takes nothing.
#include <QString>

class QWidget;
class TQueryDataSet;

namespace OpeningWindows {

// The field of the current record as text.
QString FieldText(TQueryDataSet& dataSet, const char* name);

// An income or expense account: its top-level id is the income or the expense root.
bool IsProfitAndLossAccount(const QString& accountId);

// Disables a box and colours it $C0C0C0.
void GreyOut(QWidget* box);

}  // namespace OpeningWindows
