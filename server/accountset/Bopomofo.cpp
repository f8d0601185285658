/*
 * Builds the initials in one pass, asking the pinyin table first and testing for ASCII only after
 * that.
 */
#include "server/accountset/Bopomofo.h"

#include "platform/PinYin.h"

QString BopomofoOf(const QString& name)
{
    QString initials;
    for (const QChar ch : name) {
        if (HasPinYin(ch))
            initials += CharToPinYin(ch);
        else if (ch.unicode() < 128 && ch.isLetterOrNumber())
            initials += ch.toUpper();
    }
    return initials;
}
