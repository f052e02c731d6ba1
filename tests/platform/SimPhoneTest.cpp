#include "platform/sim/SimPhone.h"
#include "account/MemoryStore.h"
#include "platform/sim/PhoneMemory.h"

#include <QSignalSpy>
#include <QtTest>

using vt::sim::SimPhone;
using Screen = SimPhone::Screen;

namespace {

// Types `keys` into the phone; a carriage return stands for the Return key, a
// backspace character for the Backspace key.
void press(SimPhone& phone, const QString& keys) {
    for (const QChar key : keys) {
        if (key == QLatin1Char('\r'))
            phone.pressReturn();
        else if (key == QLatin1Char('\b'))
            phone.pressBackspace();
        else
            phone.typeCharacter(QString(key));
    }
}

void openPasscodeScreen(SimPhone& phone) {
    phone.openScreenTime();
    phone.lockScreenTimeSettings();
}

} // namespace

class SimPhoneTest : public QObject {
    Q_OBJECT
private slots:
    void keysWalkTheScreenTimeScreens_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("passcode"); // empty: none
        QTest::addColumn<QString>("message");
        QTest::newRow("half typed") << "123" << Screen::SetPasscode << "123"
                                    << ""
                                    << "";
        QTest::newRow("typed once") << "1234" << Screen::ReenterPasscode << ""
                                    << ""
                                    << "";
        QTest::newRow("typed twice") << "12341234" << Screen::RecoveryEmail << ""
                                     << "1234"
                                     << "";
        QTest::newRow("Return does nothing on the number pad")
            << "1234\r1234\r" << Screen::RecoveryEmail << ""
            << "1234"
            << "";
        QTest::newRow("letters do nothing on the number pad")
            << "1a2\"3\\" << Screen::SetPasscode << "123"
            << ""
            << "";
        QTest::newRow("second entry differs") << "12341235" << Screen::SetPasscode << ""
                                              << ""
                                              << "Passcodes did not match. Try again.";
        QTest::newRow("again after a mismatch") << "1234123556785678" << Screen::RecoveryEmail << ""
                                                << "5678"
                                                << "";
        QTest::newRow("Return on an empty e-mail stays")
            << "12341234\r" << Screen::RecoveryEmail << ""
            << "1234"
            << "";
        QTest::newRow("e-mail, then Return") << "12341234a@b.c\r" << Screen::RecoveryPassword << ""
                                             << "1234"
                                             << "";
        QTest::newRow("password typed")
            << "12341234a@b.c\rp\"w\\" << Screen::RecoveryPassword << "p\"w\\"
            << "1234"
            << "";
        QTest::newRow("Backspace takes back a digit") << "12\b3" << Screen::SetPasscode << "13"
                                                      << ""
                                                      << "";
        QTest::newRow("Backspace on an empty pad") << "\b\b1" << Screen::SetPasscode << "1"
                                                   << ""
                                                   << "";
        QTest::newRow("Backspace in the e-mail")
            << "12341234a@b.cc\b" << Screen::RecoveryEmail << "a@b.c"
            << "1234"
            << "";
        QTest::newRow("Backspace in the password")
            << "12341234a@b.c\rpww\b" << Screen::RecoveryPassword << "pw"
            << "1234"
            << "";
        QTest::newRow("control keys type nothing")
            << QStringLiteral("12341234a\tb\x1b\x7f") << Screen::RecoveryEmail << "ab"
            << "1234"
            << "";
        QTest::newRow("account saved") << "12341234a@b.c\rpw\r" << Screen::PasscodeOptions << ""
                                       << "1234"
                                       << "";
    }
    void keysWalkTheScreenTimeScreens() {
        QFETCH(QString, keys);
        QFETCH(Screen, screen);
        QFETCH(QString, field);
        QFETCH(QString, passcode);
        QFETCH(QString, message);
        SimPhone phone;
        openPasscodeScreen(phone);
        QCOMPARE(phone.screen(), Screen::SetPasscode);
        press(phone, keys);
        QCOMPARE(phone.screen(), screen);
        QCOMPARE(phone.field(), field);
        QCOMPARE(phone.passcode().value_or(QString()), passcode);
        QCOMPARE(phone.message(), message);
    }

    void recoveryAccountIsKeptAsTyped() {
        SimPhone phone;
        openPasscodeScreen(phone);
        QSignalSpy passcodeChanges(&phone, &SimPhone::passcodeChanged);
        press(phone, QStringLiteral("24682468keeper+1@example.org"));
        QCOMPARE(phone.emailField(), QStringLiteral("keeper+1@example.org"));
        press(phone, QStringLiteral("\rs3cret \"pass\"\r"));
        QCOMPARE(phone.recoveryEmail(), QStringLiteral("keeper+1@example.org"));
        QCOMPARE(phone.recoveryPassword(), QStringLiteral("s3cret \"pass\""));
        QVERIFY(phone.hasRecoveryAccount());
        QCOMPARE(passcodeChanges.size(), 2); // the passcode, then the account
    }

    void cancellingRecoveryKeepsThePasscode() {
        SimPhone phone;
        openPasscodeScreen(phone);
        press(phone, QStringLiteral("11112222")); // mismatch first
        press(phone, QStringLiteral("11111111a@b.c\r"));
        phone.cancelRecovery();
        QCOMPARE(phone.screen(), Screen::PasscodeOptions);
        QCOMPARE(phone.passcode(), QStringLiteral("1111"));
        QVERIFY(!phone.hasRecoveryAccount());
    }

    void turningThePasscodeOffNeedsIt() {
        SimPhone phone;
        openPasscodeScreen(phone);
        press(phone, QStringLiteral("90129012a@b.c\rpw\r"));
        phone.back();
        phone.lockScreenTimeSettings();
        QCOMPARE(phone.screen(), Screen::PasscodeOptions);
        phone.turnOffPasscode();
        press(phone, QStringLiteral("9013"));
        QCOMPARE(phone.screen(), Screen::TurnOffPasscode);
        QCOMPARE(phone.message(), QStringLiteral("Incorrect passcode"));
        QVERIFY(phone.hasPasscode());
        press(phone, QStringLiteral("9012"));
        QCOMPARE(phone.screen(), Screen::ScreenTime);
        QVERIFY(!phone.hasPasscode());
        QVERIFY(!phone.hasRecoveryAccount());
        // Without a passcode the same tap leads to setting one.
        phone.lockScreenTimeSettings();
        QCOMPARE(phone.screen(), Screen::SetPasscode);
    }

    void clearingAFieldLetsItBeTypedAgain() {
        SimPhone phone;
        openPasscodeScreen(phone);
        press(phone, QStringLiteral("12341234half@"));
        phone.clearField();
        press(phone, QStringLiteral("whole@example.org\rpw\r"));
        QCOMPARE(phone.recoveryEmail(), QStringLiteral("whole@example.org"));
    }

    // A stopped typing run leaves part of the address in the field; the person clears it
    // key by key and the next run types the whole address once.
    void aStoppedRunIsClearedByHand() {
        SimPhone phone;
        openPasscodeScreen(phone);
        press(phone, QStringLiteral("12341234keeper@exa"));
        press(phone, QString(18, QLatin1Char('\b')));
        QCOMPARE(phone.emailField(), QString());
        press(phone, QStringLiteral("keeper@example.org\rpw\r"));
        QCOMPARE(phone.recoveryEmail(), QStringLiteral("keeper@example.org"));
    }

    // A tap on the e-mail while the password is typed edits the e-mail again; the
    // password starts over.
    void theEmailCanBeEditedFromThePassword() {
        SimPhone phone;
        openPasscodeScreen(phone);
        press(phone, QStringLiteral("12341234k@x.orgg\rpw"));
        phone.editEmail();
        QCOMPARE(phone.screen(), Screen::RecoveryEmail);
        QCOMPARE(phone.emailField(), QStringLiteral("k@x.orgg"));
        press(phone, QStringLiteral("\b\rsecret\r"));
        QCOMPARE(phone.recoveryEmail(), QStringLiteral("k@x.org"));
        QCOMPARE(phone.recoveryPassword(), QStringLiteral("secret"));
        // Elsewhere the tap does nothing.
        phone.editEmail();
        QCOMPARE(phone.screen(), Screen::PasscodeOptions);
    }

    // The phone outlives the app: a new one restored from the store holds the same
    // passcode and account, and turning the passcode off forgets them there too.
    void phoneRemembersAcrossRestarts() {
        vt::MemoryStore store;
        {
            SimPhone phone;
            vt::sim::PhoneMemory memory(phone, store);
            openPasscodeScreen(phone);
            press(phone, QStringLiteral("48154815k@x.org\rp\"w\r"));
        }
        SimPhone phone;
        vt::sim::PhoneMemory memory(phone, store);
        QCOMPARE(phone.passcode(), std::optional<QString>(QStringLiteral("4815")));
        QCOMPARE(phone.recoveryEmail(), std::optional<QString>(QStringLiteral("k@x.org")));
        QCOMPARE(phone.recoveryPassword(), std::optional<QString>(QStringLiteral("p\"w")));
        QCOMPARE(phone.screen(), Screen::Settings);

        openPasscodeScreen(phone);
        phone.turnOffPasscode();
        press(phone, QStringLiteral("4815"));
        QVERIFY(!phone.hasPasscode());
        QCOMPARE(store.size(), 0);
    }

    void restoreTakesOnlyAWellFormedMemory_data() {
        QTest::addColumn<QByteArray>("memory");
        QTest::newRow("not JSON") << QByteArray("passcode=1234");
        QTest::newRow("no passcode") << QByteArray(R"({"recoveryEmail":"k@x.org"})");
        QTest::newRow("three digits") << QByteArray(R"({"passcode":"123"})");
        QTest::newRow("not digits") << QByteArray(R"({"passcode":"12a4"})");
        QTest::newRow("a number") << QByteArray(R"({"passcode":1234})");
    }
    void restoreTakesOnlyAWellFormedMemory() {
        QFETCH(QByteArray, memory);
        SimPhone phone;
        phone.restore(memory);
        QVERIFY(!phone.hasPasscode());
        QVERIFY(!phone.hasRecoveryAccount());
    }
};

QTEST_GUILESS_MAIN(SimPhoneTest)
#include "SimPhoneTest.moc"
