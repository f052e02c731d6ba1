#pragma once

#include <exception>
#include <functional>

namespace vt {

// Queues `work` to run on the main thread's event loop (from any thread).
void postToMainThread(std::function<void()> work);

// Describes an exception for a log line without its payload text: only the
// type-level summary that the error chooses to expose through what().
const char* describeFailure(const std::exception_ptr& error) noexcept;

namespace detail {
void reportUnobservedFailure(const std::exception_ptr& error) noexcept;
}

} // namespace vt
