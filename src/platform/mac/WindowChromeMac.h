#pragma once

#include <functional>

class QWindow;

namespace vt::mac {

// The window's hidden title bar: the content reaches the top edge under a transparent
// title bar without a title, so the title-bar strip lies level with the window buttons.
// The whole app takes the dark appearance.
void hideTitleBar(QWindow& window);

// Adds "Check for Updates…" to the application menu, after its About group, when
// `checkForUpdates` is set; the item is enabled while `canCheckForUpdates` answers true
// (the updater's own canCheckForUpdates). Nothing is added without an application menu.
// Quit stays the menu's own item, which asks the quit guard.
void addCheckForUpdatesItem(std::function<void()> checkForUpdates,
                            std::function<bool()> canCheckForUpdates);

} // namespace vt::mac
