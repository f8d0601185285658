/*
 * Merges, pads, checks and queries strings that hold one right per position; a position past a
 * string's end counts as not granted.
 */
#include "platform/RightsString.h"

namespace RightsString {

QString Union(const QStringList& strings)
{
    if (strings.isEmpty())
        return QString();
    QString result(kLength, QLatin1Char(' '));
    for (const QString& rights : strings) {
        // Characters past 500 are ignored, as `result` has no place for them. "01" and "1" give
        // "11" and 498 blanks.
        const int length = qMin(int(rights.size()), kLength);
        for (int p = 0; p < length; ++p)
            if (rights[p] == QLatin1Char('1'))
                result[p] = QLatin1Char('1');
    }
    return result;
}

QString Lengthened(const QString& rights)
{
    return rights.size() >= kLength ? rights : rights + QString(kLength - rights.size(), QLatin1Char(' '));
}

bool IsWellFormed(const QString& rights)
{
    if (rights.size() > kLength)
        return false;
    for (const QChar c : rights)
        if (c != QLatin1Char('0') && c != QLatin1Char('1') && c != QLatin1Char(' '))
            return false;
    return true;
}

bool Grants(const QString& rights, int right)
{
    // The bounds are tested first, so right 0 or one past the end is false without indexing.
    return right >= 1 && right <= rights.size() && rights[right - 1] == QLatin1Char('1');
}

}  // namespace RightsString
