#include "screens/fast/sheets/WallTime.h"

#include <optional>
#include <set>

namespace vt {

namespace {
constexpr qint64 kDayMs = 86'400'000;
}

QDateTime wallTime(QDate day, QTime time, const QTimeZone& zone) {
    // The wall time written as if it were UTC; a real moment is this minus its offset.
    const qint64 wall = QDateTime(day, time, Qt::UTC).toMSecsSinceEpoch();
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(wall - 2 * kDayMs, Qt::UTC);
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(wall + 2 * kDayMs, Qt::UTC);
    const QTimeZone::OffsetDataList changes = zone.transitions(from, to);

    std::set<int> offsets{zone.offsetFromUtc(from), zone.offsetFromUtc(to)};
    for (const QTimeZone::OffsetData& change : changes)
        offsets.insert(change.offsetFromUtc);

    std::optional<qint64> first;
    for (const int offset : offsets) {
        const qint64 candidate = wall - qint64(offset) * 1000;
        const QDateTime moment = QDateTime::fromMSecsSinceEpoch(candidate, Qt::UTC);
        if (zone.offsetFromUtc(moment) == offset && (!first || candidate < *first))
            first = candidate;
    }
    if (first)
        return QDateTime::fromMSecsSinceEpoch(*first, zone);

    // In a gap: the change itself is the first moment after it.
    for (const QTimeZone::OffsetData& change : changes) {
        const qint64 at = change.atUtc.toMSecsSinceEpoch();
        const int before = zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(at - 1, Qt::UTC));
        if (wall >= at + qint64(before) * 1000 && wall < at + qint64(change.offsetFromUtc) * 1000)
            return QDateTime::fromMSecsSinceEpoch(at, zone);
    }
    return QDateTime(day, time, zone);
}

} // namespace vt
