#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace vt::sim {

// Where an asking thread waits for its status code. The first answer counts.
class ConsentSlot {
public:
    void fill(int status);
    // Blocks the calling thread until the slot is filled.
    [[nodiscard]] int wait();
    [[nodiscard]] std::optional<int> peek() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable filled_;
    std::optional<int> status_;
};

// The main thread's side of one Automation question. A request dropped without an
// answer (its Mac went away, or the queued call never ran) answers `fallback`, so no
// thread waits for ever.
class ConsentRequest {
public:
    ConsentRequest(std::shared_ptr<ConsentSlot> slot, int fallback)
        : slot_(std::move(slot)), fallback_(fallback) {}
    ~ConsentRequest() { slot_->fill(fallback_); }
    ConsentRequest(const ConsentRequest&) = delete;
    ConsentRequest& operator=(const ConsentRequest&) = delete;

    void answer(int status) { slot_->fill(status); }

private:
    std::shared_ptr<ConsentSlot> slot_;
    int fallback_;
};

} // namespace vt::sim
