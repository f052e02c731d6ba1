/*
 * Models the mirrored phone's Screen Time screens as a small state machine driven by keys and
 * taps. Every screen change goes through show, which also clears the field and sets the message;
 * every edit to the field goes through setField. When the fourth digit lands on a passcode screen,
 * digitsComplete decides the next screen. The passcode and recovery account change only on a
 * completed entry, on a saved account, on a turn-off or on restore, and each of these emits
 * passcodeChanged. memory and restore carry those held values as compact JSON.
 */
#include "SimPhone.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace vt::sim {

namespace {

// The three screens that show the number pad instead of a text field.
bool isPasscodeScreen(SimPhone::Screen screen) {
    return screen == SimPhone::Screen::SetPasscode || screen == SimPhone::Screen::ReenterPasscode ||
           screen == SimPhone::Screen::TurnOffPasscode;
}

} // namespace

QString SimPhone::title() const {
    switch (screen_) {
    case Screen::Settings:
        return QStringLiteral("Settings");
    case Screen::ScreenTime:
        return QStringLiteral("Screen Time");
    case Screen::SetPasscode:
        return QStringLiteral("Set a Screen Time Passcode");
    case Screen::ReenterPasscode:
        return QStringLiteral("Re-enter Screen Time Passcode");
    case Screen::RecoveryEmail:
    case Screen::RecoveryPassword:
        return QStringLiteral("Screen Time Passcode Recovery");
    case Screen::PasscodeOptions:
        return QStringLiteral("Screen Time Passcode");
    case Screen::TurnOffPasscode:
        return QStringLiteral("Enter Screen Time Passcode");
    }
    // Reached only for a Screen value outside the enumerators, which gives an empty title.
    return {};
}

int SimPhone::enteredDigits() const {
    // Gives the count of digits only, never the digits themselves; it is 0 on any screen without a
    // number pad.
    return isPasscodeScreen(screen_) ? int(field_.size()) : 0;
}

QString SimPhone::emailField() const {
    if (screen_ == Screen::RecoveryEmail)
        return field_;
    // On the password screen the e-mail field shows the draft kept from the previous step, because
    // field_ now holds the password.
    return screen_ == Screen::RecoveryPassword ? emailDraft_ : QString();
}

int SimPhone::passwordLength() const {
    return screen_ == Screen::RecoveryPassword ? int(field_.size()) : 0;
}

void SimPhone::typeCharacter(const QString& character) {
    // Rejects the whole string if any character is a control character, so "a\t" types nothing at
    // all.
    if (character.isEmpty() || std::any_of(character.begin(), character.end(), [](QChar c) {
            return c.category() == QChar::Other_Control;
        }))
        return;
    if (isPasscodeScreen(screen_)) {
        // The number pad takes digits only.
        if (character.size() != 1 || !character.front().isDigit() ||
            character.front().unicode() > 0x7f)
            return;
        setField(field_ + character);
        // The fourth digit moves on at once; show then clears the field for the next screen.
        if (field_.size() == kPasscodeLength)
            digitsComplete();
        return;
    }
    // Text fields take multi-character strings whole; every other screen ignores typing.
    if (screen_ == Screen::RecoveryEmail || screen_ == Screen::RecoveryPassword)
        setField(field_ + character);
}

void SimPhone::pressReturn() {
    // Return does nothing on an empty field.
    if (screen_ == Screen::RecoveryEmail && !field_.isEmpty()) {
        emailDraft_ = field_;
        show(Screen::RecoveryPassword);
    } else if (screen_ == Screen::RecoveryPassword && !field_.isEmpty()) {
        // The exchange saves the draft e-mail as the recovery e-mail and clears the draft in the
        // same step.
        recoveryEmail_ = std::exchange(emailDraft_, {});
        recoveryPassword_ = field_;
        show(Screen::PasscodeOptions);
        emit passcodeChanged();
    }
}

void SimPhone::pressBackspace() {
    if (isPasscodeScreen(screen_) || screen_ == Screen::RecoveryEmail ||
        screen_ == Screen::RecoveryPassword)
        setField(field_.chopped(std::min<qsizetype>(1, field_.size())));
}

