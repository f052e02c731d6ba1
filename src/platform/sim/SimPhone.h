#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace vt::sim {

// The phone behind the mirroring window, reduced to its Screen Time screens. Keys walk
// it as on the real phone: four digits fill a passcode screen and move on by
// themselves, Return moves from the recovery e-mail to the password and then saves the
// account; Backspace takes back the last character; taps navigate, and a tap on the
// e-mail field while the password is typed goes back to editing the e-mail. It remembers the
// passcode it was given and the recovery account typed into it, for tests to compare. Main thread
// only; never logs.
class SimPhone : public QObject {
    Q_OBJECT
    Q_PROPERTY(Screen screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(QString title READ title NOTIFY screenChanged)
    Q_PROPERTY(int enteredDigits READ enteredDigits NOTIFY fieldChanged)
    Q_PROPERTY(QString emailField READ emailField NOTIFY fieldChanged)
    Q_PROPERTY(int passwordLength READ passwordLength NOTIFY fieldChanged)
    Q_PROPERTY(QString message READ message NOTIFY screenChanged)
    Q_PROPERTY(bool hasPasscode READ hasPasscode NOTIFY passcodeChanged)
    Q_PROPERTY(bool hasRecoveryAccount READ hasRecoveryAccount NOTIFY passcodeChanged)
    Q_PROPERTY(QString heldPasscode READ heldPasscode NOTIFY passcodeChanged)
    Q_PROPERTY(QString heldRecoveryEmail READ heldRecoveryEmail NOTIFY passcodeChanged)
    Q_PROPERTY(
        int heldRecoveryPasswordLength READ heldRecoveryPasswordLength NOTIFY passcodeChanged)

public:
    enum class Screen {
        Settings,
        ScreenTime,
        SetPasscode,
        ReenterPasscode,
        RecoveryEmail,
        RecoveryPassword,
        PasscodeOptions, // Change / Turn Off Screen Time Passcode
        TurnOffPasscode,
    };
    Q_ENUM(Screen)

    static constexpr int kPasscodeLength = 4;

    using QObject::QObject;

    [[nodiscard]] Screen screen() const { return screen_; }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString message() const { return message_; }
    // What has been typed into the field on screen (digits, e-mail or password).
    [[nodiscard]] const QString& field() const { return field_; }
    [[nodiscard]] int enteredDigits() const;
    [[nodiscard]] QString emailField() const;
    [[nodiscard]] int passwordLength() const;
    [[nodiscard]] bool hasPasscode() const { return passcode_.has_value(); }
    [[nodiscard]] bool hasRecoveryAccount() const { return recoveryEmail_.has_value(); }
    [[nodiscard]] const std::optional<QString>& passcode() const { return passcode_; }
    [[nodiscard]] const std::optional<QString>& recoveryEmail() const { return recoveryEmail_; }
    [[nodiscard]] QString heldPasscode() const { return passcode_.value_or(QString()); }
    [[nodiscard]] QString heldRecoveryEmail() const { return recoveryEmail_.value_or(QString()); }
    [[nodiscard]] int heldRecoveryPasswordLength() const {
        return int(recoveryPassword_.value_or(QString()).size());
    }
    [[nodiscard]] const std::optional<QString>& recoveryPassword() const {
        return recoveryPassword_;
    }

    // What the phone keeps when the Mac's apps come and go: the passcode and the recovery
    // account, as JSON bytes for a secure store; restore accepts only well-formed records
    // and leaves the phone on its Settings screen.
    [[nodiscard]] QByteArray memory() const;
    void restore(const QByteArray& memory);

    // Keys from the Mac (System Events, or the keyboard while the window is in front)
    // and taps on the number pad.
    // Control characters (Tab, Backspace, Escape...) type nothing.
    Q_INVOKABLE void typeCharacter(const QString& character);
    Q_INVOKABLE void pressReturn();
    Q_INVOKABLE void pressBackspace();

    // Taps.
    Q_INVOKABLE void openScreenTime();
    Q_INVOKABLE void lockScreenTimeSettings();
    Q_INVOKABLE void turnOffPasscode();
    Q_INVOKABLE void cancelRecovery();
    Q_INVOKABLE void clearField();
    // The e-mail field of the recovery screen, tapped while the password is typed: the
    // e-mail is edited again and the password starts over.
    Q_INVOKABLE void editEmail();
    Q_INVOKABLE void back();

signals:
    void screenChanged();
    void fieldChanged();
    void passcodeChanged();

private:
    void digitsComplete();
    void show(Screen screen, QString message = {});
    void setField(QString text);

    Screen screen_ = Screen::Settings;
    QString message_;
    QString field_;
    QString emailDraft_; // kept while the password is typed
    QString firstEntry_; // the passcode typed once, waiting to be re-entered
    std::optional<QString> passcode_;
    std::optional<QString> recoveryEmail_;
    std::optional<QString> recoveryPassword_;
};

} // namespace vt::sim
