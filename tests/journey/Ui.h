#pragma once

#include <QString>

#include <chrono>

class QQuickItem;
class QQuickWindow;

// Drives the windows on screen the way a person does: finds what they see by its
// visible text or its accessible name, clicks it, types into it. Every look-up spins
// the event loop until the item shows up or the time runs out.
namespace vt::test::ui {

using namespace std::chrono_literals;

// The visible item whose text or accessible name is exactly `label`, in any visible
// window; null when none shows within `limit`.
[[nodiscard]] QQuickItem* find(const QString& label, std::chrono::milliseconds limit = 10s);
// Whether such an item is on screen now (no waiting).
[[nodiscard]] bool isShown(const QString& label);
// Waits until nothing labelled `label` is on screen.
[[nodiscard]] bool waitGone(const QString& label, std::chrono::milliseconds limit = 10s);
// The visible window titled `title`, null when none.
[[nodiscard]] QQuickWindow* window(const QString& title);

// Activates the item's window (as a click on it would) and clicks the item's centre.
// False when the item is missing or disabled.
bool click(QQuickItem* item);
bool click(const QString& label, std::chrono::milliseconds limit = 10s);
// Clicks the field, then types `text` key by key.
bool type(QQuickItem* field, const QString& text);

// Every visible text on screen, one a line, for failure messages.
[[nodiscard]] QString screenText();

} // namespace vt::test::ui
