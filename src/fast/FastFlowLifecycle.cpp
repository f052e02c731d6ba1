#include "FastFlow.h"

#include "EmailCodes.h"
#include "VaultBodies.h"
#include "VaultMessage.h"
#include "VaultProtocol.h"
#include "VaultRecords.h"
#include "account/Auth.h"
#include "core/Spawn.h"

#include <QRandomGenerator>

// The operations that carry a fast through its life on the server. Each one reports
// through busy, status and step and never throws to the screen that called it.
namespace vt {

using namespace std::chrono_literals;

namespace {
const QString kCouldntStart = QStringLiteral("Couldn't start. Nothing was changed on your phone.");
const QString kCouldntSave = QStringLiteral("Couldn't save the fast. Press Done to try again.");
const QString kEndMoved = QStringLiteral("This fast ends later than the moment you picked: it runs "
                                         "at least 5 minutes, counted from when it was locked.");
constexpr int kRevealAttempts = 6;
constexpr auto kRevealPause = 5s;

QString withMessage(const QString& sentence, const Supabase::Failure& failure) {
    return sentence + QLatin1Char(' ') + vault::message(failure);
}

bool isBeforeAFast(const FastFlow::Step& step) {
    return std::holds_alternative<FastFlow::Loading>(step) ||
           std::holds_alternative<FastFlow::GetReady>(step);
}

bool isOverWithoutCode(const FastFlow::Step& step) {
    const auto* over = std::get_if<FastFlow::FastOver>(&step);
    return over && !over->code;
}

bool isOverWithCode(const FastFlow::Step& step) {
    const auto* over = std::get_if<FastFlow::FastOver>(&step);
    return over && over->code;
}

// Best effort: the vault was never locked, so giving it up only tidies the server.
Task<void> giveUpVault(Auth& auth, const Supabase& supabase, Clock& clock, QString vaultID) {
    try {
        const QString token = co_await auth.accessToken();
        co_await vault::send(supabase, vault::giveUp(vaultID, clock.now()), token);
    } catch (...) {
    }
}
} // namespace

Task<void> FastFlow::start() {
    const auto* signedIn = std::get_if<Auth::SignedIn>(&auth_.state());
    if (!signedIn)
        co_return;
    const QString email = signedIn->email;
    if (busy_)
        co_return;
    // A leftover of an earlier run keeps its place until it is settled.
    if (const auto record = code_ ? std::nullopt : leftover()) {
        setStatus(leftoverSentence(*record));
        co_return;
    }
    // Without a working secure store a crash would lose the passcode.
    if (!secureStoreWorks_) {
        setStatus(QString::fromLatin1(kNoSecureStoreAtStart));
        co_return;
    }
    // A moment that has become too early is not quietly stretched: it moves back to the
    // default and the person starts again with the new end in view.
    if (unlockTooEarly()) {
        refreshDefaultUnlock();
        setStatus(QString::fromLatin1(kUnlockMovedAtStart));
        co_return;
    }

    const Hold hold(*this);
    setStatus(QString());
    stopRequested_ = false;
    const Typing counting{QStringLiteral("Typing your passcode"), 1, 3, 0, 0, 0};
    setTyping(counting);

    // The server call runs beside the countdown; a slow answer holds the overlay at 1.
    const Task<bool> onServer = startOnServer(email);
    for (int n = 3; n >= 1; --n) {
        if (stopRequested_)
            break;
        editTyping([n](Typing& t) { t.countdown = n; });
        try {
            co_await clock_.sleep(1s);
        } catch (...) {
            // A pause cut short counts as finished.
        }
    }
    const bool started = co_await onServer;

    if (stopRequested_) {
        setTyping(std::nullopt);
        startOver();
        setStatus(QStringLiteral("Stopped. Nothing was typed on your phone."));
        co_return;
    }
    if (started) {
        co_await passcodeRun(0);
        co_return;
    }
    setTyping(std::nullopt);
}

Task<bool> FastFlow::startOnServer(QString email) {
    try {
        const QString token = co_await auth_.accessToken();
        const QByteArray reply =
            co_await vault::send(supabase_, vault::startFast(durationMs()), token);
        const StartReply started = StartReply::decode(reply);
        setKeeper(started.recovery ? std::optional<Keeper>(Keeper{started.recovery->email,
                                                                  started.recovery->password})
                                   : std::nullopt);
        startEmail_ = email;
        const QStringList candidates = EmailCodes::codes(email);
        setCode(candidates.at(
            qsizetype(QRandomGenerator::system()->bounded(quint32(candidates.size())))));
        keepSetup();
        setStep(SetPasscode{});
        co_return true;
    } catch (const Supabase::Failure& failure) {
        setStatus(withMessage(kCouldntStart, failure));
    } catch (...) {
        setStatus(kCouldntStart);
    }
    co_return false;
}

Task<void> FastFlow::done() {
    if (busy_ || !code_)
        co_return;
    if (startEmail_) {
        const QString current = auth_.email();
        if (EmailCodes::normalised(current) != EmailCodes::normalised(*startEmail_)) {
            setStatus(QStringLiteral("This fast was started as ") + *startEmail_ +
                      QStringLiteral(". Sign out and sign in as ") + *startEmail_ +
                      QStringLiteral(" to save it."));
            co_return;
        }
    }
    const Hold hold(*this);
    setStatus(QStringLiteral("Saving…"));
    try {
        const QString token = co_await auth_.accessToken();
        if (!vaultID_) {
            const QJsonObject body = createVaultBody(deviceName_, device_, durationMs(), *code_);
            const QByteArray created =
                co_await vault::send(supabase_, vault::createVault(body), token);
            vaultID_ = VaultRow::decodeOne(created).id;
            keepSetup();
        }
        const QByteArray locked = co_await vault::send(
            supabase_, vault::lock(*vaultID_, lockBody(device_, note_)), token);
        const QList<VaultRow> rows = VaultRow::decodeList(locked);
        const auto running = rows.isEmpty() ? std::nullopt : rows.first().runningFast();
        if (!running)
            throw Supabase::Failure(0, QStringLiteral("not_locked"),
                                    QStringLiteral("The fast wasn't locked."));
        forgetSetup();
        setCode(std::nullopt);
        vaultID_.reset();
        setNote(QString());
        setPasscodeMayBeOnPhone(false);
        // A fast counts from its lock: an end well past the moment picked is said, not hidden.
        setStatus(endMovedPastPick(running->endsAt) ? kEndMoved : QString());
        setStep(Fasting{*running});
        co_return;
    } catch (const Supabase::Failure& failure) {
        setStatus(withMessage(kCouldntSave, failure));
    } catch (...) {
        setStatus(kCouldntSave);
    }
}

bool FastFlow::cancel(bool toGetReady) {
    // Only a setup step can be cancelled, and never under a running operation: a second
    // Cancel on the cancelled screen keeps the passcode shown there.
    if (busy_ || !isSetupStep())
        return false;
    if (vaultID_)
        spawn(giveUpVault(auth_, supabase_, clock_, *vaultID_), "vault give-up");
    setKeeper(std::nullopt);
    vaultID_.reset();
    setStatus(QString());
    if (passcodeMayBeOnPhone_ && code_ && !toGetReady) {
        // Kept until the person leaves the cancelled screen; the vault is being given up.
        keepSetup();
        setStep(Canceled{*code_});
    } else {
        startOver();
    }
    setPasscodeMayBeOnPhone(false);
    return true;
}

Task<void> FastFlow::loadRunningFast() {
    if (!isBeforeAFast(step_))
        co_return;
    if (co_await resolveLeftover())
        co_return;
    const quint64 generation = generation_;
    const QString account = auth_.email();
    const std::optional<RunningFast> running = co_await latestRunningFast();
    // Something else may have moved the flow while the server answered: another step,
    // an operation started, or a sign-out (the answer may be another person's).
    if (!isBeforeAFast(step_) || busy_ || generation != generation_ || auth_.email() != account)
        co_return;
    if (!running) {
        if (std::holds_alternative<Loading>(step_))
            setStep(GetReady{});
        co_return;
    }
    if (running->endsAt > clock_.now()) {
        setStep(Fasting{*running});
        co_return;
    }
    setStep(FastOver{*running, std::nullopt});
    co_await revealCode();
}

Task<std::optional<FastFlow::RunningFast>> FastFlow::latestRunningFast() {
    try {
        const QString token = co_await auth_.accessToken();
        const QByteArray reply = co_await vault::send(supabase_, vault::latestLocked(), token);
        const QList<VaultRow> rows = VaultRow::decodeList(reply);
        if (!rows.isEmpty() && rows.first().lockStatus == QStringLiteral("retrieval_pending"))
            co_return rows.first().runningFast();
    } catch (...) {
        // No network, no session or a reply of the wrong shape: nothing known to run.
    }
    co_return std::nullopt;
}

Task<void> FastFlow::fastEnded() {
    const auto* fasting = std::get_if<Fasting>(&step_);
    if (busy_ || !fasting)
        co_return;
    setStep(FastOver{fasting->fast, std::nullopt});
    co_await revealCode();
}

Task<void> FastFlow::revealCode() {
    for (int attempt = 1;; ++attempt) {
        if (!isOverWithoutCode(step_))
            co_return;
        // Guarded: while the person's own "Try again" runs, this attempt is skipped.
        co_await showCode();
        if (isOverWithCode(step_) || attempt == kRevealAttempts)
            co_return;
        try {
            co_await clock_.sleep(kRevealPause);
        } catch (...) {
            // A pause cut short counts as finished.
        }
    }
}

Task<void> FastFlow::showCode() {
    const auto* over = std::get_if<FastOver>(&step_);
    if (busy_ || !over)
        co_return;
    const RunningFast running = over->fast;
    const Hold hold(*this);
    setStatus(QString());
    QList<Pin> pins;
    try {
        const QString token = co_await auth_.accessToken();
        const QByteArray reply = co_await vault::send(supabase_, vault::readPin(running.id), token);
        pins = Pin::decodeList(reply);
    } catch (...) {
        setStatus(QStringLiteral("Couldn't get your code. Check your connection and try again."));
        co_return;
    }
    if (pins.isEmpty()) {
        setStatus(QStringLiteral(
            "Not yet: the server says this fast hasn't ended. Try again in a minute."));
    } else {
        setStep(FastOver{running, pins.first().pin});
    }
}

Task<void> FastFlow::finishFast() {
    const auto* over = std::get_if<FastOver>(&step_);
    if (busy_ || !over)
        co_return;
    const QString vaultID = over->fast.id;
    const Hold hold(*this);
    try {
        const QString token = co_await auth_.accessToken();
        co_await vault::send(supabase_, vault::finish(vaultID), token);
    } catch (...) {
        setStatus(QStringLiteral("Couldn't finish the fast. Check your connection and try again."));
        co_return;
    }
    startOver();
}

} // namespace vt
