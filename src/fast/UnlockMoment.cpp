/*
 * Computes the default unlock moment and the clamped length of a fast.
 */
#include "UnlockMoment.h"

#include <algorithm>

namespace vt {

namespace {
constexpr qint64 kReferenceDateMs = 978'307'200'000; // 2001-01-01T00:00:00Z
constexpr qint64 kQuarterHourMs = 900'000;
constexpr qint64 kDefaultLeadMs = 43'200'000; // 12 hours
constexpr qint64 kDevLeadMs = 300'000;        // 5 minutes

// Rounds toward positive infinity, also below zero.
qint64 ceilDiv(qint64 value, qint64 divisor) {
    const qint64 quotient = value / divisor;
    // Adds one only for a positive remainder. A negative value already truncates upward, so
    // ceilDiv(-5, 4) is -1.
    return quotient + (value % divisor > 0 ? 1 : 0);
}
} // namespace

QDateTime defaultUnlockMoment(const QDateTime& now, bool isDevBuild) {
    if (isDevBuild)
        return now.addMSecs(kDevLeadMs).toUTC();
    // Quarters are counted from the reference date, which falls on a quarter hour, so the result
    // lands on a UTC quarter hour. For example, 18:05:09 gives 06:15:00 the next day.
    const qint64 sinceReference = now.toMSecsSinceEpoch() + kDefaultLeadMs - kReferenceDateMs;
    const qint64 quarters = ceilDiv(sinceReference, kQuarterHourMs);
    return QDateTime::fromMSecsSinceEpoch(kReferenceDateMs + quarters * kQuarterHourMs, Qt::UTC);
}

qint64 fastDurationMs(const QDateTime& now, const QDateTime& unlockAt) {
    return std::clamp(now.msecsTo(unlockAt), kShortestFastMs, kLongestFastMs);
}

} // namespace vt
