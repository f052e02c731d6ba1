/*
 * Keeps the simulated Mac's frontmost application and Qt's focused top-level window in step, in
 * both directions. When the focus window changes, the bundle of the new window goes to
 * SimApps::activate, unless it is a system window. When SimApps emits frontmostChanged, the code
 * finds the first visible non-system window of that bundle, raises it and activates it. System
 * windows get a visibleChanged connection, made at construction for windows that already exist and
 * on each later Show event; hiding one replays frontmostChanged. The application-wide event filter
 * also raises and activates a clicked window when the platform is not offscreen.
 */
#include "WindowFocus.h"

#include "platform/sim/Bundles.h"
#include "platform/sim/SimApps.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace vt::sim {

namespace {

// Offscreen there is no stacking or activation by the system to stand in for.
bool onScreen() {
    // The platform name is compared literally, so every platform except offscreen counts as on
    // screen, a bare X server included.
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

bool isSystemWindow(const QWindow* window) {
    // A missing property converts to false, so a window without the mark counts as the app's own.
    return window->property("systemWindow").toBool();
}

QString bundleOf(const QWindow* window) {
    const QVariant named = window->property("bundleIdentifier");
    // A window with no bundleIdentifier property belongs to bundle::kSelf. A property that holds
    // an empty string gives an empty name, and windowOf never matches an empty name.
    return named.isValid() ? named.toString() : QString(bundle::kSelf);
}

} // namespace

WindowFocus::WindowFocus(SimApps& apps, QObject* parent) : QObject(parent), apps_(apps) {
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &WindowFocus::windowActivated);
    connect(&apps_, &SimApps::frontmostChanged, this, &WindowFocus::frontmostChanged);
    // Windows are made when first opened: a system window is watched from its first show.
    qGuiApp->installEventFilter(this);
    // Windows shown before this object existed get no Show event, so they are scanned here once;
    // the event filter catches later ones.
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows)
        watchSystemWindow(window);
}

void WindowFocus::watchSystemWindow(QWindow* window) {
    // Qt::UniqueConnection stops repeated Show events for the same window from stacking duplicate
    // connections.
    if (isSystemWindow(window))
        connect(window, &QWindow::visibleChanged, this, &WindowFocus::systemWindowVisibleChanged,
                Qt::UniqueConnection);
}

void WindowFocus::systemWindowVisibleChanged(bool visible) {
    // Only hiding matters: the front app's window then gets focus back through the same path as a
    // frontmost change.
    if (!visible)
        frontmostChanged();
}

bool WindowFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWindowType())
        watchSystemWindow(static_cast<QWindow*>(watched));
    // Only on screen, because offscreen there is no activation to emulate. A click on the window
    // that already has focus, or on one flagged WindowDoesNotAcceptFocus, is left alone.
    if (event->type() == QEvent::MouseButtonPress && watched->isWindowType() && onScreen()) {
        auto* window = static_cast<QWindow*>(watched);
        if (window != QGuiApplication::focusWindow() &&
            !(window->flags() & Qt::WindowDoesNotAcceptFocus)) {
            window->raise();
            window->requestActivate();
        }
    }
    // The base filter returns false, so the event is never swallowed and the click still reaches
    // the window.
    return QObject::eventFilter(watched, event);
}

void WindowFocus::windowActivated(QWindow* window) {
    // No active window (focus on another program, or between two of ours): the Mac's
    // front stays where it was.
    if (!window || isSystemWindow(window))
        return;
    // Focus set by frontmostChanged comes back here with the same bundle. If that emits
    // frontmostChanged again, the window already has focus and the guard there returns.
    apps_.activate(bundleOf(window));
}

void WindowFocus::frontmostChanged() {
    QWindow* window = windowOf(apps_.frontmost());
    // Nothing is done when the front app has no visible window of its own, or when its window
    // already has focus.
    if (!window || window == QGuiApplication::focusWindow())
        return;
    // The window is raised only on screen; requestActivate runs offscreen too, so the focus window
    // still follows the front app there.
    if (onScreen())
        window->raise();
    window->requestActivate();
}

QWindow* WindowFocus::windowOf(const QString& bundleIdentifier) const {
    // An empty frontmost bundle selects no window.
    if (bundleIdentifier.isEmpty())
        return nullptr;
    const auto windows = QGuiApplication::topLevelWindows();
    // When an app has several visible windows, the first one in topLevelWindows order wins.
    for (QWindow* window : windows)
        if (window->isVisible() && !isSystemWindow(window) && bundleOf(window) == bundleIdentifier)
            return window;
    return nullptr;
}

} // namespace vt::sim
