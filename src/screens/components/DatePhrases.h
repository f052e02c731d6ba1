#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace vt {

// Phrases for unlock moments, in a locale and time zone (the person's by default).
struct DatePhrases {
    QLocale locale;
    QTimeZone zone;

    // The person's locale and the system time zone.
    [[nodiscard]] static DatePhrases system();

    // "9:30 PM", "tomorrow, 9:30 PM", "Friday, 9:30 PM" or "Mar 14, 9:30 PM", counted in
    // calendar days from `now`.
    [[nodiscard]] QString unlockLabel(const QDateTime& date, const QDateTime& now) const;

    // The date's time of day in the locale's short form.
    [[nodiscard]] QString shortTime(const QDateTime& date) const;
    // The full weekday name.
    [[nodiscard]] QString weekday(const QDateTime& date) const;
    // The abbreviated month with the day, in the locale's order.
    [[nodiscard]] QString monthDay(const QDateTime& date) const;
    // Whole calendar days from the start of `from`'s day to the start of `to`'s day.
    [[nodiscard]] qint64 calendarDays(const QDateTime& from, const QDateTime& to) const;
    // The calendar day that `date` falls on in the zone.
    [[nodiscard]] QDate dayOf(const QDateTime& date) const { return date.toTimeZone(zone).date(); }

    // `date` by the locale's best pattern for an ICU skeleton such as u"MMMd" (abbreviated
    // month and day in the locale's order), u"EEEE" or u"j" (the hour alone).
    [[nodiscard]] QString format(const QDateTime& date, const char16_t* skeleton) const;
};

// "in 1d 3h", "in 2h 0m" or "in 5m": whole minutes from `from` to `until`, never negative.
[[nodiscard]] QString timeLeft(const QDateTime& until, const QDateTime& from);

} // namespace vt
