/*
 * Derives ancestor ids from a tree id alone, by cutting it at segment boundaries.
 */
#include "platform/RecordIds.h"

QString ParentOf(const QString& selfId)
{
    if (selfId.size() <= kIdSegmentLength)
        return QString(kRootParentId);
    return selfId.left(selfId.size() - kIdSegmentLength);
}

QStringList PathOf(const QString& selfId)
{
    QStringList path;
    // An incomplete last segment is left out.
    for (qsizetype length = kIdSegmentLength; length <= selfId.size(); length += kIdSegmentLength)
        path << selfId.left(length);
    return path;
}
