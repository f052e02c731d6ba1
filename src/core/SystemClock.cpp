#include "Clock.h"

#include <QTimer>

namespace vt {

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTimeUtc();
}

// A negative duration is clamped to zero. The timer then fires on the next loop turn and resolves
// the completer.
Task<void> SystemClock::sleep(std::chrono::milliseconds duration) {
    Completer<void> wake;
    QTimer::singleShot(std::max(duration, std::chrono::milliseconds(0)), Qt::PreciseTimer,
                       [wake]() mutable { wake.resolve(); });
    co_await wake.task();
}

} // namespace vt
