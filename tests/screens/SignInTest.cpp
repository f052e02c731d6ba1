/*
 * Drives the sign-in screen through a ScreenRig: each test builds a SignInScreen, which loads the
 * window and checks that it starts on the sign-in route, then types, pastes or clicks and inspects
 * QML items found by object name. Requests are captured in rig.transport instead of going out, so
 * tests count them by URL path, read their JSON bodies, and answer with transport.reply or
 * failTransfer before calling rig.pass so the screen handles the answer. The resend cooldown is
 * advanced with rig.pass(n), and the assertions treat n as seconds, as in 0:60 becoming 0:59 after
 * pass(1).
 */
#include "ScreenRig.h"

#include "screens/theme/AppFonts.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QQuickItem>
#include <QtTest>

using namespace vt;
using namespace vt::test;

namespace {

// The sign-in screen in its window, with the address field focused.
struct SignInScreen {
    // Each SignInScreen owns its rig, so the window and the captured requests last only as long as
    // the test's local screen.
    ScreenRig rig;

    // QVERIFY and QCOMPARE here record a failure and return from this constructor only; the
    // calling test keeps running on a half-checked screen.
    SignInScreen() {
        QQuickWindow* window = rig.load();
        QVERIFY(window);
        // Activation matters because rig.type and rig.key deliver keys to the active window's
        // focused item; qWaitForWindowActive blocks until the platform reports the window active.
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(rig.model().screen(), Route::Screen::SignIn);
    }

    // The lookup can return null, and callers dereference the result directly, so a renamed QML
    // object crashes the test instead of failing it.
    QQuickItem* item(const char* name) const { return rig.find<QQuickItem>(name); }
    void type(const QString& text) { rig.type(text); }
    void key(Qt::Key key) { rig.key(key); }
    // Puts `text` in the focused field as a paste would: one edit.
    void paste(const QString& text) {
        // Going through the system clipboard lets the field's own paste() insert the whole string
        // as one edit, which is what the one-verification tests depend on.
        QGuiApplication::clipboard()->setText(text);
        QQuickItem* field = rig.window()->activeFocusItem();
        QVERIFY(field);
        // paste is called by name on whatever item holds active focus, so the caller must focus
        // the target field first.
        QMetaObject::invokeMethod(field, "paste");
        // pass lets the text-change handlers run, so any verify request exists before the caller
        // counts requests.
        rig.pass();
    }
    // Matches the URL path exactly, so query strings are ignored and each repeated send is
    // counted.
    std::size_t requestsTo(const QString& path) const {
        return std::count_if(rig.transport.sent.begin(), rig.transport.sent.end(),
                             [&](const HttpRequest& r) { return r.url.path() == path; });
    }
    QString lastBodyField(const char* name) const {
        // Reads the most recent request's body only; a missing field reads as an empty string.
        return rig.transport.lastBody().value(QLatin1String(name)).toString();
    }
    // Sends a code for `email` and lets the server accept it.
    void reachCodeForm(const QString& email = QStringLiteral("me@example.com")) {
        type(email);
        key(Qt::Key_Return);
        // Status 200 with an empty JSON object is enough for the screen to treat the send as
        // accepted and show the code form.
        rig.transport.reply(200, "{}");
        rig.pass();
        QVERIFY(item("codeField")->isVisible());
    }
};

} // namespace

