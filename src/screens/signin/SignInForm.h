#pragma once

#include "screens/ModelTypes.h"
#include "screens/ScreenClock.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace vt {

// The sign-in screen's state and actions: the two forms, the send and verify requests,
// their error sentences and the resend cooldown on the injected clock. Lives as long as
// its screen.
class SignInForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vt::Auth* auth READ auth WRITE setAuth NOTIFY authChanged REQUIRED)
    Q_PROPERTY(vt::ScreenClock* clock READ clock WRITE setClock NOTIFY clockChanged REQUIRED)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(bool codeSent READ codeSent NOTIFY codeSentChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(int cooldown READ cooldown NOTIFY cooldownChanged)
    Q_PROPERTY(bool emailLooksValid READ emailLooksValid NOTIFY emailChanged)
    Q_PROPERTY(QString resendLabel READ resendLabel NOTIFY cooldownChanged)
    Q_PROPERTY(bool canResend READ canResend NOTIFY resendChanged)
    Q_PROPERTY(QString codePrompt READ codePrompt NOTIFY emailChanged)
    Q_PROPERTY(QColor emphasis READ emphasis WRITE setEmphasis NOTIFY emailChanged)

public:
    using QObject::QObject;

    [[nodiscard]] Auth* auth() const { return auth_; }
    void setAuth(Auth* auth);
    [[nodiscard]] ScreenClock* clock() const { return clock_; }
    void setClock(ScreenClock* clock);

    [[nodiscard]] QString email() const { return email_; }
    void setEmail(const QString& email);
    [[nodiscard]] QString code() const { return code_; }
    // Starts the verification when the change leaves exactly eight numeric characters.
    void setCode(const QString& code);
    [[nodiscard]] bool codeSent() const { return codeSent_; }
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] QString error() const { return error_; }
    [[nodiscard]] int cooldown() const { return cooldown_; }
    [[nodiscard]] bool emailLooksValid() const;
    [[nodiscard]] QString resendLabel() const;
    [[nodiscard]] bool canResend() const { return !busy_ && cooldown_ == 0; }
    [[nodiscard]] QString codePrompt() const;
    // The colour of the address inside the code prompt.
    [[nodiscard]] QColor emphasis() const { return emphasis_; }
    void setEmphasis(const QColor& color);

    // Trims the address and asks for a code; no guard of its own.
    Q_INVOKABLE void sendCode();
    // Verifies the code's eight digits unless a request is in flight.
    Q_INVOKABLE void verify();
    // Back to the address form, keeping the address; the cooldown runs on.
    Q_INVOKABLE void useDifferentEmail();

signals:
    void authChanged();
    void clockChanged();
    void emailChanged();
    void codeChanged();
    void codeSentChanged();
    void busyChanged();
    void errorChanged();
    void cooldownChanged();
    void resendChanged();
    // The visible form's field should take the keyboard focus.
    void focusField();

private:
    static Task<void> runSend(QPointer<SignInForm> self, Auth* auth, QString email);
    static Task<void> runVerify(QPointer<SignInForm> self, Auth* auth, QString email,
                                QString digits);
    static Task<void> tick(QPointer<SignInForm> self, Clock* clock, quint64 round);

    void setCodeSent(bool sent);
    void setBusy(bool busy);
    void setError(const QString& error);
    void setCooldown(int seconds);

    QPointer<Auth> auth_;
    QPointer<ScreenClock> clock_;
    QString email_;
    QString code_;
    bool codeSent_ = false;
    bool busy_ = false;
    QString error_;
    int cooldown_ = 0;
    QColor emphasis_;
    quint64 cooldownRound_ = 0;
};

} // namespace vt
