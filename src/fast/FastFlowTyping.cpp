/*
 * Types the passcode and recovery-account entries into the phone. Each operation checks busy_ and
 * its data, takes a Hold and awaits a run, which calls type(). type() sets busy, counts down in
 * one-second sleeps that a stop request can end, brings mirroring forward, and types each entry
 * while publishing Typing progress. A false result means the run ended early and has already set
 * its status.
 */
#include "FastFlow.h"

#include "core/Spawn.h"

// The typing runs: a countdown the person can still stop, then the entries typed into
// the phone through the keystroke driver, with progress for the overlay.
namespace vt {

using namespace std::chrono_literals;

namespace {
const QString kPasscodeLabel = QStringLiteral("Typing your passcode");
const QString kEmailLabel = QStringLiteral("Typing the recovery email");
const QString kPasswordLabel = QStringLiteral("Typing the password");
const QString kEmailHint =
    QStringLiteral("On your iPhone, clear the email field, then click the button again.");
const QString kPasswordHint =
    QStringLiteral("On your iPhone, clear the password field, then click Type the password.");
constexpr auto kEntryAdvanceDelay = 350ms;
constexpr auto kBetweenEmailAndPassword = 1500ms;

// Only SystemEvents appends the failure's own text; a kind not listed in the switch falls through
// to a plain Stopped.
QString failureSentence(const Typer::Failure& failure) {
    switch (failure.kind()) {
    case Typer::Failure::Kind::MirroringNotOpen:
        return QStringLiteral("iPhone Mirroring isn't open.");
    case Typer::Failure::Kind::FocusLost:
        return QStringLiteral("Stopped: iPhone Mirroring wasn't the front window.");
    case Typer::Failure::Kind::SystemEvents:
        return QStringLiteral("System Events couldn't type: ") + failure.text();
    }
    return QStringLiteral("Stopped.");
}

// Drops whichever side is empty, so the result never starts or ends with a stray space.
QString withHint(const QString& message, const QString& hint) {
    if (message.isEmpty())
        return hint;
    if (hint.isEmpty())
        return message;
    return message + QLatin1Char(' ') + hint;
}
} // namespace

void FastFlow::editTyping(const std::function<void(Typing&)>& edit) {
    // Does nothing when no run is shown, so a late progress callback or a delayed entry advance
    // after endRun cannot bring the overlay back.
    if (!typing_)
        return;
    // Edits a copy and publishes it whole through setTyping instead of changing typing_ in place.
    Typing changed = *typing_;
    edit(changed);
    setTyping(changed);
}

// `busy` stays with the operation that started the run: it drops only once that
// operation has published where the flow goes next.
void FastFlow::endRun(QString status) {
    setStatus(std::move(status));
    setTyping(std::nullopt);
}

Task<bool> FastFlow::type(QStringList entries, QString label, int stage, int countdown,
                          bool thenReturn, QString retryHint) {
    // busy is raised here and is not lowered on any path in this function; see endRun.
    setBusy(true);
    setStatus(QString());
    stopRequested_ = false;
    setTyping(Typing{label, stage, countdown, 0, 0, 0});

    QList<qsizetype> lengths;
    // The total has one extra step for the Return press, so progress reaches 1 only after it. For
    // example, a 4-digit code typed twice gives 8, and a 20-character email followed by Return
    // gives 21.
    qsizetype total = thenReturn ? 1 : 0;
    for (const QString& entry : entries) {
        lengths.append(Typer::characters(entry).size());
        total += lengths.back();
    }
    double typed = 0;

    try {
        // Counts n, n-1, down to 1, sleeping a second at each and checking for a stop after every
        // sleep. A countdown of 0 or less goes straight to typing.
        for (int n = countdown; n >= 1; --n) {
            editTyping([n](Typing& t) { t.countdown = n; });
            co_await clock_.sleep(1s);
            if (stopRequested_) {
                endRun(QStringLiteral("Stopped. Nothing was typed."));
                co_return false;
            }
        }
        editTyping([](Typing& t) { t.countdown = 0; });
        co_await typer_.bringMirroringForward();
        // Marked before the first keystroke, so even a run that fails partway counts as possibly
        // having reached the phone.
        setPasscodeMayBeOnPhone(true);

        for (int i = 0; i < entries.size(); ++i) {
            editTyping([i](Typing& t) {
                t.entry = i;
                t.typedInEntry = 0;
            });
            const bool hasNext = i + 1 < entries.size();
            const qsizetype length = lengths[i];
            // Runs once per typed character: it raises the overall fraction and the entry count.
            // When an entry is complete and another follows, it schedules the switch to the next
            // entry after kEntryAdvanceDelay instead of switching at once.
            co_await typer_.type(entries[i], [this, &typed, total, i, hasNext, length] {
                typed += 1;
                editTyping([&](Typing& t) {
                    t.progress = typed / double(total);
                    t.typedInEntry += 1;
                });
                // Checks typing_ again because editTyping is a no-op once no run is shown.
                if (typing_ && typing_->typedInEntry == length && hasNext)
                    spawn(advanceEntryLater(i + 1), "entry advance");
            });
        }
        if (thenReturn) {
            co_await typer_.pressReturn();
            editTyping([](Typing& t) { t.progress = 1; });
        }
    } catch (const Typer::Failure& failure) {
        endRun(withHint(failureSentence(failure), retryHint));
        co_return false;
    } catch (...) {
        endRun(withHint(QStringLiteral("Stopped."), retryHint));
        co_return false;
    }
    // On success the overlay goes, and the status stays as the empty string set at the start.
    setTyping(std::nullopt);
    co_return true;
}

// If the run ended during the delay, editTyping ignores this switch.
Task<void> FastFlow::advanceEntryLater(int nextEntry) {
    co_await clock_.sleep(kEntryAdvanceDelay);
    editTyping([nextEntry](Typing& t) {
        t.entry = nextEntry;
        t.typedInEntry = 0;
    });
}

Task<void> FastFlow::setPasscode(int countdown) {
    // Refuses when busy or when no code is held, which guards calls that do not come through
    // beginSetPasscode.
    if (busy_ || !code_)
        co_return;
    const Hold hold(*this);
    co_await passcodeRun(countdown);
}

Task<void> FastFlow::typeKeeper() {
    if (busy_ || !keeper_)
        co_return;
    const Hold hold(*this);
    co_await keeperRun();
}

Task<void> FastFlow::typeKeeperPassword(int countdown) {
    if (busy_ || !keeper_)
        co_return;
    const Hold hold(*this);
    co_await keeperPasswordRun(countdown);
}

Task<void> FastFlow::passcodeRun(int countdown) {
    if (!code_)
        co_return;
    const QString code = *code_;
    // The same code goes in as two entries, each shown as its own entry on the overlay.
    const QStringList entries{code, code};
    const bool typed = co_await type(entries, kPasscodeLabel, 1, countdown, false, QString());
    // Only a completed run moves on to RecoveryCheck; a stopped or failed one stays on this step
    // with its status.
    if (typed)
        setStep(RecoveryCheck{});
}

Task<void> FastFlow::keeperRun() {
    if (!keeper_)
        co_return;
    // The email is typed only when the step is exactly KeeperSetup at the Email stage; at any
    // other stage this goes straight to the password.
    if (step_ == Step(KeeperSetup{KeeperStage::Email})) {
        const QStringList entries{keeper_->email};
        // A two-second countdown, and Return is pressed after the email.
        const bool typed = co_await type(entries, kEmailLabel, 2, 2, true, kEmailHint);
        if (!typed)
            co_return;
        setStep(KeeperSetup{KeeperStage::Password});
        // The overlay stays while the phone moves on to its password field.
        const Typing between{kPasswordLabel, 2, 0, 0, 0, 0};
        setTyping(between);
        // A failed pause is ignored; the password run follows either way.
        try {
            co_await clock_.sleep(kBetweenEmailAndPassword);
        } catch (...) {
        }
        setTyping(std::nullopt);
        setCountdownBeforePassword(0);
    }
    co_await keeperPasswordRun(countdownBeforePassword_);
    setCountdownBeforePassword(kCountdownBeforePassword);
}

Task<void> FastFlow::keeperPasswordRun(int countdown) {
    if (!keeper_)
        co_return;
    const QStringList entries{keeper_->password};
    const bool typed = co_await type(entries, kPasswordLabel, 2, countdown, true, kPasswordHint);
    // On success the keeper details are cleared and the step becomes Added. On failure both stay,
    // so the person can retry.
    if (typed) {
        setKeeper(std::nullopt);
        setStep(KeeperSetup{KeeperStage::Added});
    }
}

} // namespace vt
