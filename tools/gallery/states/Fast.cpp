/*
 * Registers the fast-flow states. Each one signs in straight at one FastFlow step and may then
 * adjust the flow model or click named items. Times are offsets from ScreenRig::startMoment, so
 * every run shows the same clock. Setups are stored and run only when each state is rendered, so
 * every lambda copies the local values it needs.
 */
#include "Registry.h"

#include "fast/FastFlow.h"

namespace vt::gallery {

namespace {

using Setup = std::function<void(test::ScreenRig&)>;

// Signed in, on `step`, with whatever `more` adds.
Setup at(FastFlow::Step step, std::function<void(FastFlow&, test::ScreenRig&)> more = {}) {
    // The lambda keeps its own copies of step and more, since it is stored and runs long after
    // at() returns.
    return [step = std::move(step), more = std::move(more)](test::ScreenRig& rig) {
        rig.signInAt(step, QStringLiteral("maria.lopez@example.com"));
        // With no `more`, the state is just the sign-in at `step`. Otherwise the tweak gets the
        // signed-in model's flow and is followed by one more pass.
        if (more) {
            more(*rig.model().flow(), rig);
            rig.pass();
        }
    };
}

// The fourth value counts digits in eighths, four per entry. Entry 1 with 2 digits typed gives (4
// + 2) / 8 = 0.75, and a countdown of 3 before anything is typed gives 0.
FastFlow::Typing passcodeRun(int countdown, int entry, int typed) {
    return {QStringLiteral("Typing your passcode"),
            1,
            countdown,
            (entry * 4 + typed) / 8.0,
            entry,
            typed};
}

// The fast's two moments lie 7200 s before and 93784 s (one day, 2 h 3 min 4 s) after `now`.
FastFlow::RunningFast fast(const QDateTime& now) {
    return {QStringLiteral("v1"),     QStringLiteral("Kitchen phone"),
            FastFlow::Device::Iphone, QStringLiteral("No games until Friday"),
            now.addSecs(-7200),       now.addSecs(93784)};
}

} // namespace

void addFastStates(Registry& registry) {
    // Every fast state uses default options and no page, so it is drawn in the main window.
    const auto add = [&registry](const char* name, Setup setup) {
        registry.push_back({QString::fromLatin1(name), {}, std::move(setup), {}});
    };
    const QDateTime now = test::ScreenRig::startMoment();
    // Copied into each lambda that uses it, like `now` in the near-midnight state; a reference
    // capture would dangle once addFastStates returns.
    const auto keeper =
        FastFlow::Keeper{QStringLiteral("spare-4417@recovery.example"), QStringLiteral("unused")};

    add("fast-get-ready-waiting", at(FastFlow::GetReady{}, [](FastFlow&, test::ScreenRig& rig) {
            rig.mac.running.clear();
            rig.pass(1);
        }));
    add("fast-get-ready-ticked", at(FastFlow::GetReady{}, [](FastFlow&, test::ScreenRig& rig) {
            rig.click("passcodeScreenTick");
        }));
    add("fast-get-ready-busy", at(FastFlow::GetReady{}, [](FastFlow& flow, test::ScreenRig&) {
            flow.setDeviceName(QStringLiteral("Maria’s very long named iPhone 14 Pro Max (work)"));
            flow.setBusy(true);
            flow.setStatus(QStringLiteral("Saving…"));
        }));
    add("fast-get-ready-warning", at(FastFlow::GetReady{}, [](FastFlow& flow, test::ScreenRig&) {
            flow.setStatus(QStringLiteral("Couldn't start. Nothing was changed on your phone. "
                                          "No recovery account is free right now. Try again "
                                          "later."));
        }));
    add("fast-passcode-popover", at(FastFlow::GetReady{}, [](FastFlow&, test::ScreenRig& rig) {
            rig.click("passcodeThumbnail");
        }));
    add("fast-device-sheet", at(FastFlow::GetReady{}, [](FastFlow&, test::ScreenRig& rig) {
            rig.click("deviceRow");
            rig.click("ipadTile");
        }));
    add("fast-unlock-sheet-near-midnight",
        at(FastFlow::GetReady{}, [now](FastFlow& flow, test::ScreenRig& rig) {
            // 23:50 in the gallery's New York zone; unlock at 00:15 the next day.
            rig.clock.setNow(now.addSecs(10 * 3600 + 50 * 60));
            // The clock is moved 10 h 50 min past the start and the unlock set 11 h 15 min past
            // it, so the unlock lies 25 minutes ahead of the clock.
            flow.setUnlockAt(now.addSecs(11 * 3600 + 15 * 60));
            rig.pass(1);
            rig.click("unlockRow");
        }));
    add("fast-set-passcode", at(FastFlow::SetPasscode{}));
    add("fast-typing-countdown-3",
        at(FastFlow::SetPasscode{},
           [](FastFlow& flow, test::ScreenRig&) { flow.setTyping(passcodeRun(3, 0, 0)); }));
    add("fast-typing-entry-1-two-digits",
        at(FastFlow::SetPasscode{},
           [](FastFlow& flow, test::ScreenRig&) { flow.setTyping(passcodeRun(0, 1, 2)); }));
    // By passcodeRun's field order this is countdown 0, 0.4 of the way through, and entry 0 with 5
    // typed. The second value is 2 here, where a passcode run uses 1.
    add("fast-typing-recovery-40", at(FastFlow::GetReady{}, [](FastFlow& flow, test::ScreenRig&) {
            flow.setTyping(
                FastFlow::Typing{QStringLiteral("Typing the password"), 2, 0, 0.4, 0, 5});
        }));
    add("fast-recovery-check", at(FastFlow::RecoveryCheck{}));
    add("fast-recovery-check-alert",
        at(FastFlow::RecoveryCheck{}, [](FastFlow& flow, test::ScreenRig& rig) {
            flow.setCode(QStringLiteral("4821"));
            flow.setPasscodeMayBeOnPhone(true);
            // This pass sits between the flow changes and the click on cancelButton, so the click
            // happens after the window has had a pass with those changes.
            rig.pass();
            rig.click("cancelButton");
        }));
    add("fast-keeper-email",
        at(FastFlow::KeeperSetup{FastFlow::KeeperStage::Email},
           [keeper](FastFlow& flow, test::ScreenRig&) { flow.setKeeper(keeper); }));
    add("fast-keeper-email-countdown",
        at(FastFlow::KeeperSetup{FastFlow::KeeperStage::Email},
           [keeper](FastFlow& flow, test::ScreenRig&) {
               flow.setKeeper(keeper);
               flow.setBusy(true);
               // The countdown slot holds 2 and every progress value is 0, so the picture shows
               // the countdown before anything is typed.
               flow.setTyping(FastFlow::Typing{QStringLiteral("Typing the email"), 2, 2, 0, 0, 0});
           }));
    add("fast-keeper-password",
        at(FastFlow::KeeperSetup{FastFlow::KeeperStage::Password},
           [keeper](FastFlow& flow, test::ScreenRig&) { flow.setKeeper(keeper); }));
    add("fast-keeper-password-typing",
        at(FastFlow::KeeperSetup{FastFlow::KeeperStage::Password},
           [keeper](FastFlow& flow, test::ScreenRig&) {
               flow.setKeeper(keeper);
               flow.setBusy(true);
               flow.setTyping(
                   FastFlow::Typing{QStringLiteral("Typing the password"), 2, 0, 0.4, 0, 5});
           }));
    add("fast-keeper-added", at(FastFlow::KeeperSetup{FastFlow::KeeperStage::Added}));
    add("fast-own-account", at(FastFlow::Recovery{}));
    add("fast-running", at(FastFlow::Fasting{fast(now)}));
    add("fast-running-end-moved",
        at(FastFlow::Fasting{fast(now)}, [](FastFlow& flow, test::ScreenRig&) {
            flow.setStatus(QStringLiteral("This fast ends later than the moment you picked: it "
                                          "runs at least 5 minutes, counted from when it was "
                                          "locked."));
        }));
    // std::nullopt leaves the code unset for the fetching and failed states, while the code state
    // passes "4821" instead.
    add("fast-over-fetching", at(FastFlow::FastOver{fast(now), std::nullopt}));
    add("fast-over-failed",
        at(FastFlow::FastOver{fast(now), std::nullopt}, [](FastFlow& flow, test::ScreenRig&) {
            flow.setStatus(
                QStringLiteral("Couldn't get your code. Check your connection and try again."));
        }));
    add("fast-over-code", at(FastFlow::FastOver{fast(now), QStringLiteral("4821")}));
    add("fast-canceled", at(FastFlow::Canceled{QStringLiteral("4821")}));
}

} // namespace vt::gallery
