#pragma once

#include <QString>

#include <chrono>

class QQuickItem;
class QQuickWindow;

// Drives the windows on screen the way a person does: finds what they see by its
// visible text, its accessible name or a field's placeholder, clicks it, types into it.
// The plain forms look once; the waiting forms spin the event loop until the item shows
// up or the time runs out. `window` limits a search to the window of that title. A label
// ending in "*" matches every text that starts with the rest.
namespace vt::test::ui {

using namespace std::chrono_literals;

// The visible item labelled `label`, buttons first; null when there is none.
[[nodiscard]] QQuickItem* findNow(const QString& label, const QString& window = {});
[[nodiscard]] QQuickItem* find(const QString& label, std::chrono::milliseconds limit = 10s,
                               const QString& window = {});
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

// Activates `window` (as a click on it would) and presses keys there, wherever its
// focus is: "\b" stands for Backspace, "\r" for Return, other characters for their key.
bool pressKeys(QQuickWindow* window, const QString& keys);

// Every visible text on screen, window by window, one a line.
[[nodiscard]] QString screenText();

} // namespace vt::test::ui
