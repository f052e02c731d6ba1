/*
 * Unit tests for the plain helpers the screens call: time and date phrases, sign-in text rules,
 * permission-row wording, window chrome choices, the continuous-corner path and the backdrop glow
 * geometry. No QML is loaded. Each slot feeds table rows into one function and compares what it
 * returns, and QTEST_GUILESS_MAIN runs them without a GUI application. Date cases count from
 * noon() in the zone under test, so calendar-day boundaries fall at known offsets: 12 hours ahead
 * is just past midnight.
 */
#include "screens/components/DatePhrases.h"
#include "screens/permissions/PermissionRows.h"
#include "screens/signin/SignInText.h"
#include "screens/theme/Backdrop.h"
#include "screens/theme/ContinuousRect.h"
#include "screens/window/WindowChrome.h"

#include <QtTest>

using namespace vt;

namespace {

// Noon on Tuesday 10 March 2026 in the zone under test.
QDateTime noon(const QTimeZone& zone) {
    // Built in the given zone, so the time is local noon there whatever the zone's offset.
    return QDateTime(QDate(2026, 3, 10), QTime(12, 0), zone);
}

} // namespace

// What the screens decide and say, apart from the screens.
class TextTest : public QObject {
    Q_OBJECT
private slots:
    void timeLeftInWholeMinutes_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("phrase");
        // Seconds are floored to whole minutes, so 59 s reads "in 0m".
        QTest::newRow("0") << qint64(0) << "in 0m";
        QTest::newRow("59 s rounds down") << qint64(59) << "in 0m";
        QTest::newRow("59 m") << qint64(59 * 60) << "in 59m";
        // From 60 minutes the phrase shows hours and minutes and keeps a zero minute, as in "1h
        // 0m".
        QTest::newRow("60 m") << qint64(60 * 60) << "in 1h 0m";
        QTest::newRow("1439 m") << qint64(1439 * 60) << "in 23h 59m";
        // From 1440 minutes it shows days and hours, drops the minutes and drops zero hours. 1500
        // minutes is 1440 + 60, giving "1d 1h"; 2879 minutes gives "1d 23h".
        QTest::newRow("1440 m") << qint64(1440 * 60) << "in 1d";
        QTest::newRow("1500 m") << qint64(1500 * 60) << "in 1d 1h";
        QTest::newRow("2879 m") << qint64(2879 * 60) << "in 1d 23h";
        QTest::newRow("30 days") << qint64(30 * 86400) << "in 30d";
        // A target in the past clamps to "in 0m".
        QTest::newRow("past") << qint64(-3600) << "in 0m";
    }
    void timeLeftInWholeMinutes() {
        QFETCH(qint64, seconds);
        QFETCH(QString, phrase);
        const QDateTime from = noon(QTimeZone::utc());
        // timeLeft takes the target first and the reference time second.
        QCOMPARE(timeLeft(from.addSecs(seconds), from), phrase);
    }

    void unlockLabelByCalendarDays_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<qint64>("minutesAhead");
        QTest::addColumn<QString>("label");
        // In the US rows a narrow no-break space separates the time from AM or PM.
        const QString nnbsp = QString(QChar(0x202F));
        // English (United States): 12-hour time, month before day.
        QTest::newRow("us today") << "en_US" << QByteArray("America/New_York")
                                  << qint64(9 * 60 + 30) << "9:30" + nnbsp + "PM";
        // Noon plus 12 h 15 m is 00:15 on the next calendar day, which is named "tomorrow".
        QTest::newRow("us tomorrow after midnight")
            << "en_US" << QByteArray("America/New_York") << qint64(12 * 60 + 15)
            << "tomorrow, 12:15" + nnbsp + "AM";
        // Two to six days ahead show the weekday: Tuesday + 2 is Thursday and Tuesday + 6 is
        // Monday.
        QTest::newRow("us in 2 days") << "en_US" << QByteArray("America/New_York")
                                      << qint64(2 * 1440) << "Thursday, 12:00" + nnbsp + "PM";
        QTest::newRow("us in 6 days") << "en_US" << QByteArray("America/New_York")
                                      << qint64(6 * 1440) << "Monday, 12:00" + nnbsp + "PM";
        // From seven days ahead, and for any past day, the label shows month and day instead of a
        // weekday.
        QTest::newRow("us in 7 days") << "en_US" << QByteArray("America/New_York")
                                      << qint64(7 * 1440) << "Mar 17, 12:00" + nnbsp + "PM";
        QTest::newRow("us yesterday") << "en_US" << QByteArray("America/New_York") << qint64(-1440)
                                      << "Mar 9, 12:00" + nnbsp + "PM";
        // German: 24-hour time, day before month.
        QTest::newRow("de today") << "de_DE" << QByteArray("Europe/Berlin") << qint64(9 * 60 + 30)
                                  << "21:30";
        QTest::newRow("de weekday")
            << "de_DE" << QByteArray("Europe/Berlin") << qint64(3 * 1440) << "Freitag, 12:00";
        QTest::newRow("de month day")
            << "de_DE" << QByteArray("Europe/Berlin") << qint64(15 * 1440) << "25. März, 12:00";
        // British English: day before month, 24-hour time.
        QTest::newRow("gb month day")
            << "en_GB" << QByteArray("Europe/London") << qint64(15 * 1440) << "25 Mar, 12:00";
    }
    void unlockLabelByCalendarDays() {
        QFETCH(QString, locale);
        QFETCH(QByteArray, zone);
        QFETCH(qint64, minutesAhead);
        QFETCH(QString, label);
        // DatePhrases is built from a locale and a zone, and unlockLabel compares the target with
        // now in that zone.
        const DatePhrases phrases{QLocale(locale), QTimeZone(zone)};
        const QDateTime now = noon(phrases.zone);
        QCOMPARE(phrases.unlockLabel(now.addSecs(minutesAhead * 60), now), label);
    }

    void emailShapes_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "me@example.com" << true;
        // Surrounding whitespace, including a newline, is trimmed before the check.
        QTest::newRow("spaces around") << "  me@example.com \n" << true;
        QTest::newRow("starts with @") << "@example.com" << false;
        // A dot before the @ does not count; there must be one after it.
        QTest::newRow("no dot after @") << "me.name@example" << false;
        QTest::newRow("space inside") << "me @example.com" << false;
        QTest::newRow("no @") << "me.example.com" << false;
        QTest::newRow("empty") << "" << false;
    }
    void emailShapes() {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        QCOMPARE(signin::emailLooksValid(email), valid);
    }

    void numericCharactersOfAnyScript_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("numeric");
        QTest::addColumn<QString>("sent");
        // numericCharacters keeps the numeric characters of any script and drops the rest.
        // asciiDigits then maps decimal digits to 0–9.
        QTest::newRow("two groups") << "1234 5678"
                                    << "12345678"
                                    << "12345678";
        QTest::newRow("letters dropped") << "12-ab-34"
                                         << "1234"
                                         << "1234";
        QTest::newRow("full-width") << QString::fromUtf8("１２３４５６７８")
                                    << QString::fromUtf8("１２３４５６７８") << "12345678";
        QTest::newRow("arabic-indic")
            << QString::fromUtf8("٠١٢٣٤٥٦٧") << QString::fromUtf8("٠١٢٣٤٥٦٧") << "01234567";
        // A digit outside the basic plane is stored as a surrogate pair and still maps to one
        // ASCII digit, so both functions work on code points, not UTF-16 units.
        QTest::newRow("outside the basic plane")
            << QString::fromUtf8("\U0001D7CE1") << QString::fromUtf8("\U0001D7CE1") << "01";
        // ½ is numeric but not a decimal digit, so numericCharacters keeps it and asciiDigits
        // passes it through unchanged.
        QTest::newRow("other numeric kept")
            << QString::fromUtf8("½1") << QString::fromUtf8("½1") << QString::fromUtf8("½1");
    }
    void numericCharactersOfAnyScript() {
        QFETCH(QString, typed);
        QFETCH(QString, numeric);
        QFETCH(QString, sent);
        QCOMPARE(signin::numericCharacters(typed), numeric);
        QCOMPARE(signin::asciiDigits(numeric), sent);
    }

    void verifyFailureSentences_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        const QString codeProblem =
            "That code didn't work. It may have expired or been replaced by a newer one.";
        QTest::newRow("expired") << "Token has expired" << codeProblem;
        // All-capital text still maps to the code sentence, so matching ignores case.
        QTest::newRow("capitals") << "INVALID OTP" << codeProblem;
        // A message that matches no code problem is shown as it is.
        QTest::newRow("other") << "Couldn't reach Vantoria. Check your connection."
                               << "Couldn't reach Vantoria. Check your connection.";
    }
    void verifyFailureSentences() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(signin::verifyFailure(message), shown);
    }

    // Zero seconds gives the offer. Any other count gives "0:" and the seconds padded to two
    // digits, so 60 reads "0:60" and 9 reads "0:09".
    void resendLabels() {
        QCOMPARE(signin::resendLabel(0), "Send a new code");
        QCOMPARE(signin::resendLabel(60), "Resend in 0:60");
        QCOMPARE(signin::resendLabel(9), "Resend in 0:09");
        QCOMPARE(signin::resendLabel(1), "Resend in 0:01");
    }

    void codePromptEscapesTheAddress() {
        QCOMPARE(signin::codePrompt("me@example.com"),
                 "Enter the 8-digit code we sent to <b>me@example.com</b>.");
        // The address is HTML-escaped before it is wrapped in bold, so markup in it shows as text.
        QCOMPARE(signin::codePrompt("<i>x</i>@a.b"),
                 "Enter the 8-digit code we sent to <b>&lt;i&gt;x&lt;/i&gt;@a.b</b>.");
        // With a colour, the bold address is wrapped in a font tag whose colour is written as
        // lowercase hex: 233, 231, 226 becomes #e9e7e2.
        QCOMPARE(signin::codePrompt("me@example.com", QColor(233, 231, 226)),
                 "Enter the 8-digit code we sent to "
                 "<font color=\"#e9e7e2\"><b>me@example.com</b></font>.");
    }

    void automationRowFollowsTheState_data() {
        QTest::addColumn<Permissions::State>("state");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("button");
        const QString ask = "Click OK when macOS asks to control System Events.";
        // Checking and NotAsked share the same wording and button.
        QTest::newRow("checking") << Permissions::State::Checking << ask << "Allow";
        QTest::newRow("not asked") << Permissions::State::NotAsked << ask << "Allow";
        QTest::newRow("denied") << Permissions::State::Denied
                                << "Turn on System Events under Vantoria."
                                << "Open Settings";
        // Granted changes the detail to "Allowed" but keeps the button text "Allow".
        QTest::newRow("granted") << Permissions::State::Granted << "Allowed"
                                 << "Allow";
    }
    void automationRowFollowsTheState() {
        QFETCH(Permissions::State, state);
        QFETCH(QString, detail);
        QFETCH(QString, button);
        QCOMPARE(PermissionRows::automationDetail(state), detail);
        QCOMPARE(PermissionRows::automationButton(state), button);
    }

    void versionFallsBackToZeroPointOne() {
        QCOMPARE(WindowChrome::versionText("1.4.2"), "Version 1.4.2 beta");
        // An empty version string falls back to 0.1.
        QCOMPARE(WindowChrome::versionText(""), "Version 0.1 beta");
    }

    void thePageFollowsTheRouteAndTheTitleBar_data() {
        QTest::addColumn<Route::Screen>("screen");
        QTest::addColumn<bool>("titleBar");
        QTest::addColumn<QString>("page");
        // Each route maps to one page file; only the fast flow also depends on the title-bar flag.
        QTest::newRow("config") << Route::Screen::ConfigMessage << true
                                << "window/ConfigMessageScreen.qml";
        QTest::newRow("spinner") << Route::Screen::Spinner << false << "window/SpinnerScreen.qml";
        QTest::newRow("sign-in") << Route::Screen::SignIn << true << "signin/SignInScreen.qml";
        QTest::newRow("permissions")
            << Route::Screen::Permissions << true << "permissions/PermissionsScreen.qml";
        QTest::newRow("flow, title bar")
            << Route::Screen::FastFlow << true << "window/TitleBarFlowScreen.qml";
        QTest::newRow("flow, footer")
            << Route::Screen::FastFlow << false << "window/FooterFlowScreen.qml";
    }
    void thePageFollowsTheRouteAndTheTitleBar() {
        QFETCH(Route::Screen, screen);
        QFETCH(bool, titleBar);
        QFETCH(QString, page);
        QCOMPARE(WindowChrome::pageFor(screen, titleBar), page);
    }

    void continuousCornersStayInsideAndReachTheEdges() {
        const QRectF rect(0, 0, 100, 40);
        const QPainterPath path = continuousRoundedRect(rect, 10);
        QCOMPARE(path.boundingRect(), rect);
        QVERIFY(path.contains(QPointF(50, 20)));
        QVERIFY(!path.contains(QPointF(1, 1)));   // the corner is cut
        // With r = 10, the top edge is straight from x = 15.3, so x = 16 just under the top lies
        // inside.
        QVERIFY(path.contains(QPointF(16, 0.5))); // the edge is straight past 1.53 r
        // A radius too large for the height shrinks to fit: still a closed, inside shape.
        const QPainterPath pill = continuousRoundedRect(rect, 100);
        QCOMPARE(pill.boundingRect(), rect);
        QVERIFY(pill.contains(QPointF(50, 20)));
    }

    void backdropGlowKeepsItsVerticalReach_data() {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("height");
        QTest::newRow("window") << qreal(400) << qreal(700);
        QTest::newRow("twice as wide as high") << qreal(800) << qreal(400);
    }
    void backdropGlowKeepsItsVerticalReach() {
        QFETCH(qreal, width);
        QFETCH(qreal, height);
        const BackdropGlow glow = backdropGlow(width, height);
        const QPointF centre = glow.gradient.center();
        // The glow's centre sits at half the width and 10% of the height above the top edge.
        QCOMPARE(centre, QPointF(0.5 * width, -0.1 * height));
        QCOMPARE(glow.gradient.radius(), 0.72 * width);
        // The gradient's lowest point lands 0.48 h below the centre; its side stays 0.72 w.
        const QPointF bottom = glow.transform.map(centre + QPointF(0, glow.gradient.radius()));
        QCOMPARE(bottom.y() - centre.y(), 0.48 * height);
        const QPointF side = glow.transform.map(centre + QPointF(glow.gradient.radius(), 0));
        // The horizontal reach is left unscaled, at the full radius.
        QCOMPARE(side.x() - centre.x(), 0.72 * width);
    }
};

QTEST_GUILESS_MAIN(TextTest)
#include "TextTest.moc"
