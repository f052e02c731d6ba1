#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

namespace vt {

// Where and how dates are shown: the person's locale and time zone. Screens use the
// system's; tests pass fixed ones.
struct DateContext {
    QLocale locale;
    QTimeZone zone;

    [[nodiscard]] static DateContext system();
    [[nodiscard]] QDate dayOf(const QDateTime& moment) const {
        return moment.toTimeZone(zone).date();
    }
};

// `moment` formatted by the locale's best pattern for an ICU skeleton such as "MMMd"
// (abbreviated month and day in the locale's order), "EEEE" or "j" (hour alone).
[[nodiscard]] QString formatSkeleton(const QDateTime& moment, const char* skeleton,
                                     const DateContext& context);

// The time of day in the locale's short style, without a date ("9:30 PM").
[[nodiscard]] QString shortTime(const QDateTime& moment, const DateContext& context);

} // namespace vt
