#include "automation/Permissions.h"
#include "platform/sim/SimMac.h"
#include "support/EventLoop.h"
#include "support/VirtualClock.h"

#include <QtTest>

using namespace vt;
using namespace vt::sim;
using namespace std::chrono_literals;
using State = Permissions::State;

class PermissionsOnSimTest : public QObject {
    Q_OBJECT
private slots:
    // The whole way from a fresh Mac to both permissions, and back when one is switched off.
    void fromFreshMacToAllGrantedAndBack() {
        test::VirtualClock clock;
        SimMac mac(clock);
        SimPrivacy& privacy = mac.privacy();
        Permissions permissions(mac, clock);
        QCOMPARE(permissions.automation(), State::Checking);

        // System Events comes up in the background; the next tick reads it (off the main
        // thread, so the answer comes a moment later).
        QTRY_VERIFY(!permissions.automationQueryUnderWay());
        clock.advance(1s);
        QTRY_COMPARE(permissions.automation(), State::NotAsked);
        QVERIFY(!permissions.accessibility());

        permissions.requestAccessibility();
        QVERIFY(privacy.accessibilityPromptOpen());
        privacy.closeAccessibilityPrompt();
        permissions.requestAccessibility();
        QCOMPARE(mac.settingsPane(), QStringLiteral("Privacy_Accessibility"));
        privacy.setAccessibilityTrusted(true);
        clock.advance(1s);
        QVERIFY(permissions.accessibility());

        // The consent dialog holds the asking thread, not the app.
        permissions.requestAutomation();
        QTRY_VERIFY(privacy.consentQuestionOpen());
        clock.advance(1s);
        QCOMPARE(permissions.automation(), State::NotAsked);
        privacy.answerConsent(true);
        QTRY_COMPARE(permissions.automation(), State::Granted);
        QVERIFY(permissions.allGranted());

        // Switched off in System Settings: noticed within a second, and asking again only
        // opens the pane.
        privacy.setAutomationAllowed(false);
        QTRY_VERIFY(!permissions.automationQueryUnderWay());
        clock.advance(1s);
        QTRY_COMPARE(permissions.automation(), State::Denied);
        QVERIFY(!permissions.allGranted());
        permissions.requestAutomation();
        QCOMPARE(mac.settingsPane(), QStringLiteral("Privacy_Automation"));
        QVERIFY(!privacy.consentQuestionOpen());
        QTRY_VERIFY(!permissions.automationQueryUnderWay()); // it reads the Mac from its thread
    }

    void dontAllowReadsAsDenied() {
        test::VirtualClock clock;
        SimMac mac(clock);
        mac.privacy().setConsentPolicy(SimPrivacy::ConsentPolicy::AlwaysDeny);
        Permissions permissions(mac, clock);
        QTRY_VERIFY(!permissions.automationQueryUnderWay());
        clock.advance(1s);
        QTRY_COMPARE(permissions.automation(), State::NotAsked);
        QTRY_VERIFY(!permissions.automationQueryUnderWay());
        permissions.requestAutomation();
        QTRY_COMPARE(permissions.automation(), State::Denied);
        QTRY_VERIFY(!permissions.automationQueryUnderWay()); // it reads the Mac from its thread
    }
};

QTEST_GUILESS_MAIN(PermissionsOnSimTest)
#include "PermissionsOnSimTest.moc"
