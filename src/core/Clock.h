#pragma once

#include "Task.h"

#include <QDateTime>

#include <chrono>

namespace vt {

// All time goes through this: wall time for unlock moments and expiries, and a
// monotonic sleep for pauses. Tests inject a virtual clock they advance by hand.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual QDateTime now() const = 0;
    virtual Task<void> sleep(std::chrono::milliseconds duration) = 0;
};

class SystemClock final : public Clock {
public:
    [[nodiscard]] QDateTime now() const override;
    Task<void> sleep(std::chrono::milliseconds duration) override;
};

} // namespace vt
