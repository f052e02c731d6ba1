#pragma once

#include <QDateTime>
#include <QTimeZone>

namespace vt {

// The moment at `time` on `day` in `zone`. A wall time that a daylight-saving change
// skips gives the first moment after the gap; one that happens twice gives the first.
[[nodiscard]] QDateTime wallTime(QDate day, QTime time, const QTimeZone& zone);

} // namespace vt
