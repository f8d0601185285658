/*
 * Turns number and date texts into values and back with fixed rules. The readers return false and
 * leave the output argument untouched when a text does not fit, so a caller's default survives;
 * NormalizeDateText turns that failure into an empty text.
 */
#include "controls/GridText.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

bool ReadFloatText(const QString& text, double& value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

QString FormatDecimalPattern(double value, int decimals, bool fixed)
{
    decimals = qBound(0, decimals, 15);
    // Decimal rounding half away from zero, as the display of amounts expects (2.675 -> 2.68).
    const double nudge = std::fabs(value) * 1e-14;
    // 2.675 is stored slightly below its decimal value; adding 2.675e-14 lifts it over the half,
    // so two decimals give 2.68.
    const double v = value < 0 ? value - nudge : value + nudge;
    QString s = QString::number(v, 'f', decimals);
    if (!fixed && decimals > 0) {
        // With "#" places, 2.50 becomes "2.5" and 3.00 becomes "3".
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    // No "-0".
    bool allZero = true;
    for (const QChar c : s)
        if (c.isDigit() && c != u'0')
            allZero = false;
    if (allZero && s.startsWith(u'-'))
        s.remove(0, 1);
    return s;
}

// Puts a year below 100 into the window from 49 years back to 50 ahead: in 2024, 74 gives 2074 and
// 75 gives 1975.
static int CompleteYear(int year)
{
    if (year >= 100)
        return year;
    const int now = QDate::currentDate().year();
    const int century = now / 100 * 100;
    int y = century + year;
    if (y > now + 50)
        y -= 100;
    else if (y <= now - 50)
        y += 100;
    return y;
}

bool ReadDateTimeText(const QString& text, QDateTime& value)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{1,4})[-/.](\d{1,2})(?:[-/.](\d{1,4}))?(?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    int y, mo, d;
    // Two parts are month and day of the current year: "5-3" is 3 May.
    if (m.captured(3).isEmpty()) {
        y = QDate::currentDate().year();
        mo = m.captured(1).toInt();
        d = m.captured(2).toInt();
    } else {
        y = CompleteYear(m.captured(1).toInt());
        mo = m.captured(2).toInt();
        d = m.captured(3).toInt();
    }
    const QDate date(y, mo, d);
    if (!date.isValid())
        return false;
    QTime time(0, 0);
    if (!m.captured(4).isEmpty()) {
        // Missing seconds read as 0 from the empty capture.
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!time.isValid())
            return false;
    }
    value = QDateTime(date, time);
    return true;
}

QString NormalizeDateText(const QString& text, bool withTime)
{
    QDateTime dt;
    if (!ReadDateTimeText(text, dt))
        return {};
    return dt.toString(withTime ? QStringLiteral("yyyy-MM-dd hh:mm:ss") : QStringLiteral("yyyy-MM-dd"));
}
