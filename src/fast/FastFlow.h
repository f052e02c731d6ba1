#pragma once

#include "SetupRecord.h"
#include "automation/Typer.h"
#include "core/Clock.h"
#include "core/Task.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <variant>

namespace vt {

class Auth;
class Supabase;

// One fast from preparation to its end: where the person is (`step`), the choices made
// for the fast, the typing progress, the status sentence, and the hidden working state
// of a setup under way. Lives on the main thread for the whole run.
class FastFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app model creates the one fast flow.")

    // The step as views see it: its kind plus the payload of the current case.
    Q_PROPERTY(StepKind stepKind READ stepKind NOTIFY stepChanged)
    Q_PROPERTY(KeeperStage keeperStage READ keeperStage NOTIFY stepChanged)
    Q_PROPERTY(QString stepCode READ stepCode NOTIFY stepChanged)
    Q_PROPERTY(bool hasRunningFast READ hasRunningFast NOTIFY stepChanged)
    Q_PROPERTY(QString runningFastName READ runningFastName NOTIFY stepChanged)
    Q_PROPERTY(Device runningFastDevice READ runningFastDevice NOTIFY stepChanged)
    Q_PROPERTY(QString runningFastNote READ runningFastNote NOTIFY stepChanged)
    Q_PROPERTY(QDateTime runningFastStartedAt READ runningFastStartedAt NOTIFY stepChanged)
    Q_PROPERTY(QDateTime runningFastEndsAt READ runningFastEndsAt NOTIFY stepChanged)

    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool typingShown READ typingShown NOTIFY typingChanged)
    Q_PROPERTY(QString typingLabel READ typingLabel NOTIFY typingChanged)
    Q_PROPERTY(int typingStage READ typingStage NOTIFY typingChanged)
    Q_PROPERTY(int typingCountdown READ typingCountdown NOTIFY typingChanged)
    Q_PROPERTY(double typingProgress READ typingProgress NOTIFY typingChanged)
    Q_PROPERTY(int typingEntry READ typingEntry NOTIFY typingChanged)
    Q_PROPERTY(int typingTypedInEntry READ typingTypedInEntry NOTIFY typingChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(Device device READ device WRITE setDevice NOTIFY deviceChanged)
    Q_PROPERTY(QString deviceName READ deviceName WRITE setDeviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(QDateTime unlockAt READ unlockAt WRITE setUnlockAt NOTIFY unlockAtChanged)
    Q_PROPERTY(
        bool passcodeMayBeOnPhone READ passcodeMayBeOnPhone NOTIFY passcodeMayBeOnPhoneChanged)
    Q_PROPERTY(bool stopRequested READ stopRequested WRITE setStopRequested)

    // Working state the screens read.
    Q_PROPERTY(bool hasKeeper READ hasKeeper NOTIFY workingStateChanged)
    Q_PROPERTY(QString keeperEmail READ keeperEmail NOTIFY workingStateChanged)
    Q_PROPERTY(bool hasCode READ hasCode NOTIFY workingStateChanged)
    Q_PROPERTY(int countdownBeforePassword READ countdownBeforePassword NOTIFY workingStateChanged)

    // Learnt once at launch.
    Q_PROPERTY(bool secureStoreWorks READ secureStoreWorks NOTIFY secureStoreWorksChanged)
    Q_PROPERTY(QString secureStoreNotice READ secureStoreNotice NOTIFY secureStoreWorksChanged)

    Q_PROPERTY(QString defaultName READ defaultName NOTIFY deviceChanged)
    Q_PROPERTY(bool stepsInTitleBar READ stepsInTitleBar NOTIFY stepsInTitleBarChanged)

public:
    enum class Device { Iphone, Ipad };
    Q_ENUM(Device)

    enum class KeeperStage { Email, Password, Added };
    Q_ENUM(KeeperStage)

    // In the order of the Step alternatives below.
    enum class StepKind {
        Loading,
        GetReady,
        SetPasscode,
        RecoveryCheck,
        Recovery,
        KeeperSetup,
        Fasting,
        FastOver,
        Canceled
    };
    Q_ENUM(StepKind)

    struct RunningFast {
        QString id;
        QString name;
        Device device = Device::Iphone;
        std::optional<QString> note;
        QDateTime startedAt;
        QDateTime endsAt;
        bool operator==(const RunningFast&) const = default;
    };

    struct Typing {
        QString label;
        int stage = 1;
        int countdown = 0;
        double progress = 0;
        int entry = 0;
        int typedInEntry = 0;
        bool operator==(const Typing&) const = default;
    };

    // A recovery account handed out by the server.
    struct Keeper {
        QString email;
        QString password;
        bool operator==(const Keeper&) const = default;
    };

    struct Loading {
        bool operator==(const Loading&) const = default;
    };
    struct GetReady {
        bool operator==(const GetReady&) const = default;
    };
    struct SetPasscode {
        bool operator==(const SetPasscode&) const = default;
    };
    struct RecoveryCheck {
        bool operator==(const RecoveryCheck&) const = default;
    };
    struct Recovery {
        bool operator==(const Recovery&) const = default;
    };
    struct KeeperSetup {
        KeeperStage stage = KeeperStage::Email;
        bool operator==(const KeeperSetup&) const = default;
    };
    struct Fasting {
        RunningFast fast;
        bool operator==(const Fasting&) const = default;
    };
    struct FastOver {
        RunningFast fast;
        std::optional<QString> code;
        bool operator==(const FastOver&) const = default;
    };
    struct Canceled {
        QString code;
        bool operator==(const Canceled&) const = default;
    };
    using Step = std::variant<Loading, GetReady, SetPasscode, RecoveryCheck, Recovery, KeeperSetup,
                              Fasting, FastOver, Canceled>;

    static constexpr int kCountdownBeforePassword = 2;

    static constexpr const char* kSecureStoreNotice =
        "This computer's secure store isn't working, so Vantoria can't keep you signed in "
        "and won't start a fast.";
    static constexpr const char* kNoSecureStoreAtStart =
        "Can't start: this computer's secure store isn't working, so your passcode couldn't "
        "be kept safe until the fast is locked.";
    static constexpr const char* kUnlockMovedAtStart =
        "Your unlock moment was too soon for a fast of at least 5 minutes, so it's back to "
        "the default. "
        "Check it and press Start again.";

    // `isDevBuild` comes from the information dictionary ("VTDevBuild").
    FastFlow(Auth& auth, const Supabase& supabase, Clock& clock, Typer typer, bool isDevBuild,
             QObject* parent = nullptr);

    // What the server stores for the device kind: "iphone" or "ipad".
    [[nodiscard]] static QString rawValue(Device device);
    // "iPhone" or "iPad".
    [[nodiscard]] static QString defaultNameFor(Device device);

    // Published state.
    [[nodiscard]] const Step& step() const { return step_; }
    void setStep(Step step);
    [[nodiscard]] bool busy() const { return busy_; }
    void setBusy(bool busy);
    [[nodiscard]] const std::optional<Typing>& typing() const { return typing_; }
    void setTyping(std::optional<Typing> typing);
    [[nodiscard]] QString status() const { return status_; }
    void setStatus(QString status);
    [[nodiscard]] Device device() const { return device_; }
    void setDevice(Device device);
    [[nodiscard]] QString deviceName() const { return deviceName_; }
    void setDeviceName(QString deviceName);
    [[nodiscard]] QString note() const { return note_; }
    void setNote(QString note);
    [[nodiscard]] QDateTime unlockAt() const { return unlockAt_; }
    // Every call counts as the person's pick, also with the value already set.
    void setUnlockAt(QDateTime unlockAt);
    [[nodiscard]] bool passcodeMayBeOnPhone() const { return passcodeMayBeOnPhone_; }
    void setPasscodeMayBeOnPhone(bool mayBeOnPhone);

    // Working state that screens may read; changing it does not notify.
    [[nodiscard]] bool unlockPicked() const { return unlockPicked_; }
    [[nodiscard]] Auth& auth() const { return auth_; }
    [[nodiscard]] const std::optional<QString>& startEmail() const { return startEmail_; }
    void setStartEmail(std::optional<QString> email) { startEmail_ = std::move(email); }
    [[nodiscard]] const std::optional<QString>& code() const { return code_; }
    void setCode(std::optional<QString> code);
    [[nodiscard]] bool hasCode() const { return code_.has_value(); }
    [[nodiscard]] const std::optional<Keeper>& keeper() const { return keeper_; }
    void setKeeper(std::optional<Keeper> keeper);
    [[nodiscard]] bool hasKeeper() const { return keeper_.has_value(); }
    [[nodiscard]] QString keeperEmail() const { return keeper_ ? keeper_->email : QString(); }
    [[nodiscard]] const std::optional<QString>& vaultID() const { return vaultID_; }
    void setVaultID(std::optional<QString> id) { vaultID_ = std::move(id); }
    [[nodiscard]] bool stopRequested() const { return stopRequested_; }
    void setStopRequested(bool requested) { stopRequested_ = requested; }
    [[nodiscard]] int countdownBeforePassword() const { return countdownBeforePassword_; }
    void setCountdownBeforePassword(int seconds);
    [[nodiscard]] bool isDevBuild() const { return isDevBuild_; }
    // Whether the secure store kept and returned an item at launch. Without it no set-up
    // record survives a crash, so Start is refused.
    [[nodiscard]] bool secureStoreWorks() const { return secureStoreWorks_; }
    void setSecureStoreWorks(bool works);
    [[nodiscard]] QString secureStoreNotice() const {
        return secureStoreWorks_ ? QString() : QString::fromLatin1(kSecureStoreNotice);
    }

    // Derived values.
    [[nodiscard]] QString defaultName() const;
    [[nodiscard]] bool stepsInTitleBar() const;
    // The fast's length as sent to the server, counted from now.
    [[nodiscard]] qint64 durationMs() const;

    // The step's kind and payload, for views.
    [[nodiscard]] StepKind stepKind() const { return StepKind(step_.index()); }
    [[nodiscard]] KeeperStage keeperStage() const;
    [[nodiscard]] QString stepCode() const;
    [[nodiscard]] const RunningFast* runningFast() const;
    [[nodiscard]] bool hasRunningFast() const { return runningFast() != nullptr; }
    [[nodiscard]] QString runningFastName() const;
    [[nodiscard]] Device runningFastDevice() const;
    [[nodiscard]] QString runningFastNote() const;
    [[nodiscard]] QDateTime runningFastStartedAt() const;
    [[nodiscard]] QDateTime runningFastEndsAt() const;

    // The typing record, for views; neutral values while nothing is typed.
    [[nodiscard]] bool typingShown() const { return typing_.has_value(); }
    [[nodiscard]] QString typingLabel() const { return typing_ ? typing_->label : QString(); }
    [[nodiscard]] int typingStage() const { return typing_ ? typing_->stage : 0; }
    [[nodiscard]] int typingCountdown() const { return typing_ ? typing_->countdown : 0; }
    [[nodiscard]] double typingProgress() const { return typing_ ? typing_->progress : 0; }
    [[nodiscard]] int typingEntry() const { return typing_ ? typing_->entry : 0; }
    [[nodiscard]] int typingTypedInEntry() const { return typing_ ? typing_->typedInEntry : 0; }

    // Puts the default unlock moment back unless the person has picked one that still
    // leaves the shortest fast; a pick that has become too early is replaced.
    Q_INVOKABLE void refreshDefaultUnlock();
    // True when `unlockAt` is more than a minute short of the shortest fast from now: a
    // fast started now would end visibly later than it says.
    [[nodiscard]] bool unlockTooEarly() const;
    // True when a locked fast's end lies more than a minute past the unlock moment picked.
    [[nodiscard]] bool endMovedPastPick(const QDateTime& endsAt) const;
    // Forgets the setup and returns to getReady.
    Q_INVOKABLE void startOver();
    // Before a sign-out: forgets the setup and goes back to loading. Refused (false)
    // while an operation runs.
    Q_INVOKABLE bool reset();

    // The recovery check's two choices: type the server's account (only when there is
    // one), or let the person add their own.
    Q_INVOKABLE void chooseKeeperSetup();
    Q_INVOKABLE void chooseOwnAccount();

    // Screen entry points: each starts its operation as a detached task and returns
    // true, or does nothing and returns false while another operation runs.
    Q_INVOKABLE bool beginStart();
    Q_INVOKABLE bool beginSetPasscode(int countdown);
    Q_INVOKABLE bool beginTypeKeeper();
    Q_INVOKABLE bool beginTypeKeeperPassword(int countdown);
    Q_INVOKABLE bool beginDone();
    Q_INVOKABLE bool beginCancel(bool toGetReady);
    Q_INVOKABLE bool beginShowCode();
    Q_INVOKABLE bool beginFinishFast();
    Q_INVOKABLE bool beginLoadRunningFast();
    Q_INVOKABLE bool beginFastEnded();

    // Typing runs: the passcode twice, then the recovery account's e-mail and password.
    // They never fail to their caller; outcomes show in `status` and `step`.
    Task<void> setPasscode(int countdown);
    Task<void> typeKeeper();
    Task<void> typeKeeperPassword(int countdown);

    // Lifecycle: start a fast on the server and type its passcode, save it (Done), find
    // the running fast, notice its end, fetch the passcode, finish, cancel a setup.
    Task<void> start();
    Task<void> done();
    // False when refused: an operation runs, or the step is not a setup step.
    bool cancel(bool toGetReady);
    Task<void> loadRunningFast();
    Task<void> fastEnded();
    Task<void> showCode();
    Task<void> finishFast();

signals:
    void stepChanged();
    void busyChanged();
    void typingChanged();
    void statusChanged();
    void deviceChanged();
    void deviceNameChanged();
    void noteChanged();
    void unlockAtChanged();
    void passcodeMayBeOnPhoneChanged();
    void stepsInTitleBarChanged();
    void workingStateChanged();
    void secureStoreWorksChanged();

private:
    // Keeps `busy` true for one screen operation, nested runs included, so no state in
    // between is ever open to a click; drops it when the operation ends.
    class Hold {
    public:
        explicit Hold(FastFlow& flow);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        FastFlow& flow_;
    };

    // The typing runs without the guard, for operations that already hold it.
    Task<void> passcodeRun(int countdown);
    Task<void> keeperRun();
    Task<void> keeperPasswordRun(int countdown);
    [[nodiscard]] bool isSetupStep() const;

    // The set-up under way, kept in the secure store from the passcode's pick until the
    // vault is locked or the person has left the cancelled screen.
    void keepSetup();
    void forgetSetup();
    // A set-up left in the store by a run that ended without finishing it, if any; an
    // item with no usable passcode in it is removed.
    [[nodiscard]] std::optional<SetupRecord> leftover();
    [[nodiscard]] QString leftoverSentence(const SetupRecord& record) const;
    // At launch, before anything else: true when it has moved the flow itself.
    Task<bool> resolveLeftover();
    void forgetOnSignOut();

    Task<bool> type(QStringList entries, QString label, int stage, int countdown, bool thenReturn,
                    QString retryHint);
    void endRun(QString status);
    Task<void> advanceEntryLater(int nextEntry);
    Task<bool> startOnServer(QString email);
    Task<std::optional<RunningFast>> latestRunningFast();
    Task<void> revealCode();
    // Changes one field of the typing record, when there is one.
    void editTyping(const std::function<void(Typing&)>& edit);

    void assignUnlockAt(QDateTime unlockAt);
    // Runs `change` and tells views when the title-bar placement moved with it.
    template <typename Change> void watchingTitleBar(Change change);

    Auth& auth_;
    const Supabase& supabase_;
    Clock& clock_;
    const Typer typer_;
    const bool isDevBuild_;
    bool secureStoreWorks_ = true;

    Step step_ = Loading{};
    bool busy_ = false;
    std::optional<Typing> typing_;
    QString status_;
    Device device_ = Device::Iphone;
    QString deviceName_;
    QString note_;
    QDateTime unlockAt_;
    bool unlockPicked_ = false;
    bool passcodeMayBeOnPhone_ = false;
    std::optional<QString> startEmail_;
    std::optional<QString> code_;
    std::optional<Keeper> keeper_;
    std::optional<QString> vaultID_;
    bool stopRequested_ = false;
    int countdownBeforePassword_ = kCountdownBeforePassword;
    // Bumped by every operation that takes the guard and by every reset or sign-out, so
    // a late running-fast lookup can tell that the flow moved on meanwhile.
    quint64 generation_ = 0;
};

} // namespace vt
