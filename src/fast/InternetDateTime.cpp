/*
 * Reads and writes the date-time text used with the server. Parsing accepts only the exact
 * pattern, checks the calendar and clock fields, and turns any offset into UTC. Writing always
 * gives UTC with a Z.
 */
#include "InternetDateTime.h"

#include <QRegularExpression>

namespace vt {

std::optional<QDateTime> parseInternetDateTime(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(R"(^([0-9]{4})-([0-9]{2})-([0-9]{2}))"
                                                           R"(T([0-9]{2}):([0-9]{2}):([0-9]{2}))"
                                                           R"((Z|([+-])([0-9]{2}):([0-9]{2}))$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    // Anything off the pattern, such as fractional seconds or a lowercase z, is rejected.
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&match](int group) { return match.captured(group).toInt(); };

    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    // The pattern lets through 2026-02-30 or 25:00:00; QDate and QTime reject those.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (match.captured(7) == QLatin1String("Z"))
        return QDateTime(date, time, Qt::UTC);

    const int hours = number(9);
    const int minutes = number(10);
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    const int sign = match.captured(8) == QLatin1String("-") ? -1 : 1;
    // The offset is applied and then converted, so 18:05:09+02:00 becomes 16:05:09 UTC.
    return QDateTime(date, time, Qt::OffsetFromUTC, sign * (hours * 3600 + minutes * 60)).toUTC();
}

QString internetDateTime(const QDateTime& moment) {
    // The format has no milliseconds, so they are dropped, not rounded.
    return moment.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

} // namespace vt
