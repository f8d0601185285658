/*
 * Turns two lists of check box states into one digit string of fixed length; a box missing from
 * its list counts as unticked.
 */
#include "books/core/SummaryOptions.h"

#include "platform/calls/BookCalls.h"

namespace {

QString Flags(const QList<bool>& boxes, int count)
{
    QString text;
    for (int n = 0; n < count; ++n)
        text += boxes.value(n) ? u'1' : u'0';
    return text;
}

}  // namespace

QString SummaryOptionsText(const QList<bool>& auxiliary, const QList<bool>& custom)
{
    return Flags(auxiliary, kSummaryAuxiliaryItems) + QStringLiteral("00")
           + Flags(custom, BookCalls::kSummaryCustomItems);
}
