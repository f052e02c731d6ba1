/*
 * Checks pure rules of the fast flow that the screens draw from, with no QML involved.
 * FlowLayout::of picks the screen, step-bar stage and step-bar visibility for a flow step and
 * typing run. Other rows cover when Start is enabled, how the two recovery-account rows look at
 * each keeper stage, what the typing overlay shows and what the passcode dots are called. Each
 * data function is a truth table, and its slot feeds one row to the function under test and
 * compares every field.
 */
#include "screens/fast/FlowLayout.h"
#include "screens/fast/recovery/KeeperRows.h"
#include "screens/fast/typing/TypingLook.h"

#include <QTest>

// Registers these value types with Qt's metatype system so they can be QTest columns and be read
// back with QFETCH.
Q_DECLARE_METATYPE(vt::FastFlow::Typing)
Q_DECLARE_METATYPE(vt::TypingLook)
Q_DECLARE_METATYPE(vt::KeeperRowLook)
Q_DECLARE_METATYPE(vt::FlowLayout::Screen)

using namespace vt;

using Kind = FastFlow::StepKind;
using Screen = FlowLayout::Screen;
using Look = KeeperRowLook;
using Bottom = KeeperRowLook::Bottom;
using Tone = KeeperRowLook::Tone;

class FastRulesTest : public QObject {
    Q_OBJECT

private slots:
    // stepsInTitleBar as the flow computes it is part of each row, so the table also
    // shows which combinations occur.
    void layout_data() {
        QTest::addColumn<Kind>("step");
        QTest::addColumn<int>("typingStage"); // 0: no typing run
        QTest::addColumn<bool>("inTitleBar");
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<int>("stage"); // -1: none
        QTest::addColumn<bool>("barInView");
        QTest::newRow("loading") << Kind::Loading << 0 << false << Screen::Loading << -1 << false;
        QTest::newRow("get ready")
            << Kind::GetReady << 0 << true << Screen::GetReady << -1 << false;
        // A typing run overrides the step's own screen during get-ready and set-passcode: it shows
        // Typing at stage 1 with the step bar in view. A run during keeper setup (typing stage 2)
        // keeps the KeeperSetup screen and leaves the bar hidden.
        QTest::newRow("start countdown from get ready")
            << Kind::GetReady << 1 << false << Screen::Typing << 1 << true;
        QTest::newRow("set passcode")
            << Kind::SetPasscode << 0 << false << Screen::SetPasscode << 1 << true;
        QTest::newRow("passcode run")
            << Kind::SetPasscode << 1 << false << Screen::Typing << 1 << true;
        QTest::newRow("recovery check")
            << Kind::RecoveryCheck << 0 << true << Screen::RecoveryCheck << 2 << false;
        QTest::newRow("own account")
            << Kind::Recovery << 0 << true << Screen::Recovery << 2 << false;
        QTest::newRow("keeper setup")
            << Kind::KeeperSetup << 0 << true << Screen::KeeperSetup << 2 << false;
        QTest::newRow("keeper run keeps its screen")
            << Kind::KeeperSetup << 2 << true << Screen::KeeperSetup << 2 << false;
        QTest::newRow("fasting") << Kind::Fasting << 0 << false << Screen::Fasting << -1 << false;
        QTest::newRow("fast over")
            << Kind::FastOver << 0 << false << Screen::FastOver << -1 << false;
        QTest::newRow("canceled") << Kind::Canceled << 0 << false << Screen::Canceled << -1
                                  << false;
    }
    void layout() {
        QFETCH(Kind, step);
        QFETCH(int, typingStage);
        QFETCH(bool, inTitleBar);
        QFETCH(Screen, screen);
        QFETCH(int, stage);
        QFETCH(bool, barInView);
        // A typing stage of 0 becomes nullopt, so 0 in the table means no run rather than a run at
        // stage 0.
        const FlowLayout layout = FlowLayout::of(
            step, typingStage ? std::optional(typingStage) : std::nullopt, inTitleBar);
        QCOMPARE(layout.screen, screen);
        // value_or(-1) lets the table write -1 for a layout without a stage.
        QCOMPARE(layout.stage.value_or(-1), stage);
        QCOMPARE(layout.stepBarInView, barInView);
    }

    // Start is enabled only when the flow is idle, iPhone Mirroring is open and the box is ticked.
    // Turning off any one of them, or all three, gives false.
    void startEnablement_data() {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("mirroringOpen");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("all three") << false << true << true << true;
        QTest::newRow("busy") << true << true << true << false;
        QTest::newRow("mirroring closed") << false << false << true << false;
        QTest::newRow("not ticked") << false << true << false << false;
        QTest::newRow("nothing") << true << false << false << false;
    }
    void startEnablement() {
        QFETCH(bool, busy);
        QFETCH(bool, mirroringOpen);
        QFETCH(bool, ticked);
        QFETCH(bool, enabled);
        QCOMPARE(startEnabled(busy, mirroringOpen, ticked), enabled);
    }

