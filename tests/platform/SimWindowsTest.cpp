#include "Ui.h"
#include "account/MemoryStore.h"
#include "platform/sim/Bundles.h"
#include "platform/sim/SimMac.h"
#include "platform/sim/qml/SimDesktop.h"
#include "support/VirtualClock.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>

using namespace vt;
using namespace vt::sim;
namespace ui = vt::test::ui;
using Consent = SimPrivacy::Consent;

namespace {

const QString kMirroring(bundle::kMirroring);
const QString kSelf(bundle::kSelf);

// The simulated Mac on screen beside a window standing in for the app's own.
struct Desk {
    QTemporaryDir home;
    test::VirtualClock clock;
    SimMac mac{clock};
    QQuickWindow appWindow;
    MemoryStore secrets;
    QQmlEngine engine;

    Desk() {
        appWindow.setTitle(QStringLiteral("Vantoria"));
        appWindow.resize(200, 200);
        appWindow.show();
        showDesktop(engine, mac, secrets, home.filePath(QStringLiteral("mac.json")));
    }
    QString frontmost() { return mac.apps().frontmost(); }
    void clickWindow(QWindow* window) {
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(5, 5));
    }
};

// Presses one key a character.
void keys(QWindow* window, const QString& text) {
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace

class SimWindowsTest : public QObject {
    Q_OBJECT
private slots:
    // Only the Dock is made at launch; each other window is made when it first opens.
    void windowsAreMadeWhenFirstOpened() {
        Desk desk;
        const auto made = [](const QString& title) {
            const auto windows = QGuiApplication::topLevelWindows();
            return std::any_of(windows.begin(), windows.end(), [&title](const QWindow* window) {
                return window->title() == title;
            });
        };
        QVERIFY(!made(QStringLiteral("iPhone Mirroring")));
        QVERIFY(!made(QStringLiteral("System Settings")));
        desk.mac.openMirroring();
        QTRY_VERIFY(ui::window(QStringLiteral("iPhone Mirroring")));
        ui::window(QStringLiteral("iPhone Mirroring"))->close();
        QVERIFY(made(QStringLiteral("iPhone Mirroring")));
        QVERIFY(!made(QStringLiteral("System Settings")));
    }

    void mirroringWindowComesAndGoesWithItsApplication() {
        Desk desk;
        QVERIFY(!ui::window(QStringLiteral("iPhone Mirroring")));
        QVERIFY(ui::click(QStringLiteral("iPhone Mirroring")));
        QTRY_VERIFY(ui::window(QStringLiteral("iPhone Mirroring")));
        QCOMPARE(desk.frontmost(), kMirroring);
        QVERIFY(ui::find(QStringLiteral("Settings")));

        ui::window(QStringLiteral("iPhone Mirroring"))->close();
        QVERIFY(!desk.mac.mirroringOpen());
        QCOMPARE(desk.frontmost(), kSelf);
    }

    // A click decides which application is in front, and bringing one forward moves the
    // focus to its window, so a keystroke check sees what a person sees.
    void clicksMoveTheFront() {
        Desk desk;
        desk.mac.openMirroring();
        QTRY_VERIFY(ui::window(QStringLiteral("iPhone Mirroring")));
        QWindow* phone = ui::window(QStringLiteral("iPhone Mirroring"));
        QTRY_COMPARE(QGuiApplication::focusWindow(), phone);

        desk.clickWindow(&desk.appWindow);
        QCOMPARE(desk.frontmost(), kSelf);
        desk.clickWindow(phone);
        QCOMPARE(desk.frontmost(), kMirroring);

        desk.mac.bringToFront(QString(bundle::kFinder)); // Finder has no window here
        desk.mac.activate(desk.mac.runningApplications(kMirroring).front());
        QCOMPARE(desk.frontmost(), kMirroring);
        desk.mac.apps().activate(kSelf);
        QTRY_COMPARE(QGuiApplication::focusWindow(), &desk.appWindow);
    }

    void phoneShowsDotsAndTheAccount() {
        Desk desk;
        desk.mac.openMirroring();
        QVERIFY(ui::click(QStringLiteral("Screen Time")));
        QVERIFY(ui::click(QStringLiteral("Lock Screen Time Settings")));
        QVERIFY(ui::find(QStringLiteral("Set a Screen Time Passcode")));
        for (const QChar digit : QStringLiteral("48"))
            desk.mac.phone().typeCharacter(QString(digit));
        QVERIFY(ui::find(QStringLiteral("2 of 4 digits entered")));
        QVERIFY(ui::click(QStringLiteral("4")));
        QVERIFY(ui::click(QStringLiteral("2"))); // number pad taps count as digits too
        QVERIFY(ui::find(QStringLiteral("Re-enter Screen Time Passcode")));
        for (const QChar digit : QStringLiteral("4842"))
            desk.mac.phone().typeCharacter(QString(digit));
        QVERIFY(ui::find(QStringLiteral("Screen Time Passcode Recovery")));

        // The held passcode shows as dots until asked for.
        QVERIFY(ui::find(QStringLiteral("Screen Time passcode: ••••")));
        QVERIFY(ui::click(QStringLiteral("Show the phone's passcode")));
        QVERIFY(ui::find(QStringLiteral("Screen Time passcode: 4842")));

        desk.mac.phone().typeCharacter(QStringLiteral("k@x.org"));
        desk.mac.phone().pressReturn();
        desk.mac.phone().typeCharacter(QStringLiteral("pw"));
        QVERIFY(ui::find(QStringLiteral("Password, 2 characters")));
        desk.mac.phone().pressReturn();
        QVERIFY(ui::find(QStringLiteral("Recovery account: k@x.org")));
        QVERIFY(ui::find(QStringLiteral("Turn Off Screen Time Passcode")));
    }

    // With its window in front the phone takes the keyboard, whatever was tapped last:
    // digits and Backspace on the pad, the e-mail edited and cleared, Return, and keys it
    // has no use for (Tab) ignored.
    void theKeyboardReachesThePhone() {
        Desk desk;
        desk.mac.openMirroring();
        QTRY_VERIFY(ui::window(QStringLiteral("iPhone Mirroring")));
        QQuickWindow* window = ui::window(QStringLiteral("iPhone Mirroring"));
        SimPhone& phone = desk.mac.phone();
        QVERIFY(ui::click(QStringLiteral("Screen Time")));
        QVERIFY(ui::click(QStringLiteral("Lock Screen Time Settings")));
        QVERIFY(ui::click(QStringLiteral("1"))); // a tap on the pad keeps the keyboard here
        QTest::keyClick(window, '2');
        QTest::keyClick(window, Qt::Key_Backspace);
        keys(window, QStringLiteral("345"));
        QCOMPARE(phone.screen(), SimPhone::Screen::ReenterPasscode);
        keys(window, QStringLiteral("1345"));
        QCOMPARE(phone.screen(), SimPhone::Screen::RecoveryEmail);

        keys(window, QStringLiteral("k@x.orgg"));
        QTest::keyClick(window, Qt::Key_Backspace);
        QCOMPARE(phone.emailField(), QStringLiteral("k@x.org"));
        QVERIFY(ui::click(QStringLiteral("Clear Apple Account")));
        QCOMPARE(phone.emailField(), QString());
        keys(window, QStringLiteral("a@b.c"));
        QTest::keyClick(window, Qt::Key_Tab);
        QTest::keyClick(window, Qt::Key_Return);
        keys(window, QStringLiteral("p w"));
        QVERIFY(ui::find(QStringLiteral("Password, 3 characters")));
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(phone.recoveryEmail(), QStringLiteral("a@b.c"));
        QCOMPARE(phone.recoveryPassword(), QStringLiteral("p w"));
        QCOMPARE(phone.passcode(), QStringLiteral("1345"));
    }

    // A keystroke before the consent question was ever answered raises the dialog and
    // waits for the click; the answer decides whether the key arrives.
    void keystrokeWaitsForTheConsentDialog_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("typed");
        QTest::newRow("OK") << "OK" << true;
        QTest::newRow("Don't Allow") << "Don\u2019t Allow" << false;
    }
    void keystrokeWaitsForTheConsentDialog() {
        QFETCH(QString, button);
        QFETCH(bool, typed);
        Desk desk;
        desk.mac.privacy().setAccessibilityTrusted(true);
        desk.mac.openMirroring();
        desk.mac.phone().openScreenTime();
        desk.mac.phone().lockScreenTimeSettings();
        bool clicked = false;
        QTimer::singleShot(0, [&] {
            QVERIFY(ui::find(QStringLiteral(
                "\u201cVantoria\u201d wants access to control \u201cSystem Events\u201d.")));
            clicked = ui::click(button);
        });
        const auto error =
            desk.mac
                .makeScript(QStringLiteral("tell application \"System Events\" to keystroke \"7\""))
                ->execute();
        QVERIFY(clicked);
        QCOMPARE(!error, typed);
        QCOMPARE(desk.mac.phone().enteredDigits(), typed ? 1 : 0);
        QVERIFY(ui::waitGone(button));
        QCOMPARE(desk.mac.privacy().automation(), typed ? Consent::Allowed : Consent::Denied);
    }

    // The walk a person makes from the permissions screen: the prompt, then the switch.
    void accessibilityPromptLeadsToTheSwitch() {
        Desk desk;
        QVERIFY(!desk.mac.promptForAccessibility());
        QVERIFY(ui::click(QStringLiteral("Open System Settings")));
        QVERIFY(ui::waitGone(QStringLiteral("Open System Settings")));
        QTRY_VERIFY(ui::window(QStringLiteral("System Settings")));
        QCOMPARE(desk.frontmost(), QString(bundle::kSystemSettings));
        QVERIFY(ui::click(QStringLiteral("Accessibility for Vantoria")));
        QVERIFY(desk.mac.isAccessibilityTrusted());
        QVERIFY(ui::click(QStringLiteral("Automation")));
        QVERIFY(ui::find(QStringLiteral("No applications")));

        ui::window(QStringLiteral("System Settings"))->close();
        QVERIFY(!desk.mac.settingsOpen());
    }
};

QTEST_MAIN(SimWindowsTest)
#include "SimWindowsTest.moc"
