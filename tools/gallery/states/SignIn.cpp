/*
 * Registers the sign-in states. Each types into the window, may press Return, and scripts the test
 * transport's answer to reach one screen. codeSent is the shared start of the code-entry states,
 * which differ in what they type and in whether and how the transport answers.
 */
#include "Registry.h"

#include <QTest>

namespace vt::gallery {

namespace {

// Every typed text is followed by a pass.
void type(test::ScreenRig& rig, const QString& text) {
    rig.type(text);
    rig.pass();
}

// Shared by all sign-in-code states: the address is submitted with Return, and the request gets a
// 200 answer with an empty JSON body before further passes run.
void codeSent(test::ScreenRig& rig) {
    type(rig, QStringLiteral("maria.lopez@example.com"));
    QTest::keyClick(rig.window(), Qt::Key_Return);
    rig.pass();
    rig.transport.reply(200, "{}");
    rig.pass(18);
}

} // namespace

void addSignInStates(Registry& registry) {
    // No setup: the first screen exactly as the rig opens it.
    registry.push_back({QStringLiteral("sign-in-email"), {}, nullptr, {}});
    registry.push_back({QStringLiteral("sign-in-email-invalid"),
                        {},
                        [](test::ScreenRig& rig) { type(rig, QStringLiteral("maria@example")); },
                        {}});
    registry.push_back(
        {QStringLiteral("sign-in-email-valid"),
         {},
         [](test::ScreenRig& rig) { type(rig, QStringLiteral("maria.lopez@example.com")); },
         {}});
    registry.push_back({QStringLiteral("sign-in-email-sending"),
                        {},
                        [](test::ScreenRig& rig) {
                            type(rig, QStringLiteral("maria.lopez@example.com"));
                            QTest::keyClick(rig.window(), Qt::Key_Return);
                            // The transport is given no answer, so the request stays pending when
                            // the picture is taken.
                            rig.pass();
                        },
                        {}});
    registry.push_back({QStringLiteral("sign-in-email-error"),
                        {},
                        [](test::ScreenRig& rig) {
                            type(rig, QStringLiteral("maria.lopez@example.com"));
                            QTest::keyClick(rig.window(), Qt::Key_Return);
                            rig.pass();
                            // The transfer fails instead of receiving any HTTP status.
                            rig.transport.failTransfer();
                            rig.pass();
                        },
                        {}});
    registry.push_back({QStringLiteral("sign-in-code"), {}, codeSent, {}});
    registry.push_back({QStringLiteral("sign-in-code-verifying"),
                        {},
                        [](test::ScreenRig& rig) {
                            codeSent(rig);
                            // The code is typed with a space and no reply follows. The error state
                            // instead types eight digits without a space and then gets a 400 with
                            // a message.
                            type(rig, QStringLiteral("4821 9930"));
                        },
                        {}});
    registry.push_back({QStringLiteral("sign-in-code-error"),
                        {},
                        [](test::ScreenRig& rig) {
                            codeSent(rig);
                            type(rig, QStringLiteral("48219930"));
                            rig.transport.reply(400,
                                                R"({"msg":"Token has expired or is invalid"})");
                            rig.pass();
                        },
                        {}});
    registry.push_back({QStringLiteral("sign-in-code-resend-ready"),
                        {},
                        [](test::ScreenRig& rig) {
                            codeSent(rig);
                            // After the code screen, sixty more passes run before the picture is
                            // taken.
                            rig.pass(60);
                        },
                        {}});
}

} // namespace vt::gallery
