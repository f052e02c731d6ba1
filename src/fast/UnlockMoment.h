#pragma once

#include <QDateTime>

namespace vt {

inline constexpr qint64 kShortestFastMs = 300'000;      // 5 minutes
inline constexpr qint64 kLongestFastMs = 2'592'000'000; // 30 days

// The first whole quarter hour of UTC at or after 12 hours from `now`; in a
// development build simply five minutes from `now`.
[[nodiscard]] QDateTime defaultUnlockMoment(const QDateTime& now, bool isDevBuild);

// Milliseconds from `now` to `unlockAt`, truncated toward zero and clamped to the
// shortest and longest fast.
[[nodiscard]] qint64 fastDurationMs(const QDateTime& now, const QDateTime& unlockAt);

} // namespace vt
