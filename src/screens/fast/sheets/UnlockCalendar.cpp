/*
 * Computes the unlock picker's choices against a fixed now and a context of zone and locale: the
 * day grid, the labels, and what picking a day, hour or minute yields. Every chosen moment passes
 * through clamp, which lifts anything earlier than now plus kEarliestLeadSecs to the next step
 * boundary.
 */
#include "screens/fast/sheets/UnlockCalendar.h"

#include "screens/fast/sheets/WallTime.h"

namespace vt {

namespace {
constexpr qint64 kReferenceDateMs = 978'307'200'000; // 2001-01-01T00:00:00Z

// Rounds up only for a positive remainder; a negative value already truncates toward its ceiling,
// so -7 / 2 gives -3.
qint64 ceilDiv(qint64 value, qint64 divisor) {
    return value / divisor + (value % divisor > 0 ? 1 : 0);
}
} // namespace

UnlockCalendar::UnlockCalendar(QDateTime now, DatePhrases context)
    : now_(std::move(now)), context_(std::move(context)), today_(context_.dayOf(now_)) {}

QDateTime UnlockCalendar::clamp(const QDateTime& candidate) const {
    const QDateTime earliest = now_.addSecs(kEarliestLeadSecs);
    if (candidate >= earliest)
        return candidate;
    // Steps are counted from the 2001 reference instant, not the Unix epoch. With a 300-second
    // step, an earliest of 10:02:10 UTC becomes 10:05:00 UTC.
    const qint64 stepMs = kStepSecs * 1000;
    const qint64 steps = ceilDiv(earliest.toMSecsSinceEpoch() - kReferenceDateMs, stepMs);
    return QDateTime::fromMSecsSinceEpoch(kReferenceDateMs + steps * stepMs, context_.zone);
}

QDateTime UnlockCalendar::time(int hour, int minute, QDate day) const {
    return wallTime(day, QTime(hour, minute), context_.zone);
}

QList<QDate> UnlockCalendar::gridDays() const {
    const int firstDay = int(context_.locale.firstDayOfWeek());
    // Backs up to the locale's first weekday. With Monday first (1) and today a Thursday (4), (4 -
    // 1 + 7) % 7 = 3 days back.
    const QDate start = today_.addDays(-((today_.dayOfWeek() - firstDay + 7) % 7));
    // Rounds up to whole weeks and includes the week that holds lastDay: 20 days from start gives
    // 20 / 7 * 7 + 7 = 21 cells.
    const qint64 count = start.daysTo(lastDay()) / 7 * 7 + 7;
    QList<QDate> days;
    days.reserve(count);
    for (qint64 i = 0; i < count; ++i)
        days.append(start.addDays(i));
    return days;
}

QStringList UnlockCalendar::weekdaySymbols() const {
    const int firstDay = int(context_.locale.firstDayOfWeek());
    QStringList symbols;
    for (int i = 0; i < 7; ++i)
        symbols.append(
            context_.locale.standaloneDayName((firstDay - 1 + i) % 7 + 1, QLocale::NarrowFormat));
    return symbols;
}

bool UnlockCalendar::selectable(QDate day) const {
    return day >= today_ && day <= lastDay();
}

QString UnlockCalendar::dayLabel(QDate day) const {
    if (!isFirstOfMonth(day))
        return context_.locale.toString(day.day());
    return context_.format(time(12, 0, day), u"MMMd");
}

QDateTime UnlockCalendar::selectDay(QDate day, const QDateTime& unlockAt) const {
    const QTime at = localTime(unlockAt);
    return clamp(time(at.hour(), at.minute(), day));
}

QDateTime UnlockCalendar::chooseHour(int hour, const QDateTime& unlockAt) const {
    return clamp(time(hour, localTime(unlockAt).minute(), context_.dayOf(unlockAt)));
}

QDateTime UnlockCalendar::chooseMinute(int minute, const QDateTime& unlockAt) const {
    return clamp(time(localTime(unlockAt).hour(), minute, context_.dayOf(unlockAt)));
}

bool UnlockCalendar::hourDisabled(int hour, const QDateTime& unlockAt) const {
    return time(hour, 45, context_.dayOf(unlockAt)) < now_.addSecs(kEarliestLeadSecs);
}

bool UnlockCalendar::minuteDisabled(int minute, const QDateTime& unlockAt) const {
    return time(localTime(unlockAt).hour(), minute, context_.dayOf(unlockAt)) <
           now_.addSecs(kEarliestLeadSecs);
}

QString UnlockCalendar::hourLabel(int hour) const {
    return context_.format(time(hour, 0, today_), u"j");
}

QString UnlockCalendar::minuteLabel(int minute) {
    return QString::asprintf(":%02d", minute);
}

QTime UnlockCalendar::localTime(const QDateTime& moment) const {
    return moment.toTimeZone(context_.zone).time();
}

} // namespace vt
