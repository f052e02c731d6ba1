#include "ScreenFixture.h"

#include <QAccessible>
#include <QTimeZone>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Vantoria_ScreensPlugin)

using namespace vt;
using namespace vt::test;
using namespace std::chrono_literals;

namespace {

const QString kMirroring = QStringLiteral("com.apple.ScreenContinuity");

// A wall time in the test's fixed zone (New York).
QDateTime local(int day, int hour, int minute) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone("America/New_York"));
}

QString textOf(const ScreenFixture& s, const char* name, const char* property = "text") {
    return s.read(name, property).toString();
}

} // namespace

class FastScreensTest : public QObject {
    Q_OBJECT

private slots:
    void startNeedsMirroringTheTickAndAnIdleFlow() {
        ScreenFixture s;
        s.f.mac.running.clear();
        s.advance(1s);
        QVERIFY(!s.read("startButton", "enabled").toBool());

        s.f.mac.running = {kMirroring};
        s.advance(1s);
        QVERIFY(!s.read("startButton", "enabled").toBool()); // not ticked yet
        s.click("passcodeScreenTick");
        QVERIFY(s.read("startButton", "enabled").toBool());

        s.f.flow.setBusy(true);
        settle();
        QVERIFY(!s.read("startButton", "enabled").toBool());
        QVERIFY(!s.read("deviceRow", "enabled").toBool());
        QVERIFY(!s.read("unlockRow", "enabled").toBool());
        s.f.flow.setBusy(false);
        settle();

        s.f.mac.running.clear(); // iPhone Mirroring quits
        s.advance(1s);
        QVERIFY(!s.read("startButton", "enabled").toBool());
    }

    // Now is Wednesday 4 March 2026, 18:10 in New York; the clocks change on the 8th.
    void unlockRowPhrases_data() {
        QTest::addColumn<QDateTime>("unlockAt");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("start");
        QTest::newRow("today") << local(4, 21, 30) << "Unlock at · in 3h 20m"
                               << "9:30\u202fPM"
                               << "Start fast until 9:30\u202fPM";
        QTest::newRow("tomorrow") << local(5, 21, 30) << "Unlock at · in 1d 3h"
                                  << "Tomorrow, 9:30\u202fPM"
                                  << "Start fast until tomorrow, 9:30\u202fPM";
        QTest::newRow("in three days") << local(7, 9, 0) << "Unlock at · in 2d 14h"
                                       << "Saturday, 9:00\u202fAM"
                                       << "Start fast until Saturday, 9:00\u202fAM";
        QTest::newRow("in ten days") << local(14, 9, 0) << "Unlock at · in 9d 13h"
                                     << "Mar 14, 9:00\u202fAM"
                                     << "Start fast until Mar 14, 9:00\u202fAM";
    }
    void unlockRowPhrases() {
        QFETCH(QDateTime, unlockAt);
        QFETCH(QString, caption);
        QFETCH(QString, value);
        QFETCH(QString, start);
        ScreenFixture s;
        s.f.clock.setNow(local(4, 18, 9).addSecs(25));
        s.f.flow.setUnlockAt(unlockAt);
        s.advance(35s); // the next minute begins
        QCOMPARE(textOf(s, "unlockRow", "caption"), caption);
        QCOMPARE(textOf(s, "unlockRow", "value"), value);
        QCOMPARE(textOf(s, "startButton"), start);
    }

