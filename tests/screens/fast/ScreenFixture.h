/*
 * Hosts the fast-flow QML view in a real window, wired to a fixture flow, to a screen clock over
 * the fixture's virtual clock and to a mirroring probe over the fake Mac, so screen tests can
 * drive it by object name. Each action helper ends by calling settle(), so a test reads the screen
 * only after the action's effects have been processed.
 */
#pragma once

#include "fast/FlowFixture.h"
#include "screens/MirroringProbe.h"
#include "screens/ScreenClock.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

namespace vt::test {

// The fast-flow view in a window over a fixture flow, a virtual clock and a fake Mac.
struct ScreenFixture {
    explicit ScreenFixture(FastFlow::Step step = FastFlow::GetReady{}) {
        // The step is set before the QML is loaded, so the view's first state already reflects it.
        f.flow.setStep(std::move(step));
        view.setInitialProperties({{QStringLiteral("flow"), QVariant::fromValue(&f.flow)},
                                   {QStringLiteral("clock"), QVariant::fromValue(&clock)},
                                   {QStringLiteral("probe"), QVariant::fromValue(&probe)}});
        // Lets the engine resolve QML modules compiled into the resource root.
        view.engine()->addImportPath(QStringLiteral(":/"));
        view.setSource(QUrl(QStringLiteral("qrc:/Vantoria/Screens/fast/FastFlowView.qml")));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(400, 720);
        view.show();
        view.requestActivate();
        // Key clicks go to the active window, so a window that never activates is reported as a
        // warning rather than failing setup.
        if (!QTest::qWaitForWindowActive(&view))
            qWarning("the screen window did not become active");
        settle();
    }

    // The item named `name`, or null.
    [[nodiscard]] QQuickItem* find(const char* name) const {
        return view.rootObject()->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
    [[nodiscard]] QVariant read(const char* name, const char* property) const {
        QQuickItem* item = find(name);
        return item ? item->property(property) : QVariant();
    }
    void click(const char* name) {
        QQuickItem* item = find(name);
        QVERIFY2(item, name);
        // Invokes the item's clicked member by name, with no mouse events, so hit-testing and
        // layout play no part.
        QMetaObject::invokeMethod(item, "clicked");
        settle();
    }
    void key(Qt::Key key) {
        QTest::keyClick(&view, key);
        settle();
    }
    void type(const char* text) {
        // Each character is sent as its own key click, and settle() runs once after the whole
        // string.
        for (const char* c = text; *c; ++c)
            QTest::keyClick(&view, *c);
        settle();
    }
    void advance(std::chrono::milliseconds by) {
        f.clock.advance(by);
        settle();
    }

    // Declared first because clock and probe are built from its members; the view is declared last
    // so it is destroyed first, before the objects the QML holds pointers to.
    FlowFixture f;
    ScreenClock clock{f.clock};
    MirroringProbe probe{f.mac};
    QQuickView view;
};

} // namespace vt::test
