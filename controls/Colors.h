#pragma once
// Colours are given as $BBGGRR values (blue, green, red bytes), the form the stored settings use.
#include <QColor>
#include <QtGlobal>

inline QColor BgrColor(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline quint32 ColorToBgr(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}
