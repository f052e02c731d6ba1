#include "ScreenRig.h"

#include "fast/FastFlow.h"

#include <QAccessible>
#include <QQuickItem>
#include <QtTest>

#include <functional>

using namespace vt;
using namespace vt::test;

namespace {

// Items a person can operate: buttons, fields, selectable text.
bool interactive(const QQuickItem* item) {
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput") ||
           item->inherits("QQuickTextEdit") || item->inherits("QQuickComboBox");
}

void collect(QQuickItem* item, QList<QQuickItem*>& out) {
    if (!item->isVisible() || !item->isEnabled())
        return;
    if (interactive(item))
        out << item;
    for (QQuickItem* child : item->childItems())
        collect(child, out);
}

QString describe(const QQuickItem* item) {
    return QString::fromLatin1(item->metaObject()->className()) + QLatin1Char(' ') +
           item->objectName();
}

// The window in each state a person can meet.
using Setup = std::function<void(ScreenRig&)>;

} // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(vt::test::ScreenRig::Options)

class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlIsNamedAndReachableByTab_data() {
        QTest::addColumn<ScreenRig::Options>("options");
        QTest::addColumn<Setup>("setup");
        QTest::newRow("sign-in email") << ScreenRig::Options{} << Setup([](ScreenRig&) {});
        QTest::newRow("sign-in code") << ScreenRig::Options{} << Setup([](ScreenRig& rig) {
            rig.type("me@example.com");
            QTest::keyClick(rig.window(), Qt::Key_Return);
            rig.pass();
            rig.transport.reply(200, "{}");
            rig.pass();
        });
        QTest::newRow("permissions")
            << ScreenRig::Options{.accessibility = false, .automationStatus = -1744}
            << Setup([](ScreenRig& rig) {
                   rig.signIn();
                   rig.pass(2);
               });
        QTest::newRow("title bar") << ScreenRig::Options{} << Setup([](ScreenRig& rig) {
            rig.signIn();
            rig.pass(2);
            rig.model().flow()->setStep(FastFlow::GetReady{});
        });
        QTest::newRow("footer") << ScreenRig::Options{} << Setup([](ScreenRig& rig) {
            rig.signIn();
            rig.pass(2);
            rig.model().flow()->setStep(FastFlow::SetPasscode{});
        });
    }
    void everyControlIsNamedAndReachableByTab() {
        QFETCH(ScreenRig::Options, options);
        QFETCH(Setup, setup);
        ScreenRig rig(options);
        QQuickWindow* window = rig.load();
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        setup(rig);
        rig.pass();

        QList<QQuickItem*> controls;
        collect(window->contentItem(), controls);

        // Tab from the focused item visits every control once round.
        QSet<QQuickItem*> reached;
        QQuickItem* start =
            window->activeFocusItem() ? window->activeFocusItem() : window->contentItem();
        QQuickItem* next = start;
        for (int i = 0; i < 200; ++i) {
            next = next->nextItemInFocusChain(true);
            if (!next || reached.contains(next))
                break;
            reached.insert(next);
        }
        for (QQuickItem* control : controls) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
            QVERIFY2(iface, qPrintable(describe(control)));
            QVERIFY2(!iface->text(QAccessible::Name).isEmpty(),
                     qPrintable(describe(control) + " has no accessible name"));
            QVERIFY2(iface->role() != QAccessible::NoRole && iface->role() != QAccessible::Client,
                     qPrintable(describe(control) + " has no role"));
            QVERIFY2(reached.contains(control),
                     qPrintable(describe(control) + " is outside the focus chain"));
        }
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
