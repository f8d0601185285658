/*
 * Turns O'Neil into 'O''Neil' and an empty text into ''.
 */
#include "platform/QuotedStr.h"

QString QuotedStr(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}
