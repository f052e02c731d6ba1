#pragma once

#include <chrono>
#include <functional>

class QQuickWindow;

namespace vt {

// Runs `work` once, on the main thread, on the turn after `window` has shown its first
// frame: launch work that may wait on the system (the secure store) never holds the
// window back. Should the window draw nothing for `fallback` (a hidden window), the work
// runs then.
void afterFirstFrame(QQuickWindow& window, std::function<void()> work,
                     std::chrono::milliseconds fallback = std::chrono::seconds(3));

} // namespace vt
