#pragma once
// What the windows of the opening figures share: the test for a profit-and-loss account and the grey of a box that takes nothing.
#include <QString>

class QWidget;

namespace OpeningWindows {

// An income or expense account: its top-level id is the income or the expense root.
bool IsProfitAndLossAccount(const QString& accountId);

// Disables a box and colours it $C0C0C0.
void GreyOut(QWidget* box);

}  // namespace OpeningWindows
