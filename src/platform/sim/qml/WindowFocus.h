#pragma once

#include <QObject>

class QWindow;

namespace vt::sim {

class SimApps;

// Ties the simulated Mac's frontmost application to the windows on screen. Activating
// a window (a click, a keyboard switch) makes its application frontmost; an application
// brought to the front raises and activates its window. A window names its application
// in a `bundleIdentifier` property; one marked `systemWindow` (the Dock, the system's
// dialogs) changes nothing; any other window is the app's own. When a system window
// closes, the frontmost application's window gets the focus back. A click on a window
// activates it, as on a Mac, also where no window manager does that (a bare X server).
class WindowFocus : public QObject {
    Q_OBJECT

public:
    WindowFocus(SimApps& apps, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowActivated(QWindow* window);
    void frontmostChanged();
    void watchSystemWindow(QWindow* window);
    void systemWindowVisibleChanged(bool visible);
    [[nodiscard]] QWindow* windowOf(const QString& bundleIdentifier) const;

    SimApps& apps_;
};

} // namespace vt::sim
