/*
 * Drives the whole window through ScreenRig. It checks which screen the routing shows for
 * configuration, sign-in, permission and fast-flow states, and also checks the window's size, its
 * menus and the guard on closing. State is set through ScreenRig options, rig.signIn, rig.mac and
 * the model's flow and auth objects; rig.pass lets bindings and timers settle before items are
 * looked up by object name. Every test builds its own rig, so nothing is shared between slots.
 */
#include "ScreenRig.h"

#include "fast/FastFlow.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <QRegularExpression>
#include <QtTest>

using namespace vt;
using namespace vt::test;

namespace {

// Returns false both when no item has the name and when the item is hidden, so an unloaded screen
// and a hidden one read the same.
bool shown(const ScreenRig& rig, const char* name) {
    auto* item = rig.find<QQuickItem>(name);
    return item && item->isVisible();
}

// A signed-in window on the fast flow with both permissions.
void signedInOn(ScreenRig& rig, const FastFlow::Step& step) {
    // QVERIFY in this void helper returns from the helper only, and the calling test goes on.
    QVERIFY(rig.load());
    rig.signIn();
    // Like the routing tests, the helper waits two passes after sign-in before changing the step,
    // then passes once more so the flow screen rebinds.
    rig.pass(2);
    rig.model().flow()->setStep(step);
    rig.pass();
}

QStringList menuItems(const ScreenRig& rig, const char* menuName) {
    QStringList texts;
    // The menu is dereferenced without a check, so the name must exist.
    auto* menu = rig.find<QObject>(menuName);
    const int count = menu->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem* item = nullptr;
        // itemAt is a QML method, so it is reached by name through invokeMethod.
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
        // Hidden entries are skipped, so the list holds only what the user sees, in menu order.
        if (item && item->property("visible").toBool())
            texts << item->property("text").toString();
    }
    return texts;
}

} // namespace

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void oneFixedWidthWindowTitledVantoria() {
        ScreenRig rig;
        QQuickWindow* window = rig.load();
        QCOMPARE(window->title(), "Vantoria");
        // The maximum width equals the width, which fixes the width at 400.
        QCOMPARE(window->width(), 400);
        QCOMPARE(window->maximumWidth(), 400);
        QCOMPARE(window->minimumHeight(), 620);
        rig.signIn();
        rig.pass(2);
        rig.model().flow()->setStep(FastFlow::GetReady{});
        // The minimum height rises from 620 to 700 on the get-ready step, and the window grows to
        // at least that.
        QCOMPARE(window->minimumHeight(), 700);
        QVERIFY(window->height() >= 700);
    }

    void theRoutingPicksOneScreen() {
        {
            ScreenRig rig({.configComplete = false});
            rig.load();
            rig.signIn();
            rig.pass(2);
            QVERIFY(shown(rig, "configMessage")); // missing settings win over a session
            // What the message names exists: the scripts, and the build's settings.
            const QString message =
                rig.find<QObject>("configMessageText")->property("text").toString();
            const QDir source(QStringLiteral(VANTORIA_SOURCE_DIR));
            // Picks out of the message each scripts/ path and each VANTORIA_ name it mentions.
            const QRegularExpression named(QStringLiteral("scripts/[\\w-]+|VANTORIA_\\w+"));
            QFile lists(source.filePath(QStringLiteral("CMakeLists.txt")));
            QVERIFY(lists.open(QIODevice::ReadOnly));
            const QString cache = QString::fromUtf8(lists.readAll());
            int names = 0;
            for (const auto& match : named.globalMatch(message)) {
                const QString name = match.captured();
                ++names;
                // A script must exist under the source tree and be executable. A variable must
                // appear as "set(NAME " in the top-level CMakeLists.txt.
                QVERIFY2(name.startsWith(QStringLiteral("scripts/"))
                             ? QFileInfo(source.filePath(name)).isExecutable()
                             : cache.contains(QStringLiteral("set(%1 ").arg(name)),
                         qPrintable(name));
            }
            // Requiring at least one match keeps the loop from passing with nothing checked.
            QVERIFY(names > 0);
            // The other screens are not created at all, so find returns null for them.
            QVERIFY(!rig.find<QObject>("signIn") && !rig.find<QObject>("flowWithFooter"));
        }
        {
            ScreenRig rig({.automationStatus = -600}); // System Events not running yet
            rig.load();
            QVERIFY(shown(rig, "signIn"));
            rig.signIn();
            // Checked without a pass, so the spinner shows right after sign-in while Automation is
            // still pending.
            QVERIFY(shown(rig, "spinner")); // signed in, Automation still being checked
        }
        {
            ScreenRig rig({.automationStatus = -1743});
            rig.load();
            rig.signIn();
            rig.pass(2);
            // With this status, the routing shows the permissions screen once things settle.
            QVERIFY(shown(rig, "permissions"));
        }
    }

    void permissionRowsFollowTheMonitorAndTheWindowMovesOn() {
        ScreenRig rig({.accessibility = false, .automationStatus = -1744});
        rig.load();
        rig.signIn();
        rig.pass(2);
        QVERIFY(shown(rig, "permissions"));
        auto* accessibility = rig.find<QQuickItem>("accessibilityRow");
        auto* automation = rig.find<QQuickItem>("automationRow");
        const auto button = [](QQuickItem* row) {
            return row->findChild<QQuickItem*>("requestButton");
        };
        // With accessibility off, its row offers Settings straight away.
        QCOMPARE(button(accessibility)->property("text").toString(), "Open Settings");
        QCOMPARE(automation->property("detail").toString(),
                 "Click OK when macOS asks to control System Events.");
        QCOMPARE(button(automation)->property("text").toString(), "Allow");

        QMetaObject::invokeMethod(button(accessibility), "clicked");
        rig.pass();
        // One click on the accessibility button leads to exactly one prompt counted by rig.mac.
        QCOMPARE(rig.mac.prompts, 1);
        rig.mac.accessibilityTrusted = true;
        rig.mac.setAutomationStatus(-1743);
        // Changing rig.mac's values and passing once updates both rows with no further clicks.
        rig.pass(1);
        QCOMPARE(accessibility->property("detail").toString(), "Allowed");
        QVERIFY(!button(accessibility)->isVisible());
        QCOMPARE(automation->property("detail").toString(),
                 "Turn on System Events under Vantoria.");
        QCOMPARE(button(automation)->property("text").toString(), "Open Settings");

        // Both on: the window leaves the screen by itself.
        rig.mac.setAutomationStatus(0);
        rig.pass(1);
        // The permissions screen is either gone or hidden, and one of the two flow screens shows.
        QVERIFY(!rig.find<QObject>("permissions") || !shown(rig, "permissions"));
        QVERIFY(shown(rig, "flowWithFooter") || shown(rig, "flowWithTitleBar"));
    }

    void theBannerStandsAboveSignInWhileAPasscodeMayBeOnThePhone() {
        ScreenRig rig;
        rig.load();
        rig.signIn();
        FastFlow* flow = rig.model().flow();
        flow->setStep(FastFlow::RecoveryCheck{});
        flow->setPasscodeMayBeOnPhone(true);
        // Signing out while a passcode may be on the phone shows sign-in with a banner above it.
        rig.model().auth()->signOut();
        rig.pass();
        QVERIFY(shown(rig, "signIn"));
        QVERIFY(shown(rig, "expiredBanner"));
        QCOMPARE(rig.find<QObject>("expiredBanner")->property("text").toString(),
                 "Your sign-in expired. Sign in again with the same email to finish your fast.");
        flow->setPasscodeMayBeOnPhone(false);
        rig.pass();
        // Clearing the flag hides the banner.
        QVERIFY(!shown(rig, "expiredBanner"));
    }

    void accountMenuItemsByTheirRules_data() {
        QTest::addColumn<bool>("devBuild");
        // The step is carried as an int in the table and is mapped back to a step by the test.
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("passcodeOnPhone");
        QTest::addColumn<QStringList>("items");
        const QString who = "Signed in as me@example.com";
        const QString version = "Version 0.1 beta";
        QTest::newRow("get ready") << false << int(FastFlow::StepKind::GetReady) << false
                                   << QStringList{who, version, "Check for Updates…", "Sign out"};
        // A development build drops Check for Updates from the account menu.
        QTest::newRow("development build") << true << int(FastFlow::StepKind::GetReady) << false
                                           << QStringList{who, version, "Sign out"};
        QTest::newRow("recovery check, passcode on phone")
            << false << int(FastFlow::StepKind::RecoveryCheck) << true << QStringList{who, version};
    }
    void accountMenuItemsByTheirRules() {
        QFETCH(bool, devBuild);
        QFETCH(int, step);
        QFETCH(bool, passcodeOnPhone);
        QFETCH(QStringList, items);
        ScreenRig rig({.devBuild = devBuild});
        signedInOn(rig, step == int(FastFlow::StepKind::GetReady)
                            ? FastFlow::Step(FastFlow::GetReady{})
                            : FastFlow::Step(FastFlow::RecoveryCheck{}));
        rig.model().flow()->setPasscodeMayBeOnPhone(passcodeOnPhone);
        rig.pass();
        QVERIFY(shown(rig, "flowWithTitleBar"));
        auto* button = rig.find<QQuickItem>("accountMenuButton");
        // The account button's content item shows the single letter M.
        QCOMPARE(button->property("contentItem").value<QQuickItem*>()->property("text").toString(),
                 "M");
        QMetaObject::invokeMethod(button, "clicked");
        rig.pass();
        QCOMPARE(menuItems(rig, "accountMenu"), items);
        // The application menu keeps its command whenever there is a controller.
        QMetaObject::invokeMethod(rig.find("appMenu"), "open");
        rig.pass();
        const QStringList app = menuItems(rig, "appMenu");
        // The application menu offers Check for Updates exactly when the build is not a
        // development build.
        QCOMPARE(app.contains("Check for Updates…"), !devBuild);
    }

    void signOutFromTheMenuResetsTheFlowFirst() {
        ScreenRig rig;
        signedInOn(rig, FastFlow::GetReady{});
        QMetaObject::invokeMethod(rig.find<QObject>("signOutItem"), "triggered");
        rig.pass();
        // Signing out from the menu returns the flow to Loading, signs auth out and routes to
        // sign-in.
        QCOMPARE(rig.model().flow()->stepKind(), FastFlow::StepKind::Loading);
        QCOMPARE(rig.model().auth()->stateKind(), Auth::StateKind::SignedOut);
        QVERIFY(shown(rig, "signIn"));
    }

    void footerSignOutGoesOnceTypingStarts() {
        ScreenRig rig;
        signedInOn(rig, FastFlow::GetReady{});
        FastFlow* flow = rig.model().flow();
        // Once typing is set, the steps leave the title bar for the footer, and the footer hides
        // its sign-out.
        flow->setTyping(FastFlow::Typing{QStringLiteral("Passcode"), 1, 3});
        rig.pass();
        QVERIFY(!flow->stepsInTitleBar());
        QVERIFY(shown(rig, "flowWithFooter"));
        QVERIFY(!shown(rig, "footerSignOut"));
        // Past the setup the footer stays, without sign-out.
        flow->setTyping(std::nullopt);
        // After clearing typing and moving on to SetPasscode, the footer still shows and sign-out
        // stays hidden.
        flow->setStep(FastFlow::SetPasscode{});
        rig.pass();
        QVERIFY(shown(rig, "flowWithFooter"));
        QVERIFY(!shown(rig, "footerSignOut"));
    }

    void closingTheWindowGoesThroughTheQuitGuard() {
        ScreenRig rig;
        signedInOn(rig, FastFlow::SetPasscode{});
        rig.model().flow()->setPasscodeMayBeOnPhone(true);
        rig.pass();
        // The spy counts aboutToQuit emissions, so zero means the close did not lead to quitting.
        QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
        rig.window()->close();
        rig.pass();
        // While a passcode may be on the phone, close() leaves the window visible and shows the
        // quit alert instead.
        QVERIFY(rig.window()->isVisible());
        auto* alert = rig.find<QObject>("quitAlert");
        QVERIFY(alert->property("visible").toBool());
        QCOMPARE(alert->property("title").toString(), "Your passcode isn't saved yet.");
        QCOMPARE(alert->property("text").toString(), "Press Done or Cancel first.");
        QCOMPARE(quitting.count(), 0);
    }
};

QTEST_MAIN(WindowTest)
#include "WindowTest.moc"
