/*
 * Drives the two-step email sign-in. sendCode asks Auth for a code, and on success flips to the
 * code form and starts a resend cooldown. A full-length code typed through setCode verifies
 * itself. Requests run as spawned coroutines holding only a QPointer to the form, so a form
 * destroyed mid-request is left alone. The cooldown counts down one second at a time on the screen
 * clock, each step guarded by a round number.
 */
#include "screens/signin/SignInForm.h"

#include "core/Spawn.h"
#include "screens/signin/SignInText.h"

namespace vt {

void SignInForm::setAuth(Auth* auth) {
    if (auth_ == auth)
        return;
    auth_ = auth;
    emit authChanged();
}

void SignInForm::setClock(ScreenClock* clock) {
    if (clock_ == clock)
        return;
    clock_ = clock;
    emit clockChanged();
    setCooldown(cooldown_); // a cooldown set before the clock arrived starts now
}

void SignInForm::setEmail(const QString& email) {
    if (email_ == email)
        return;
    email_ = email;
    emit emailChanged();
}

void SignInForm::setCode(const QString& code) {
    if (code_ == code)
        return;
    code_ = code;
    emit codeChanged();
    // Only numeric characters are counted, so spaces or dashes pasted with the code do not block
    // the automatic verify; verify then rechecks busy and auth.
    if (signin::numericCharacters(code_).size() == signin::kCodeLength)
        verify();
}

bool SignInForm::emailLooksValid() const {
    return signin::emailLooksValid(email_);
}

QString SignInForm::resendLabel() const {
    return signin::resendLabel(cooldown_);
}

QString SignInForm::codePrompt() const {
    return signin::codePrompt(email_, emphasis_);
}

void SignInForm::setEmphasis(const QColor& color) {
    if (emphasis_ == color)
        return;
    emphasis_ = color;
    // emailChanged is emitted because codePrompt, which embeds this colour, is notified through
    // that signal.
    emit emailChanged();
}

void SignInForm::sendCode() {
    if (!auth_)
        return;
    setEmail(email_.trimmed());
    setBusy(true);
    setError({});
    spawn(runSend(this, auth_, email_), "send sign-in code");
}

Task<void> SignInForm::runSend(QPointer<SignInForm> self, Auth* auth, QString email) {
    QString failure;
    try {
        co_await auth->sendCode(email);
    } catch (const Supabase::Failure& f) {
        failure = f.message;
    } catch (...) {
        failure = QStringLiteral("Couldn't send the code.");
    }
    if (!self)
        co_return;
    if (failure.isEmpty()) {
        self->setCodeSent(true);
        self->setCooldown(signin::kResendCooldownSeconds);
    } else {
        self->setError(failure);
    }
    self->setBusy(false);
}

void SignInForm::verify() {
    const QString digits = signin::numericCharacters(code_);
    if (digits.size() != signin::kCodeLength || busy_ || !auth_)
        return;
    setBusy(true);
    setError({});
    spawn(runVerify(this, auth_, email_, signin::asciiDigits(digits)), "verify sign-in code");
}

Task<void> SignInForm::runVerify(QPointer<SignInForm> self, Auth* auth, QString email,
                                 QString digits) {
    QString failure;
    try {
        co_await auth->verify(email, digits);
    } catch (const Supabase::Failure& f) {
        failure = signin::verifyFailure(f.message);
    } catch (...) {
        failure = QStringLiteral("Couldn't sign in.");
    }
    if (!self)
        co_return;
    // An empty failure clears any earlier error, so on success this only ends the busy state.
    self->setError(failure);
    self->setBusy(false);
}

void SignInForm::useDifferentEmail() {
    setCodeSent(false);
    setCode({});
    setError({});
    emit focusField();
}

void SignInForm::setCodeSent(bool sent) {
    if (codeSent_ == sent)
        return;
    codeSent_ = sent;
    emit codeSentChanged();
}

void SignInForm::setBusy(bool busy) {
    if (busy_ == busy)
        return;
    busy_ = busy;
    emit busyChanged();
    // canResend depends on busy, so resendChanged has to fire along with busyChanged.
    emit resendChanged();
}

void SignInForm::setError(const QString& error) {
    if (error_ == error)
        return;
    error_ = error;
    emit errorChanged();
}

void SignInForm::setCooldown(int seconds) {
    const bool changed = cooldown_ != seconds;
    cooldown_ = seconds;
    // Every new value starts its own one-second wait; an older wait is void.
    ++cooldownRound_;
    // With no clock yet the countdown waits until setClock calls this again; reaching 0 spawns no
    // further tick.
    if (cooldown_ > 0 && clock_)
        spawn(tick(this, &clock_->clock(), cooldownRound_), "resend cooldown");
    if (changed) {
        emit cooldownChanged();
        emit resendChanged();
    }
}

Task<void> SignInForm::tick(QPointer<SignInForm> self, Clock* clock, quint64 round) {
    co_await clock->sleep(std::chrono::seconds(1));
    // For example, setCooldown(30) starts round n. If a resend sets 30 again before the second
    // passes, round n+1 makes this wait stale, and it returns without counting down.
    if (!self || self->cooldownRound_ != round)
        co_return;
    self->setCooldown(self->cooldown_ - 1);
}

} // namespace vt
