/*
 * Holds the state of the fast-setup screens as a QObject. Each setter stores a value and emits its
 * signal only when the value really changes. stepsInTitleBar depends on both step and typing, so
 * those two setters signal it through watchingTitleBar. generation_ is a counter that each Hold,
 * each sign-out and each reset moves forward. The unlock moment starts from a default based on the
 * clock and build kind. A user's pick replaces the default until refreshDefaultUnlock finds it too
 * early.
 */
#include "FastFlow.h"

#include "UnlockMoment.h"
#include "account/Auth.h"

namespace vt {

FastFlow::FastFlow(Auth& auth, const Supabase& supabase, Clock& clock, Typer typer, bool isDevBuild,
                   QObject* parent)
    : QObject(parent), auth_(auth), supabase_(supabase), clock_(clock), typer_(typer),
      isDevBuild_(isDevBuild), unlockAt_(defaultUnlockMoment(clock.now(), isDevBuild)) {
    // Every change of the auth state is checked, so signing out advances generation_.
    connect(&auth_, &Auth::stateChanged, this, &FastFlow::forgetOnSignOut);
}

// A Hold advances the generation before marking the flow busy. The destructor clears busy but
// leaves the generation as it is.
FastFlow::Hold::Hold(FastFlow& flow) : flow_(flow) {
    ++flow_.generation_;
    flow_.setBusy(true);
}

FastFlow::Hold::~Hold() {
    flow_.setBusy(false);
}

// Any state other than SignedIn counts as signed out.
void FastFlow::forgetOnSignOut() {
    if (!std::holds_alternative<Auth::SignedIn>(auth_.state()))
        ++generation_;
}

QString FastFlow::rawValue(Device device) {
    return device == Device::Ipad ? QStringLiteral("ipad") : QStringLiteral("iphone");
}

// The derived value is compared before and after the change, so stepsInTitleBarChanged fires only
// when it actually flips.
template <typename Change> void FastFlow::watchingTitleBar(Change change) {
    const bool before = stepsInTitleBar();
    change();
    if (stepsInTitleBar() != before)
        emit stepsInTitleBarChanged();
}

void FastFlow::setStep(Step step) {
    if (step == step_)
        return;
    watchingTitleBar([&] { step_ = std::move(step); });
    emit stepChanged();
}

void FastFlow::setBusy(bool busy) {
    if (busy == busy_)
        return;
    busy_ = busy;
    emit busyChanged();
}

void FastFlow::setTyping(std::optional<Typing> typing) {
    if (typing == typing_)
        return;
    watchingTitleBar([&] { typing_ = std::move(typing); });
    emit typingChanged();
}

void FastFlow::setStatus(QString status) {
    if (status == status_)
        return;
    status_ = std::move(status);
    emit statusChanged();
}

void FastFlow::setDevice(Device device) {
    if (device == device_)
        return;
    device_ = device;
    emit deviceChanged();
}

void FastFlow::setDeviceName(QString deviceName) {
    if (deviceName == deviceName_)
        return;
    deviceName_ = std::move(deviceName);
    emit deviceNameChanged();
}

void FastFlow::setNote(QString note) {
    if (note == note_)
        return;
    note_ = std::move(note);
    emit noteChanged();
}

// Only this setter records a user's pick. Defaults go through assignUnlockAt, so they are not
// marked as picked.
void FastFlow::setUnlockAt(QDateTime unlockAt) {
    unlockPicked_ = true;
    assignUnlockAt(std::move(unlockAt));
}

void FastFlow::assignUnlockAt(QDateTime unlockAt) {
    // The value is stored in UTC. The same instant given in another time zone emits nothing.
    unlockAt = unlockAt.toUTC();
    if (unlockAt == unlockAt_)
        return;
    unlockAt_ = std::move(unlockAt);
    emit unlockAtChanged();
}

void FastFlow::setCode(std::optional<QString> code) {
    if (code == code_)
        return;
    code_ = std::move(code);
    emit workingStateChanged();
}

void FastFlow::setKeeper(std::optional<Keeper> keeper) {
    if (keeper == keeper_)
        return;
    keeper_ = std::move(keeper);
    emit workingStateChanged();
}

void FastFlow::setCountdownBeforePassword(int seconds) {
    if (seconds == countdownBeforePassword_)
        return;
    countdownBeforePassword_ = seconds;
    emit workingStateChanged();
}

void FastFlow::setPasscodeMayBeOnPhone(bool mayBeOnPhone) {
    if (mayBeOnPhone == passcodeMayBeOnPhone_)
        return;
    passcodeMayBeOnPhone_ = mayBeOnPhone;
    emit passcodeMayBeOnPhoneChanged();
}

QString FastFlow::defaultNameFor(Device device) {
    return device == Device::Ipad ? QStringLiteral("iPad") : QStringLiteral("iPhone");
}

QString FastFlow::defaultName() const {
    return defaultNameFor(device_);
}

bool FastFlow::stepsInTitleBar() const {
    // KeeperSetup shows its steps even while typing. For the other steps, typing hides them.
    if (std::holds_alternative<KeeperSetup>(step_))
        return true;
    if (typing_)
        return false;
    return std::holds_alternative<GetReady>(step_) ||
           std::holds_alternative<RecoveryCheck>(step_) || std::holds_alternative<Recovery>(step_);
}

qint64 FastFlow::durationMs() const {
    return fastDurationMs(clock_.now(), unlockAt_);
}

void FastFlow::setSecureStoreWorks(bool works) {
    if (works == secureStoreWorks_)
        return;
    secureStoreWorks_ = works;
    emit secureStoreWorksChanged();
}

bool FastFlow::endMovedPastPick(const QDateTime& endsAt) const {
    // For example, with a pick at 12:00, an end at 12:01:00 is not past the pick, but an end at
    // 12:01:01 is.
    return endsAt > unlockAt_.addSecs(60);
}

bool FastFlow::unlockTooEarly() const {
    // Within a minute the shown end and the real one read the same; a development
    // build's default, exactly the shortest fast away, must not go stale at once.
    constexpr qint64 kSlackMs = 60'000;
    // Because of the slack, a pick exactly kShortestFastMs away still passes after up to 59
    // seconds have gone by.
    return clock_.now().msecsTo(unlockAt_) < kShortestFastMs - kSlackMs;
}

void FastFlow::refreshDefaultUnlock() {
    // A user's pick is kept unless it has become too early. Otherwise the pick is dropped and a
    // fresh default is computed from now.
    if (unlockPicked_ && !unlockTooEarly())
        return;
    unlockPicked_ = false;
    assignUnlockAt(defaultUnlockMoment(clock_.now(), isDevBuild_));
}

// Unlike reset, this works even while busy, leaves the generation unchanged and returns to
// GetReady.
void FastFlow::startOver() {
    // forgetSetup runs only while a code is held.
    if (code_)
        forgetSetup();
    startEmail_.reset();
    setCode(std::nullopt);
    setKeeper(std::nullopt);
    vaultID_.reset();
    setStatus(QString());
    setStep(GetReady{});
}

bool FastFlow::reset() {
    // While a Hold is alive, nothing is changed and the call reports failure by returning false.
    if (busy_)
        return false;
    // Advancing the generation here marks any work still pending as belonging to an older
    // generation.
    ++generation_;
    if (code_)
        forgetSetup();
    startEmail_.reset();
    setCode(std::nullopt);
    setKeeper(std::nullopt);
    vaultID_.reset();
    setStatus(QString());
    // Straight to loading: no passing get-ready that a screen could act on.
    setStep(Loading{});
    setPasscodeMayBeOnPhone(false);
    return true;
}

} // namespace vt
