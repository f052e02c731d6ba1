#pragma once

#include "core/Clock.h"

#include <map>
#include <utility>

namespace vt::test {

// A clock that only moves when the test says so. Sleepers wake in deadline order
// (ties in the order they went to sleep), and each woken coroutine runs before the
// next one wakes, so it can schedule further sleeps inside the same advance.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(QDateTime start = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC));

    [[nodiscard]] QDateTime now() const override { return now_; }
    Task<void> sleep(std::chrono::milliseconds duration) override;

    void advance(std::chrono::milliseconds by);
    void setNow(QDateTime moment); // jumps wall time without waking anyone
    [[nodiscard]] std::size_t sleepers() const { return sleepers_.size(); }
    [[nodiscard]] std::chrono::milliseconds elapsed() const { return elapsed_; }

private:
    QDateTime now_;
    std::chrono::milliseconds elapsed_{0};
    std::uint64_t nextSeq_ = 0;
    std::map<std::pair<std::chrono::milliseconds, std::uint64_t>, Completer<void>> sleepers_;
};

} // namespace vt::test
