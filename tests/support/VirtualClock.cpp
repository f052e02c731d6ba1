#include "VirtualClock.h"

#include "EventLoop.h"

namespace vt::test {

VirtualClock::VirtualClock(QDateTime start) : now_(std::move(start)) {}

Task<void> VirtualClock::sleep(std::chrono::milliseconds duration) {
    Completer<void> wake;
    const auto deadline = elapsed_ + std::max(duration, std::chrono::milliseconds(0));
    sleepers_.emplace(std::make_pair(deadline, nextSeq_++), wake);
    co_await wake.task();
}

void VirtualClock::advance(std::chrono::milliseconds by) {
    const auto target = elapsed_ + by;
    settle();
    while (!sleepers_.empty() && sleepers_.begin()->first.first <= target) {
        auto node = sleepers_.extract(sleepers_.begin());
        now_ = now_.addMSecs((node.key().first - elapsed_).count());
        elapsed_ = node.key().first;
        node.mapped().resolve();
        settle();
    }
    now_ = now_.addMSecs((target - elapsed_).count());
    elapsed_ = target;
    settle();
}

void VirtualClock::setNow(QDateTime moment) {
    now_ = std::move(moment);
}

} // namespace vt::test
