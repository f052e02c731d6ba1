#pragma once

#include "screens/components/DatePhrases.h"

#include <QDateTime>
#include <QString>

namespace vt {

// The running fast's clock: "0:00" up to "60:00", then "2h 5m", then "3d 4h".
[[nodiscard]] QString countdown(double seconds);

// The end moment: "today at 9:30 PM", or "Mar 14 at 9:30 PM" on any other day.
[[nodiscard]] QString endTime(const QDateTime& date, const QDateTime& now,
                              const DatePhrases& context);

// How much of the fast has passed, from 0 to 1; a fast of no length counts as over.
[[nodiscard]] double elapsedFraction(const QDateTime& startedAt, const QDateTime& endsAt,
                                     const QDateTime& now);

} // namespace vt