// Every slot builds its own SignInScreen, so no window, request or cooldown carries over between
// tests.
class SignInTest : public QObject {
    Q_OBJECT
private slots:
    // The code field draws every digit at one width, so a code does not shift as it is
    // typed; its other glyphs are Inter Medium's.
    void codeFieldDigitsShareOneWidth() {
#if defined(Q_OS_MACOS)
        QSKIP("Linux only: the Mac build loads neither Inter nor Vantoria Digits "
              "(systemFontOnTheMac checks what it draws with)");
#endif
        // Fonts must be registered before the screen is built so the code field's font resolves to
        // the registered families and not a fallback.
        QVERIFY(AppFonts::use());
        SignInScreen screen;
        screen.reachCodeForm();
        const QFont font = screen.item("codeField")->property("font").value<QFont>();
        QCOMPARE(font.family(), QStringLiteral("Vantoria Digits"));
        const QFontMetricsF metrics(font);
        const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
        // Each digit 1 to 9 must advance within 0.05 px of the digit 0, so a typed code keeps its
        // width as it grows.
        for (char digit = '1'; digit <= '9'; ++digit)
            QVERIFY2(qAbs(metrics.horizontalAdvance(QLatin1Char(digit)) - zero) < 0.05,
                     qPrintable(QString(QLatin1Char(digit))));
        // The reference face uses the field's pixel size and Medium weight, so "Code" must measure
        // exactly the same if the letters come from it.
        QFont inter(QStringLiteral("Inter"));
        inter.setPixelSize(font.pixelSize());
        inter.setWeight(QFont::Medium);
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("Code")),
                 QFontMetricsF(inter).horizontalAdvance(QStringLiteral("Code")));
        // In the reference face a 1 is more than 1 px narrower than the field's 0, which shows the
        // field's equal digits differ from that face's own digits.
        QVERIFY(QFontMetricsF(inter).horizontalAdvance(QLatin1Char('1')) < zero - 1);
    }

    // The Mac build registers no font of its own: the code field and the screen's text
    // resolve to the system's font.
    void systemFontOnTheMac() {
#if !defined(Q_OS_MACOS)
        QSKIP("macOS only: elsewhere the app draws with Inter (codeFieldDigitsShareOneWidth)");
#else
        QVERIFY(AppFonts::use());
        const QStringList families = QFontDatabase::families();
        // After use(), neither of the app's own families may appear in the font database.
        for (const char* own : {"Vantoria Digits", "Vantoria Text"})
            QVERIFY2(!families.contains(QLatin1String(own)), own);
        SignInScreen screen;
        screen.reachCodeForm();
        const QFont font = screen.item("codeField")->property("font").value<QFont>();
        // QFontInfo reports the family the platform actually matched, so this compares resolved
        // fonts, not requested names.
        QCOMPARE(QFontInfo(font).family(), QFontInfo(QGuiApplication::font()).family());
#endif
    }

    void sendButtonFadedUntilTheAddressLooksValid_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("ready");
        // Every malformed row expects a disabled button; only the last row expects it enabled.
        QTest::newRow("starts with @") << "@example.com" << false;
        QTest::newRow("no dot after @") << "me@example" << false;
        QTest::newRow("space inside") << "me @example.com" << false;
        QTest::newRow("no @") << "me.example.com" << false;
        QTest::newRow("valid") << "me@example.com" << true;
    }
    void sendButtonFadedUntilTheAddressLooksValid() {
        QFETCH(QString, email);
        QFETCH(bool, ready);
        SignInScreen screen;
        screen.type(email);
        QQuickItem* send = screen.item("sendButton");
        QCOMPARE(send->isEnabled(), ready);
        const auto* background = send->property("background").value<QQuickItem*>();
        // A disabled button's background is drawn at 0.45 opacity; an enabled one is drawn fully
        // opaque.
        QCOMPARE(background->opacity(), ready ? 1.0 : 0.45);
        // A click on the disabled button sends nothing.
        QTest::mouseClick(
            screen.rig.window(), Qt::LeftButton, {},
            send->mapToScene(QPointF(send->width() / 2, send->height() / 2)).toPoint());
        screen.rig.pass();
        // The enabled row sends exactly one code request and the disabled rows send none.
        QCOMPARE(screen.requestsTo("/auth/v1/otp"), ready ? 1u : 0u);
    }

    void sendTrimsTheAddressAndStartsTheCooldown() {
        SignInScreen screen;
        // Leading and trailing spaces around the address must be trimmed before sending.
        screen.type("  me@example.com  ");
        screen.key(Qt::Key_Return);
        QCOMPARE(screen.requestsTo("/auth/v1/otp"), 1u);
        // Both the request body and the field's own text hold the trimmed address.
        QCOMPARE(screen.lastBodyField("email"), "me@example.com");
        QCOMPARE(screen.item("emailField")->property("text").toString(), "me@example.com");
        QVERIFY(!screen.item("sendButton")->isEnabled()); // busy

        screen.rig.transport.reply(200, "{}");
        screen.rig.pass();
        QQuickItem* resend = screen.item("resendButton");
        QVERIFY(screen.item("codeField")->hasActiveFocus());
        // The cooldown starts at 60 seconds and is written as 0:60, not 1:00.
        QCOMPARE(resend->property("text").toString(), "Resend in 0:60");
        QVERIFY(!resend->isEnabled());
        // The disabled resend button is dimmed to 0.35 opacity.
        QCOMPARE(resend->opacity(), 0.35);
        // Trace: after 1 second it shows 0:59; after 58 more (59 in all) it shows 0:01; after the
        // 60th second the label switches to the offer and the button enables.
        screen.rig.pass(1);
        QCOMPARE(resend->property("text").toString(), "Resend in 0:59");
        screen.rig.pass(58);
        QCOMPARE(resend->property("text").toString(), "Resend in 0:01");
        screen.rig.pass(1);
        QCOMPARE(resend->property("text").toString(), "Send a new code");
        QVERIFY(resend->isEnabled());
    }

    void aFailedSendKeepsTheAddressForm() {
        SignInScreen screen;
        screen.type("me@example.com");
        screen.key(Qt::Key_Return);
        // failTransfer fails the transfer itself, with no HTTP status, and the screen must stay on
        // the address form with sending allowed again.
        screen.rig.transport.failTransfer();
        screen.rig.pass();
        QVERIFY(screen.item("emailField")->isVisible());
        QVERIFY(!screen.rig.find<QQuickItem>("codeField")->isVisible());
        QVERIFY(screen.item("sendButton")->isEnabled());
    }

    void aPastedCodeVerifiesOnceWithItsDigits() {
        SignInScreen screen;
        screen.reachCodeForm();
        // A pasted code with a space in the middle triggers one verification. The token holds the
        // digits only, while the field keeps the text as pasted.
        screen.paste("1234 5678");
        QCOMPARE(screen.requestsTo("/auth/v1/verify"), 1u);
        QCOMPARE(screen.lastBodyField("token"), "12345678");
        QQuickItem* field = screen.item("codeField");
        QCOMPARE(field->property("text").toString(), "1234 5678");
        // While it runs the field and the resend button are disabled and a spinner shows.
        QVERIFY(!field->isEnabled());
        QVERIFY(!screen.item("resendButton")->isEnabled());

        // A 400 reply whose message is in mixed case still maps to the code-problem sentence, so
        // the matching ignores case.
        screen.rig.transport.reply(400, R"({"msg":"Token has EXPIRED or is invalid"})");
        screen.rig.pass();
        QCOMPARE(screen.item("signInError")->property("text").toString(),
                 "That code didn't work. It may have expired or been replaced by a newer one.");
        // A ninth digit leaves nine, not eight: no second verification.
        field->forceActiveFocus();
        // End puts the caret after the last digit so the typed 9 is appended, giving nine digits.
        QTest::keyClick(screen.rig.window(), Qt::Key_End);
        screen.type("9");
        // Nine digits do not trigger verification, so the count stays at one.
        QCOMPARE(screen.requestsTo("/auth/v1/verify"), 1u);
    }

    void sevenDigitsWaitAndTheEighthVerifies() {
        SignInScreen screen;
        screen.reachCodeForm();
        screen.type("1234567");
        // Seven digits send nothing; the eighth sends exactly one request, so verification fires
        // at exactly eight digits.
        QCOMPARE(screen.requestsTo("/auth/v1/verify"), 0u);
        screen.type("8");
        QCOMPARE(screen.requestsTo("/auth/v1/verify"), 1u);
    }

    void digitsOfOtherScriptsAreAccepted_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("token");
        // Full-width digits map to the ASCII digits of the token.
        QTest::newRow("full-width") << QString::fromUtf8("１２３４５６７８") << "12345678";
        // Arabic-Indic digits map to ASCII and the space is dropped, leaving eight digits.
        QTest::newRow("arabic-indic") << QString::fromUtf8("٣٣٣٣ ٤٤٤٤") << "33334444";
    }
    void digitsOfOtherScriptsAreAccepted() {
        QFETCH(QString, code);
        QFETCH(QString, token);
        SignInScreen screen;
        screen.reachCodeForm();
        screen.paste(code);
        QCOMPARE(screen.requestsTo("/auth/v1/verify"), 1u);
        QCOMPARE(screen.lastBodyField("token"), token);
        // rig.signIn completes the sign-in, after which the route moves to the fast flow.
        screen.rig.signIn(); // a success moves the window on
        QCOMPARE(screen.rig.model().screen(), Route::Screen::FastFlow);
    }

    void aDifferentEmailKeepsTheAddressAndTheCooldown() {
        SignInScreen screen;
        screen.reachCodeForm("me@example.com");
        // Ten seconds into the cooldown, 50 remain.
        screen.rig.pass(10);
        // The clicked signal is invoked directly, with no mouse involved.
        QMetaObject::invokeMethod(screen.item("differentEmailButton"), "clicked");
        screen.rig.pass();
        QQuickItem* email = screen.item("emailField");
        QVERIFY(email->isVisible());
        QVERIFY(email->hasActiveFocus());
        QCOMPARE(email->property("text").toString(), "me@example.com");
        // Five more seconds pass while the code form is hidden: 60 - 10 - 5 = 45, which the next
        // check expects.
        screen.rig.pass(5);
        // The count went on behind the address form.
        QCOMPARE(screen.item("resendButton")->property("text").toString(), "Resend in 0:45");
    }
};

QTEST_MAIN(SignInTest)
#include "SignInTest.moc"
