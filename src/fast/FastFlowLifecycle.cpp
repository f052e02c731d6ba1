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

    setBusy(true);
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
        co_await clock_.sleep(1s);
    }
    const bool started = co_await onServer;

    if (stopRequested_) {
        setTyping(std::nullopt);
        setBusy(false);
        startOver();
        setStatus(QStringLiteral("Stopped. Nothing was typed on your phone."));
        co_return;
    }
    if (started) {
        co_await setPasscode(0);
        co_return;
    }
    setTyping(std::nullopt);
    setBusy(false);
}

Task<bool> FastFlow::startOnServer(QString email) {
    try {
        const QString token = co_await auth_.accessToken();
        const QByteArray reply =
            co_await vault::send(supabase_, vault::startFast(durationMs()), token);
        const StartReply started = StartReply::decode(reply);
        keeper_ =
            started.recovery
                ? std::optional<Keeper>(Keeper{started.recovery->email, started.recovery->password})
                : std::nullopt;
        startEmail_ = email;
        const QStringList candidates = EmailCodes::codes(email);
        code_ = candidates.at(
            qsizetype(QRandomGenerator::system()->bounded(quint32(candidates.size()))));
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
    if (!code_)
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
    setBusy(true);
    setStatus(QStringLiteral("Saving…"));
    try {
        const QString token = co_await auth_.accessToken();
        if (!vaultID_) {
            const QJsonObject body = createVaultBody(deviceName_, device_, durationMs(), *code_);
            const QByteArray created =
                co_await vault::send(supabase_, vault::createVault(body), token);
            vaultID_ = VaultRow::decodeOne(created).id;
        }
        const QByteArray locked = co_await vault::send(
            supabase_, vault::lock(*vaultID_, lockBody(device_, note_)), token);
        const QList<VaultRow> rows = VaultRow::decodeList(locked);
        const auto running = rows.isEmpty() ? std::nullopt : rows.first().runningFast();
        if (!running)
            throw Supabase::Failure(0, QStringLiteral("not_locked"),
                                    QStringLiteral("The fast wasn't locked."));
        code_.reset();
        vaultID_.reset();
        setNote(QString());
        setPasscodeMayBeOnPhone(false);
        setStatus(QString());
        setStep(Fasting{*running});
        setBusy(false);
        co_return;
    } catch (const Supabase::Failure& failure) {
        setStatus(withMessage(kCouldntSave, failure));
    } catch (...) {
        setStatus(kCouldntSave);
    }
    setBusy(false);
}

void FastFlow::cancel(bool toGetReady) {
    if (vaultID_)
        spawn(giveUpVault(auth_, supabase_, clock_, *vaultID_), "vault give-up");
    keeper_.reset();
    vaultID_.reset();
    setStatus(QString());
    if (passcodeMayBeOnPhone_ && code_ && !toGetReady)
        setStep(Canceled{*code_});
    else
        startOver();
    setPasscodeMayBeOnPhone(false);
}

Task<void> FastFlow::loadRunningFast() {
    if (!isBeforeAFast(step_))
        co_return;
    const std::optional<RunningFast> running = co_await latestRunningFast();
    // Something else may have moved the flow while the server answered.
    if (!isBeforeAFast(step_))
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
    if (!fasting)
        co_return;
    setStep(FastOver{fasting->fast, std::nullopt});
    co_await revealCode();
}

Task<void> FastFlow::revealCode() {
    for (int attempt = 1;; ++attempt) {
        if (!isOverWithoutCode(step_))
            co_return;
        co_await showCode();
        if (isOverWithCode(step_) || attempt == kRevealAttempts)
            co_return;
        co_await clock_.sleep(kRevealPause);
    }
}

Task<void> FastFlow::showCode() {
    const auto* over = std::get_if<FastOver>(&step_);
    if (!over)
        co_return;
    const RunningFast running = over->fast;
    setBusy(true);
    setStatus(QString());
    QList<Pin> pins;
    try {
        const QString token = co_await auth_.accessToken();
        const QByteArray reply = co_await vault::send(supabase_, vault::readPin(running.id), token);
        pins = Pin::decodeList(reply);
    } catch (...) {
        setStatus(QStringLiteral("Couldn't get your code. Check your connection and try again."));
        setBusy(false);
        co_return;
    }
    if (pins.isEmpty()) {
        setStatus(QStringLiteral(
            "Not yet: the server says this fast hasn't ended. Try again in a minute."));
    } else {
        setStep(FastOver{running, pins.first().pin});
    }
    setBusy(false);
}

Task<void> FastFlow::finishFast() {
    const auto* over = std::get_if<FastOver>(&step_);
    if (!over)
        co_return;
    const QString vaultID = over->fast.id;
    setBusy(true);
    try {
        const QString token = co_await auth_.accessToken();
        co_await vault::send(supabase_, vault::finish(vaultID), token);
    } catch (...) {
        setStatus(QStringLiteral("Couldn't finish the fast. Check your connection and try again."));
        setBusy(false);
        co_return;
    }
    startOver();
    setBusy(false);
}

} // namespace vt
