/*
 * Draws one registry state in a window, lets it settle briefly and grabs it to a PNG. When asked,
 * it also collects layout faults from that same window.
 */
#include "Render.h"

#include "LayoutCheck.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>

namespace vt::gallery {

namespace {

bool save(QQuickWindow* window, const QDir& out, const QString& file, QStringList* faults) {
    // Let animations and pending redraws settle on a frame.
    QTest::qWait(50);
    const QImage image = window->grabWindow();
    // Faults are gathered after the grab and appended even when the image is null or cannot be
    // saved.
    if (faults)
        *faults << layoutFaults(window->contentItem());
    return !image.isNull() && image.save(out.filePath(file));
}

} // namespace

bool render(const State& state, const QDir& out, const QString& suffix, QStringList* faults) {
    const QString file = state.name + suffix + QStringLiteral(".png");
    if (!state.page.isEmpty()) {
        // The engine lives only in this block and owns the page's window, so the grab has to
        // happen before returning.
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral(":/"));
        engine.load(state.page);
        auto* window = engine.rootObjects().isEmpty()
                           ? nullptr
                           : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        return window && save(window, out, file, faults);
    }
    test::ScreenRig rig(state.options);
    QQuickWindow* window = rig.load();
    if (!window)
        return false;
    window->requestActivate();
    rig.pass();
    if (state.setup)
        state.setup(rig);
    rig.pass();
    return save(window, out, file, faults);
}

} // namespace vt::gallery
