/*
 * Turns a fast's times into display text and a progress fraction, each function pure and taking
 * now as an argument.
 */
#include "screens/fast/status/FastTimePhrases.h"

#include <algorithm>
#include <cmath>

namespace vt {

QString countdown(double seconds) {
    // Rounding up keeps a partial second on show: 59.2 s gives 60, shown as "1:00". The cap at
    // 9e15 keeps the cast inside qint64. Exactly 3600 s stays "60:00", while 3601 becomes "1h 0m".
    const double rounded = std::ceil(seconds);
    if (!(rounded >= 0)) // also NaN
        return QStringLiteral("0:00");
    const qint64 s = qint64(std::min(rounded, 9.0e15));
    if (s <= 3600)
        return QString::asprintf("%lld:%02lld", s / 60, s % 60);
    if (s < 86400)
        return QStringLiteral("%1h %2m").arg(s / 3600).arg((s % 3600) / 60);
    return QStringLiteral("%1d %2h").arg(s / 86400).arg((s % 86400) / 3600);
}

QString endTime(const QDateTime& date, const QDateTime& now, const DatePhrases& context) {
    const QString time = context.shortTime(date);
    if (context.dayOf(date) == context.dayOf(now))
        return QStringLiteral("today at ") + time;
    return context.format(date, u"MMMd") + QStringLiteral(" at ") + time;
}

double elapsedFraction(const QDateTime& startedAt, const QDateTime& endsAt, const QDateTime& now) {
    const double length = startedAt.msecsTo(endsAt) / 1000.0;
    if (length <= 0)
        return 1;
    const double left = now.msecsTo(endsAt) / 1000.0;
    return std::clamp(1 - left / length, 0.0, 1.0);
}

} // namespace vt
