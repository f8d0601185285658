/*
 * Tells profit-and-loss accounts by the first five characters of their id and greys out boxes that
 * take no input.
 */
#include "setup/OpeningWindows.h"

#include "shell/SystemValues.h"

#include <QApplication>
#include <QWidget>

namespace OpeningWindows {

bool IsProfitAndLossAccount(const QString& accountId)
{
    // An id of 000040001 is tested as 00004.
    const QString root = accountId.left(5);
    return root == GetSystemAccountID(QStringLiteral("ACCOUNT_ROOT_INCOME_ID"))
           || root == GetSystemAccountID(QStringLiteral("ACCOUNT_ROOT_OUTLAY_ID"));
}

void GreyOut(QWidget* box)
{
    box->setEnabled(false);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    box->setPalette(palette);
}

}  // namespace OpeningWindows
