#include "platform/sim/SimMac.h"
#include "platform/sim/Bundles.h"
#include "platform/sim/SimStateFile.h"
#include "support/EventLoop.h"
#include "support/VirtualClock.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace vt;
using namespace vt::sim;
using namespace std::chrono_literals;
using Consent = SimPrivacy::Consent;
using Policy = SimPrivacy::ConsentPolicy;

namespace {

const QString kSystemEvents(bundle::kSystemEvents);
const QString kMirroring(bundle::kMirroring);
const QString kFinder(bundle::kFinder);
const QString kPrefix = QStringLiteral("tell application \"System Events\" to ");

struct Rig {
    test::VirtualClock clock;
    SimMac mac{clock};

    void startSystemEvents() {
        mac.openInBackground(*mac.applicationLocation(kSystemEvents), [] {});
        clock.advance(SimMac::kLaunchDelay);
    }
    // System Events running and allowed, the app trusted, the phone's e-mail field on screen.
    void readyToType() {
        startSystemEvents();
        mac.privacy().setConsentPolicy(Policy::AlwaysAllow);
        mac.automationStatus(kSystemEvents, true);
        mac.privacy().setAccessibilityTrusted(true);
        mac.openMirroring();
        mac.phone().openScreenTime();
        mac.phone().lockScreenTimeSettings();
        for (const QChar digit : QStringLiteral("12341234"))
            mac.phone().typeCharacter(QString(digit));
    }
    std::optional<ScriptError> run(const QString& command) {
        return mac.makeScript(kPrefix + command)->execute();
    }
};

// Asks from a thread of its own, as the permission monitor does.
struct AskingThread {
    QPointer<SimMac> mac;
    std::atomic<int> status{1};
    std::atomic<bool> done{false};
    std::thread thread;
    explicit AskingThread(SimMac& on)
        : mac(&on), thread([this, &on] {
              status = *on.automationStatus(kSystemEvents, true);
              done = true;
          }) {}
    ~AskingThread() {
        // Answers whatever is still open, so the thread ends even after a failed check.
        while (!done) {
            QCoreApplication::processEvents();
            if (mac)
                mac->privacy().answerConsent(false);
        }
        thread.join();
    }
};

} // namespace

