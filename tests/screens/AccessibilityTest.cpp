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

// The open popup's item, when one is open: Tab stays inside it.
QQuickItem* openPopup(QQuickItem* item) {
    if (!item->isVisible())
        return nullptr;
    if (item->inherits("QQuickPopupItem"))
        return item;
    const QList<QQuickItem*> children = item->childItems();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (QQuickItem* found = openPopup(*it))
            return found;
    return nullptr;
}

QString describe(const QQuickItem* item) {
    return QString::fromLatin1(item->metaObject()->className()) + QLatin1Char(' ') +
           item->objectName();
}

// The window in each state a person can meet.
using Setup = std::function<void(ScreenRig&)>;

// Signed in, on `step`, then whatever `more` does.
Setup signedInAt(FastFlow::Step step, std::function<void(ScreenRig&)> more = {}) {
    return [step = std::move(step), more = std::move(more)](ScreenRig& rig) {
        rig.signInAt(step);
        if (more) {
            more(rig);
            rig.pass();
        }
    };
}

void click(ScreenRig& rig, const char* name) {
    QVERIFY(rig.click(QString::fromLatin1(name)));
}

FastFlow::RunningFast runningFast() {
    const QDateTime now = ScreenRig::startMoment();
    return {QStringLiteral("v1"),     QStringLiteral("Kitchen phone"),
            FastFlow::Device::Iphone, QStringLiteral("No games until Friday"),
            now.addSecs(-7200),       now.addSecs(3600)};
}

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
        const ScreenRig::Options ready{};
        QTest::newRow("device sheet")
            << ready
            << signedInAt(FastFlow::GetReady{}, [](auto& rig) { click(rig, "deviceRow"); });
        QTest::newRow("unlock sheet")
            << ready
            << signedInAt(FastFlow::GetReady{}, [](auto& rig) { click(rig, "unlockRow"); });
        QTest::newRow("passcode picture")
            << ready
            << signedInAt(FastFlow::GetReady{}, [](auto& rig) { click(rig, "passcodeThumbnail"); });
        QTest::newRow("typing countdown")
            << ready << signedInAt(FastFlow::SetPasscode{}, [](ScreenRig& rig) {
                   rig.model().flow()->setTyping(
                       FastFlow::Typing{QStringLiteral("Typing your passcode"), 1, 3, 0, 0, 0});
               });
        QTest::newRow("recovery check") << ready << signedInAt(FastFlow::RecoveryCheck{});
        QTest::newRow("start over alert")
            << ready << signedInAt(FastFlow::RecoveryCheck{}, [](ScreenRig& rig) {
                   rig.model().flow()->setCode(QStringLiteral("4821"));
                   rig.model().flow()->setPasscodeMayBeOnPhone(true);
                   rig.pass();
                   click(rig, "cancelButton");
               });
        for (const auto stage : {FastFlow::KeeperStage::Email, FastFlow::KeeperStage::Password,
                                 FastFlow::KeeperStage::Added})
            QTest::addRow("keeper setup %d", int(stage))
                << ready << signedInAt(FastFlow::KeeperSetup{stage}, [](ScreenRig& rig) {
                       rig.model().flow()->setKeeper(FastFlow::Keeper{
                           QStringLiteral("spare@recovery.example"), QStringLiteral("unused")});
                   });
        QTest::newRow("own account") << ready << signedInAt(FastFlow::Recovery{});
        QTest::newRow("running fast") << ready << signedInAt(FastFlow::Fasting{runningFast()});
        QTest::newRow("fast over, failed")
            << ready
            << signedInAt(FastFlow::FastOver{runningFast(), std::nullopt}, [](ScreenRig& rig) {
                   rig.model().flow()->setStatus(QStringLiteral("Couldn't."));
               });
        QTest::newRow("fast over, code")
            << ready << signedInAt(FastFlow::FastOver{runningFast(), QStringLiteral("4821")});
        QTest::newRow("canceled") << ready
                                  << signedInAt(FastFlow::Canceled{QStringLiteral("4821")});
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

        // With a popup open only its controls count; the window behind is out of reach.
        QQuickItem* popup = openPopup(window->contentItem());
        QList<QQuickItem*> controls;
        collect(popup ? popup : window->contentItem(), controls);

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