    // A countdown of -1 means no typing run, a positive value a run still counting down, and 0 a
    // run that is typing. These give the email row a Button, CountdownText or ProgressBar at its
    // bottom. A row whose stage is past takes the dim done look, and the row still to come shows
    // plain text with nothing under it. In every busy row the active row's last field is false,
    // even where it still has a button.
    void keeperRows_data() {
        QTest::addColumn<FastFlow::KeeperStage>("stage");
        QTest::addColumn<int>("countdown"); // -1: no typing run
        QTest::addColumn<bool>("busy");
        QTest::addColumn<Look>("email");
        QTest::addColumn<Look>("password");
        using S = FastFlow::KeeperStage;
        const Look pendingNoButton{false, false, Tone::Text, Bottom::Nothing, false, false};
        const Look done{true, false, Tone::Dim, Bottom::Nothing, false, false};
        QTest::newRow("email") << S::Email << -1 << false
                               << Look{false, true, Tone::Brass, Bottom::Button, true, true}
                               << pendingNoButton;
        QTest::newRow("email, counting down")
            << S::Email << 2 << true
            << Look{false, true, Tone::Brass, Bottom::CountdownText, true, false}
            << pendingNoButton;
        QTest::newRow("email, typing")
            << S::Email << 0 << true
            << Look{false, true, Tone::Brass, Bottom::ProgressBar, true, false} << pendingNoButton;
        QTest::newRow("password") << S::Password << -1 << false << done
                                  << Look{false, true, Tone::Brass, Bottom::Button, true, true};
        QTest::newRow("password, busy")
            << S::Password << -1 << true << done
            << Look{false, true, Tone::Brass, Bottom::Button, true, false};
        QTest::newRow("added") << S::Added << -1 << false << done << done;
    }
    void keeperRows() {
        QFETCH(FastFlow::KeeperStage, stage);
        QFETCH(int, countdown);
        QFETCH(bool, busy);
        QFETCH(Look, email);
        QFETCH(Look, password);
        // keeperCurrent turns the stage into the index of the active row. Index 0 is then read as
        // the email row and index 1 as the password row.
        const int current = keeperCurrent(stage);
        const auto typing = countdown >= 0 ? std::optional(countdown) : std::nullopt;
        QCOMPARE(Look::of(0, current, typing, true, busy), email);
        // The email row is always given a button. The password row gets one only when keeper_texts
        // returns a non-empty label for the current index.
        const bool passwordButton = !keeper_texts::passwordRowButton(current).isEmpty();
        QCOMPARE(Look::of(1, current, typing, passwordButton, busy), password);
    }

    void keeperTexts() {
        using S = FastFlow::KeeperStage;
        QCOMPARE(keeper_texts::title(S::Email), "Add your recovery account");
        QCOMPARE(keeper_texts::title(S::Added), "Recovery account added");
        QCOMPARE(keeper_texts::emailRowTitle(0), "Recovery email");
        QCOMPARE(keeper_texts::emailRowTitle(1), "Email typed");
        QCOMPARE(keeper_texts::typingIn(2), "Typing in 2\u2026");
    }

    // Stage 1 is the passcode run and stage 2 the account run. A countdown above zero puts "Typing
    // in N…" in the heading and a line about what comes to the front at the bottom. With the fifth
    // field at 1 the passcode heading switches to re-entering. In the account run the heading is
    // the run's own label plus an ellipsis. While typing, the bottom line warns that typing
    // pauses.
    void typingOverlay_data() {
        QTest::addColumn<FastFlow::Typing>("typing");
        QTest::addColumn<TypingLook>("look");
        const QString label = QStringLiteral("Typing the password");
        QTest::newRow("passcode countdown")
            << FastFlow::Typing{label, 1, 3, 0, 0, 0}
            << TypingLook{true,  "Typing in 3\u2026",
                          false, 0,
                          true,  "Your iPhone should show this screen.",
                          true};
        QTest::newRow("first entry")
            << FastFlow::Typing{label, 1, 0, 0.25, 0, 2}
            << TypingLook{true,  "Setting your Screen Time passcode\u2026",      false, 2,
                          false, "Pauses if another window comes to the front.", false};
        QTest::newRow("second entry")
            << FastFlow::Typing{label, 1, 0, 0.75, 1, 2}
            << TypingLook{true,  "Re-entering your passcode\u2026",
                          true,  2,
                          false, "Pauses if another window comes to the front.",
                          false};
        QTest::newRow("account countdown")
            << FastFlow::Typing{label, 2, 2, 0, 0, 0}
            << TypingLook{false, "Typing in 2\u2026",
                          false, 0,
                          true,  "iPhone Mirroring comes to the front.",
                          false};
        QTest::newRow("account typing")
            << FastFlow::Typing{label, 2, 0, 0.4, 0, 5}
            << TypingLook{false, "Typing the password\u2026",
                          false, 5,
                          false, "Pauses if another window comes to the front.",
                          false};
    }
    void typingOverlay() {
        QFETCH(FastFlow::Typing, typing);
        QFETCH(TypingLook, look);
        const TypingLook actual = TypingLook::of(typing);
        // Heading and bottom line are compared separately first, so a failing row prints the
        // differing text instead of just reporting unequal structs.
        QCOMPARE(actual.heading, look.heading);
        QCOMPARE(actual.bottomLine, look.bottomLine);
        QCOMPARE(actual, look);
    }

    void passcodeDotsNames() {
        // Both names count typed digits out of four; only the first-entry title reads "Set a".
        QCOMPARE(passcodeDotsAccessibleName(false, 2), "Set Screen Time Passcode, 2 of 4 typed");
        QCOMPARE(passcodeDotsAccessibleName(true, 2),
                 "Re-enter Screen Time Passcode, 2 of 4 typed");
        QCOMPARE(passcodeDotsTitle(true), "Re-enter Screen Time Passcode");
        QCOMPARE(passcodeDotsTitle(false), "Set a Screen Time Passcode");
    }
};

// Runs the slots with a core application only, since nothing here needs a window.
QTEST_GUILESS_MAIN(FastRulesTest)
#include "FastRulesTest.moc"