class SimMacTest : public QObject {
    Q_OBJECT
private slots:
    void systemEventsAcceptsTheTwoShapes_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("error"); // 0: none
        QTest::addColumn<QString>("field");
        QTest::newRow("one character") << kPrefix + "keystroke \"a\"" << 0 << "a";
        QTest::newRow("escaped quote") << kPrefix + "keystroke \"\\\"\"" << 0 << "\"";
        QTest::newRow("escaped backslash") << kPrefix + "keystroke \"\\\\\"" << 0 << "\\";
        QTest::newRow("several characters") << kPrefix + "keystroke \"ab\"" << 0 << "ab";
        QTest::newRow("unterminated string") << kPrefix + "keystroke \"a" << -2741 << "";
        QTest::newRow("unknown escape") << kPrefix + "keystroke \"\\n\"" << -2741 << "";
        QTest::newRow("bare quote inside") << kPrefix + "keystroke \"a\"b\"" << -1708 << "";
        QTest::newRow("modifiers") << kPrefix + "keystroke \"a\" using command down" << -1708 << "";
        QTest::newRow("another key code") << kPrefix + "key code 51" << -1708 << "";
        QTest::newRow("another command") << kPrefix + "do shell script \"ls\"" << -1708 << "";
        QTest::newRow("another target")
            << "tell application \"Finder\" to keystroke \"a\"" << -1708 << "";
    }
    void systemEventsAcceptsTheTwoShapes() {
        QFETCH(QString, source);
        QFETCH(int, error);
        QFETCH(QString, field);
        Rig rig;
        rig.readyToType();
        const auto result = rig.mac.makeScript(source)->execute();
        QCOMPARE(result ? result->number.value_or(-1) : 0, error);
        if (result)
            QVERIFY(result->message.has_value());
        QCOMPARE(rig.mac.phone().field(), field);
    }

    void returnKeyMovesThePhoneOn() {
        Rig rig;
        rig.readyToType();
        QVERIFY(!rig.run("keystroke \"me@x.org\""));
        QVERIFY(!rig.run("key code 36"));
        QCOMPARE(rig.mac.phone().screen(), SimPhone::Screen::RecoveryPassword);
        QCOMPARE(rig.mac.phone().emailField(), QStringLiteral("me@x.org"));
    }

    void refusesWithoutConsentOrTrust_data() {
        QTest::addColumn<Policy>("policy"); // how the consent question was answered, if asked
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("message");
        const QString noConsent =
            QStringLiteral("Not authorized to send Apple events to System Events.");
        const QString noTrust = QStringLiteral(
            "System Events got an error: Vantoria is not allowed to send keystrokes.");
        // A script before the question was ever answered asks it and waits.
        QTest::newRow("never asked, then Allow") << Policy::AlwaysAllow << false << true << 0 << "";
        QTest::newRow("never asked, then Don't Allow")
            << Policy::AlwaysDeny << false << true << -1743 << noConsent;
        QTest::newRow("Don't Allow") << Policy::AlwaysDeny << true << true << -1743 << noConsent;
        QTest::newRow("allowed, not trusted")
            << Policy::AlwaysAllow << true << false << 1002 << noTrust;
        QTest::newRow("allowed and trusted") << Policy::AlwaysAllow << true << true << 0 << "";
    }
    void refusesWithoutConsentOrTrust() {
        QFETCH(Policy, policy);
        QFETCH(bool, asked);
        QFETCH(bool, trusted);
        QFETCH(int, error);
        QFETCH(QString, message);
        Rig rig;
        rig.startSystemEvents();
        rig.mac.privacy().setConsentPolicy(policy);
        if (asked)
            rig.mac.automationStatus(kSystemEvents, true);
        rig.mac.privacy().setAccessibilityTrusted(trusted);
        rig.mac.openMirroring();
        rig.mac.phone().openScreenTime();
        rig.mac.phone().lockScreenTimeSettings();

        for (const QString command : {"keystroke \"1\"", "key code 36"}) {
            const auto result = rig.run(command);
            QCOMPARE(result ? *result->number : 0, error);
            QCOMPARE(result ? *result->message : QString(), message);
        }
        QCOMPARE(rig.mac.phone().field().size(), error == 0 ? 1 : 0);
    }

    void keysGoToTheFrontmostApplication() {
        Rig rig;
        rig.readyToType();
        rig.mac.bringToFront(kFinder);
        QVERIFY(!rig.run("keystroke \"x\""));
        QCOMPARE(rig.mac.phone().field(), QString());
        QCOMPARE(rig.mac.keysDeliveredElsewhere(), 1);
    }

    void windowsDecideWhichApplicationIsInFront() {
        Rig rig;
        QCOMPARE(rig.mac.frontmostBundleIdentifier(), QString(bundle::kSelf));
        QVERIFY(rig.mac.runningApplications(kMirroring).empty());

        rig.mac.openMirroring();
        const auto mirroring = rig.mac.runningApplications(kMirroring);
        QCOMPARE(mirroring.size(), size_t(1));
        QCOMPARE(rig.mac.frontmostBundleIdentifier(), kMirroring);

        rig.mac.bringToFront(kFinder);
        QCOMPARE(rig.mac.frontmostBundleIdentifier(), kFinder);
        rig.mac.activate(mirroring.front());
        QCOMPARE(rig.mac.frontmostBundleIdentifier(), kMirroring);

        rig.mac.closeMirroring();
        QCOMPARE(rig.mac.frontmostBundleIdentifier(), kFinder);
        rig.mac.activate(mirroring.front()); // gone: nothing happens
        QCOMPARE(rig.mac.frontmostBundleIdentifier(), kFinder);

        for (const auto& id : {QString(bundle::kFinder), QString(bundle::kSelf)})
            rig.mac.apps().quit(id);
        QCOMPARE(rig.mac.frontmostBundleIdentifier(), std::nullopt);
    }

    void systemEventsStartsInTheBackgroundAfterADelay() {
        Rig rig;
        QCOMPARE(rig.mac.automationStatus(kSystemEvents, false), -600);
        int completions = 0;
        rig.mac.openInBackground(*rig.mac.applicationLocation(kSystemEvents),
                                 [&completions] { ++completions; });
        rig.clock.advance(SimMac::kLaunchDelay - 1ms);
        QVERIFY(rig.mac.runningApplications(kSystemEvents).empty());
        rig.clock.advance(1ms);
        QCOMPARE(rig.mac.runningApplications(kSystemEvents).size(), size_t(1));
        QCOMPARE(completions, 1);
        QCOMPARE(rig.mac.frontmostBundleIdentifier(), QString(bundle::kSelf)); // no focus taken
        QCOMPARE(rig.mac.automationStatus(kSystemEvents, false), -1744);

        // An address with nothing installed there still reports, and starts nothing.
        rig.mac.openInBackground(QUrl(QStringLiteral("file:///nowhere.app")),
                                 [&completions] { ++completions; });
        rig.clock.advance(0ms);
        QCOMPARE(completions, 2);
        QCOMPARE(rig.mac.applicationLocation(QStringLiteral("com.example.none")), std::nullopt);
    }

    void consentQuestionBlocksTheAskingThreadUntilAnswered_data() {
        QTest::addColumn<bool>("allow");
        QTest::addColumn<int>("status");
        QTest::newRow("Allow") << true << 0;
        QTest::newRow("Don't Allow") << false << -1743;
    }
    void consentQuestionBlocksTheAskingThreadUntilAnswered() {
        QFETCH(bool, allow);
        QFETCH(int, status);
        Rig rig;
        rig.startSystemEvents();
        SimPrivacy& privacy = rig.mac.privacy();
        {
            AskingThread asking(rig.mac);
            QTRY_VERIFY(privacy.consentQuestionOpen());
            QVERIFY(!asking.done);
            privacy.answerConsent(allow);
            QTRY_VERIFY(asking.done);
            QCOMPARE(asking.status.load(), status);
        }
        QVERIFY(!privacy.consentQuestionOpen());
        // Asked once: later questions get the recorded answer without a dialog.
        QCOMPARE(rig.mac.automationStatus(kSystemEvents, true), status);
        QVERIFY(!privacy.consentQuestionOpen());
        // From now on the switch in System Settings decides.
        QVERIFY(privacy.setAutomationAllowed(!allow));
        QCOMPARE(rig.mac.automationStatus(kSystemEvents, false), allow ? -1743 : 0);
    }

    void questionOnTheMainThreadDoesNotWait() {
        Rig rig;
        rig.startSystemEvents();
        QCOMPARE(rig.mac.automationStatus(kSystemEvents, true), -1744);
        QVERIFY(rig.mac.privacy().consentQuestionOpen());
        rig.mac.privacy().answerConsent(true);
        QCOMPARE(rig.mac.automationStatus(kSystemEvents, false), 0);
    }

    void waitingThreadIsReleasedWhenTheMacGoes() {
        auto rig = std::make_unique<Rig>();
        rig->startSystemEvents();
        AskingThread asking(rig->mac);
        QTRY_VERIFY(rig->mac.privacy().consentQuestionOpen());
        rig.reset();
        QTRY_VERIFY(asking.done);
        QCOMPARE(asking.status.load(), -1744);
    }

    void automationSwitchNeedsTheQuestionFirst() {
        Rig rig;
        rig.startSystemEvents();
        QVERIFY(!rig.mac.privacy().setAutomationAllowed(true));
        QCOMPARE(rig.mac.automationStatus(kSystemEvents, false), -1744);
    }

    void accessibilityPromptComesOnce() {
        Rig rig;
        SimPrivacy& privacy = rig.mac.privacy();
        QVERIFY(!rig.mac.promptForAccessibility());
        QVERIFY(privacy.accessibilityPromptOpen());
        QVERIFY(privacy.accessibilityListed());
        privacy.closeAccessibilityPrompt();
        QVERIFY(!rig.mac.promptForAccessibility());
        QVERIFY(!privacy.accessibilityPromptOpen());
        privacy.setAccessibilityTrusted(true);
        QVERIFY(rig.mac.isAccessibilityTrusted());
        privacy.setAccessibilityTrusted(false);
        QVERIFY(!rig.mac.isAccessibilityTrusted());
    }

    // The switches and the answered question survive a restart; an open prompt does not.
    void privacyRecordsSurviveARestart() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sub/mac.json"));
        {
            SimPrivacy privacy;
            SimStateFile::attach(privacy, path);
            privacy.setConsentPolicy(Policy::AlwaysDeny);
            auto slot = std::make_shared<ConsentSlot>();
            privacy.ask(std::make_shared<ConsentRequest>(slot, 1));
            QCOMPARE(slot->peek(), std::optional(-1743));
            privacy.promptForAccessibility();
            privacy.setAccessibilityTrusted(true);
        }
        SimPrivacy restored;
        SimStateFile::attach(restored, path);
        QVERIFY(restored.accessibilityTrusted());
        QVERIFY(restored.accessibilityListed());
        QVERIFY(!restored.accessibilityPromptOpen());
        QCOMPARE(restored.automation(), Consent::Denied);
        QCOMPARE(restored.automationStatus(), -1743);
    }

    void unreadableStateIsAFreshMac_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("{accessibilityTrusted: true");
        QTest::newRow("other types")
            << QByteArray(R"({"accessibilityTrusted":"yes","automation":1})");
        QTest::newRow("unknown answer") << QByteArray(R"({"automation":"maybe"})");
        QTest::newRow("oversized")
            << QByteArray(R"({"accessibilityTrusted":true,"automation":"allowed","pad":")") +
                   QByteArray(5000, 'x') + QByteArray(R"("})");
    }
    void unreadableStateIsAFreshMac() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mac.json"));
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        SimPrivacy privacy;
        SimStateFile::attach(privacy, path);
        QVERIFY(!privacy.accessibilityTrusted());
        QVERIFY(!privacy.accessibilityListed());
        QCOMPARE(privacy.automation(), Consent::NotAsked);
    }

    void settingsAddressesOpenTheirPane() {
        Rig rig;
        QSignalSpy opened(&rig.mac, &SimMac::addressOpened);
        rig.mac.openAddress(QUrl(QStringLiteral(
            "x-apple.systempreferences:com.apple.preference.security?Privacy_Automation")));
        QCOMPARE(rig.mac.frontmostBundleIdentifier(), QString(bundle::kSystemSettings));
        QCOMPARE(rig.mac.settingsPane(), QStringLiteral("Privacy_Automation"));
        QCOMPARE(opened.size(), 1);
    }
};

QTEST_GUILESS_MAIN(SimMacTest)
#include "SimMacTest.moc"
