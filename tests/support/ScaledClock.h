#pragma once

#include "core/Clock.h"

#include <QTimer>

namespace vt::test {

// Real wall time with pauses shortened `factor` times: for end-to-end runs against
// real servers, where the server's clock and ours must agree but the prescribed
// pauses need not be waited out in full.
class ScaledClock final : public Clock {
public:
    explicit ScaledClock(int factor) : factor_(factor) {}

    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }

    Task<void> sleep(std::chrono::milliseconds duration) override {
        Completer<void> wake;
        QTimer::singleShot(std::max(duration / factor_, std::chrono::milliseconds(0)),
                           Qt::PreciseTimer, [wake]() mutable { wake.resolve(); });
        co_await wake.task();
    }

private:
    int factor_;
};

} // namespace vt::test