    void deviceRowNamesAndChip_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("chip");
        QTest::newRow("nothing given") << ""
                                       << ""
                                       << "iPhone"
                                       << "Name it";
        QTest::newRow("a note alone") << ""
                                      << "No games"
                                      << "iPhone"
                                      << "Edit";
        QTest::newRow("a name") << "Kitchen phone"
                                << ""
                                << "Kitchen phone"
                                << "Edit";
    }
    void deviceRowNamesAndChip() {
        QFETCH(QString, name);
        QFETCH(QString, note);
        QFETCH(QString, shown);
        QFETCH(QString, chip);
        ScreenFixture s;
        s.f.flow.setDeviceName(name);
        s.f.flow.setNote(note);
        settle();
        QCOMPARE(textOf(s, "deviceRow", "value"), shown);
        QCOMPARE(textOf(s, "deviceRow", "actionTitle"), chip);
    }

    void stopDuringTheCountdown_data() {
        QTest::addColumn<int>("countdown");
        QTest::addColumn<bool>("byEscape");
        QTest::addColumn<bool>("stopped");
        QTest::newRow("Stop button") << 3 << false << true;
        QTest::newRow("Escape") << 2 << true << true;
        QTest::newRow("Escape while typing") << 0 << true << false;
    }
    void stopDuringTheCountdown() {
        QFETCH(int, countdown);
        QFETCH(bool, byEscape);
        QFETCH(bool, stopped);
        ScreenFixture s;
        s.f.flow.setTyping(FastFlow::Typing{QStringLiteral("Typing your passcode"), 1, countdown});
        settle();
        QVERIFY(s.find("typingView"));
        QCOMPARE(s.read("flowStepBar", "visible").toBool(), true);
        QCOMPARE(s.read("flowStepBar", "current").toInt(), 1);
        QCOMPARE(s.read("stopButton", "visible").toBool(), countdown > 0);
        if (byEscape)
            s.key(Qt::Key_Escape);
        else
            s.click("stopButton");
        QCOMPARE(s.f.flow.stopRequested(), stopped);
    }

    void passcodeDotsAnnounceTheDigits() {
        ScreenFixture s(FastFlow::SetPasscode{});
        s.f.flow.setTyping(
            FastFlow::Typing{QStringLiteral("Typing your passcode"), 1, 0, 0.75, 1, 2});
        settle();
        QQuickItem* dots = s.find("passcodeDots");
        QVERIFY(dots);
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(dots);
        QVERIFY(spoken);
        QCOMPARE(spoken->text(QAccessible::Name),
                 QStringLiteral("Re-enter Screen Time Passcode, 2 of 4 typed"));
        QCOMPARE(textOf(s, "typingHeading"), QStringLiteral("Re-entering your passcode\u2026"));
        QCOMPARE(textOf(s, "typingBottomLine"),
                 QStringLiteral("Pauses if another window comes to the front."));
        QCOMPARE(s.read("passcodeDots", "filled").toInt(), 2);
    }

    void recoveryCheckCancel_data() {
        QTest::addColumn<bool>("mayBeOnPhone");
        QTest::addColumn<bool>("startOver"); // the answer to the alert
        QTest::addColumn<bool>("asked");
        QTest::addColumn<FastFlow::StepKind>("after");
        QTest::newRow("no passcode on the phone")
            << false << false << false << FastFlow::StepKind::GetReady;
        QTest::newRow("keep going") << true << false << true << FastFlow::StepKind::RecoveryCheck;
        QTest::newRow("start over") << true << true << true << FastFlow::StepKind::GetReady;
    }
    void recoveryCheckCancel() {
        QFETCH(bool, mayBeOnPhone);
        QFETCH(bool, startOver);
        QFETCH(bool, asked);
        QFETCH(FastFlow::StepKind, after);
        ScreenFixture s(FastFlow::RecoveryCheck{});
        s.f.flow.setCode(QStringLiteral("4821"));
        s.f.flow.setPasscodeMayBeOnPhone(mayBeOnPhone);
        settle();
        s.click("cancelButton");
        auto* alert =
            s.view.rootObject()->window()->findChild<QObject*>(QStringLiteral("startOverAlert"));
        QVERIFY(alert);
        QCOMPARE(alert->property("visible").toBool(), asked);
        if (asked) {
            QCOMPARE(alert->property("text").toString(),
                     QStringLiteral("Your iPhone may now have passcode 4821. Turn it off in "
                                    "Screen Time before you start again."));
            QMetaObject::invokeMethod(
                alert->findChild<QObject*>(startOver ? "startOverButton" : "keepGoingButton"),
                "clicked");
            settle();
        }
        QCOMPARE(s.f.flow.stepKind(), after);
    }

    void runningScreenEndsTheFastOnce() {
        ScreenFixture s(FastFlow::GetReady{});
        const QDateTime now = s.f.clock.now();
        s.f.flow.setStep(FastFlow::Fasting{{QStringLiteral("v1"), QStringLiteral("Kitchen phone"),
                                            FastFlow::Device::Iphone, std::nullopt,
                                            now.addSecs(-60), now.addMSecs(1500)}});
        settle();
        QVERIFY(s.find("runningFastScreen"));
        QCOMPARE(textOf(s, "timeLeft"), QStringLiteral("0:02"));
        s.advance(1s);
        QCOMPARE(s.f.flow.stepKind(), FastFlow::StepKind::Fasting);
        s.advance(1s);
        QCOMPARE(s.f.flow.stepKind(), FastFlow::StepKind::FastOver);
    }

    void sheetsWriteBackOnlyOnSaveOrDone() {
        ScreenFixture s;
        const QDateTime unlockAt = s.f.flow.unlockAt();
        s.click("deviceRow");
        s.type("Den");
        s.key(Qt::Key_Escape);
        QCOMPARE(s.f.flow.deviceName(), QString());

        s.click("deviceRow");
        s.type(" Den iPad ");
        s.key(Qt::Key_Return);
        QCOMPARE(s.f.flow.deviceName(), QStringLiteral("Den iPad"));

        s.click("unlockRow");
        s.key(Qt::Key_Escape);
        QCOMPARE(s.f.flow.unlockAt(), unlockAt);
        QVERIFY(!s.f.flow.unlockPicked());
        s.click("unlockRow");
        s.key(Qt::Key_Return);
        QCOMPARE(s.f.flow.unlockAt(), unlockAt);
        QVERIFY(s.f.flow.unlockPicked());
    }

    // Tab in the device sheet's note moves the focus on instead of typing a tab; Save
    // keeps the note as typed.
    void tabLeavesTheNote() {
        ScreenFixture s;
        s.click("deviceRow");
        QQuickItem* note = s.find("noteField");
        QVERIFY(note);
        note->forceActiveFocus(Qt::TabFocusReason);
        s.type("No games");
        s.key(Qt::Key_Tab);
        QCOMPARE(note->property("text").toString(), QStringLiteral("No games"));
        QVERIFY(!note->hasActiveFocus());
        QTest::keyClick(&s.view, Qt::Key_Backtab, Qt::ShiftModifier);
        settle();
        QVERIFY(note->hasActiveFocus());
        QCOMPARE(note->property("text").toString(), QStringLiteral("No games"));
        s.click("sheetSave");
        QCOMPARE(s.f.flow.note(), QStringLiteral("No games"));
    }

    // A broken secure store is said on the get-ready screen, before anyone presses Start.
    void aBrokenSecureStoreIsSaid() {
        ScreenFixture s;
        QVERIFY(!s.read("secureStoreNotice", "visible").toBool());
        s.f.flow.setSecureStoreWorks(false);
        settle();
        QCOMPARE(s.read("secureStoreNotice", "text").toString(),
                 QString::fromLatin1(FastFlow::kSecureStoreNotice));
        QVERIFY(s.read("secureStoreNotice", "visible").toBool());
    }
};

int main(int argc, char* argv[]) {
    qputenv("TZ", "America/New_York");
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QGuiApplication app(argc, argv);
    FastScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FastScreensTest.moc"
