/*
 * Fills a record's three texts, each cut to its limit in bytes.
 */
#include "setup/AccBaseArray.h"

#include "platform/Gbk.h"

void TAccBaseRecord::SetTexts(const QString& code, const QString& name, const QString& selfId)
{
    CodeName = GbkLeft(code, 30);
    LongName = GbkLeft(name, 100);
    SelfID = GbkLeft(selfId, 50);
}