void SimPhone::digitsComplete() {
    // Copied first because show clears field_ before the branch is done with it.
    const QString entered = field_;
    switch (screen_) {
    case Screen::SetPasscode:
        firstEntry_ = entered;
        show(Screen::ReenterPasscode);
        break;
    case Screen::ReenterPasscode:
        // The exchange clears firstEntry_ whether or not the entries match, so a mismatch makes
        // the user start again from the first entry.
        if (entered != std::exchange(firstEntry_, {})) {
            show(Screen::SetPasscode, QStringLiteral("Passcodes did not match. Try again."));
            break;
        }
        passcode_ = entered;
        // The passcode is set before the recovery account exists, so hasPasscode is true while
        // hasRecoveryAccount is still false.
        emit passcodeChanged();
        show(Screen::RecoveryEmail);
        break;
    case Screen::TurnOffPasscode:
        if (entered != passcode_) {
            show(Screen::TurnOffPasscode, QStringLiteral("Incorrect passcode"));
            break;
        }
        // A correct passcode drops the recovery account too.
        passcode_.reset();
        recoveryEmail_.reset();
        recoveryPassword_.reset();
        emit passcodeChanged();
        show(Screen::ScreenTime);
        break;
    default:
        break;
    }
}

QByteArray SimPhone::memory() const {
    QJsonObject record;
    if (passcode_)
        record.insert(QStringLiteral("passcode"), *passcode_);
    // The recovery pair is written only when both parts are held; with nothing held the result is
    // "{}".
    if (recoveryEmail_ && recoveryPassword_) {
        record.insert(QStringLiteral("recoveryEmail"), *recoveryEmail_);
        record.insert(QStringLiteral("recoveryPassword"), *recoveryPassword_);
    }
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

void SimPhone::restore(const QByteArray& memory) {
    // Malformed bytes give an empty object, which then fails the passcode check below and change
    // nothing.
    const QJsonObject record = QJsonDocument::fromJson(memory).object();
    const QString passcode = record.value(QStringLiteral("passcode")).toString();
    // Only exactly four ASCII digits are accepted, e.g. "0123"; "123" or "12a4" leave the phone as
    // it was.
    const bool wellFormed = passcode.size() == kPasscodeLength &&
                            std::all_of(passcode.begin(), passcode.end(),
                                        [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!wellFormed)
        return;
    passcode_ = passcode;
    const QJsonValue email = record.value(QStringLiteral("recoveryEmail"));
    const QJsonValue password = record.value(QStringLiteral("recoveryPassword"));
    // The account is taken only when both values are strings.
    if (email.isString() && password.isString()) {
        recoveryEmail_ = email.toString();
        recoveryPassword_ = password.toString();
    }
    emit passcodeChanged();
}

void SimPhone::openScreenTime() {
    if (screen_ == Screen::Settings)
        show(Screen::ScreenTime);
}

void SimPhone::lockScreenTimeSettings() {
    if (screen_ == Screen::ScreenTime)
        show(passcode_ ? Screen::PasscodeOptions : Screen::SetPasscode);
}

void SimPhone::turnOffPasscode() {
    if (screen_ == Screen::PasscodeOptions)
        show(Screen::TurnOffPasscode);
}

void SimPhone::cancelRecovery() {
    if (screen_ == Screen::RecoveryEmail || screen_ == Screen::RecoveryPassword) {
        // Leaving recovery discards the draft, but the passcode saved a step earlier stays held.
        emailDraft_.clear();
        show(Screen::PasscodeOptions);
    }
}

void SimPhone::clearField() {
    setField({});
}

void SimPhone::editEmail() {
    if (screen_ != Screen::RecoveryPassword)
        return;
    QString email = std::exchange(emailDraft_, {});
    show(Screen::RecoveryEmail);
    // show cleared the field, so the draft is put back afterwards; the typed password is lost.
    setField(std::move(email));
}

void SimPhone::back() {
    switch (screen_) {
    case Screen::Settings:
        break;
    case Screen::ScreenTime:
        show(Screen::Settings);
        break;
    case Screen::RecoveryEmail:
    case Screen::RecoveryPassword:
        cancelRecovery();
        break;
    // Passcode screens and the options screen all go back to Screen Time, dropping any
    // half-entered first passcode.
    default:
        firstEntry_.clear();
        show(Screen::ScreenTime);
        break;
    }
}

void SimPhone::show(Screen screen, QString message) {
    screen_ = screen;
    message_ = std::move(message);
    field_.clear();
    // Both signals fire even when the screen is unchanged, so a repeat such as "Incorrect
    // passcode" still reaches listeners.
    emit screenChanged();
    emit fieldChanged();
}

void SimPhone::setField(QString text) {
    // Emits only on a real change, so clearing an empty field is silent.
    if (field_ == text)
        return;
    field_ = std::move(text);
    emit fieldChanged();
}

} // namespace vt::sim
