#pragma once

#include "Session.h"
#include "backend/Supabase.h"
#include "core/Clock.h"
#include "core/Task.h"

#include <QObject>
#include <QString>

#include <optional>
#include <variant>

namespace vt {

class SecureStore;

// E-mail code sign-in: keeps the session in memory and in the secure store, hands a
// fresh access token to every authorised call, renews it before it runs out, signs out.
class Auth : public QObject {
    Q_OBJECT
    Q_PROPERTY(StateKind stateKind READ stateKind NOTIFY stateChanged)
    Q_PROPERTY(QString email READ email NOTIFY stateChanged)

public:
    struct SignedIn {
        QString email;
        bool operator==(const SignedIn&) const = default;
    };
    struct Loading {
        bool operator==(const Loading&) const = default;
    };
    struct SignedOut {
        bool operator==(const SignedOut&) const = default;
    };
    using State = std::variant<SignedIn, Loading, SignedOut>;

    enum class StateKind { SignedIn, Loading, SignedOut };
    Q_ENUM(StateKind)

    static constexpr const char* kAccount = "session";
    static constexpr std::chrono::seconds kRenewalMargin{60};

    // Schedules the restore of a stored session; does not wait for it. The store is read
    // once `readAfter` is done (the app's first frame), or on the next turn without it;
    // until then the state is `Loading`.
    Auth(const Supabase& supabase, SecureStore& store, Clock& clock,
         std::optional<Task<void>> readAfter = std::nullopt, QObject* parent = nullptr);

    [[nodiscard]] const State& state() const { return state_; }
    [[nodiscard]] StateKind stateKind() const { return StateKind(state_.index()); }
    // The signed-in address, empty otherwise.
    [[nodiscard]] QString email() const;
    [[nodiscard]] const std::optional<Session>& session() const { return session_; }
    // The secure store the session lives in; the fast flow keeps a set-up beside it.
    [[nodiscard]] SecureStore& keychain() const { return store_; }

    Task<void> sendCode(QString email);
    Task<void> verify(QString email, QString code);
    Task<QString> accessToken();
    void signOut();

    static Supabase::Failure notSignedIn();

signals:
    void stateChanged();

private:
    Task<void> restore(std::optional<Task<void>> readAfter);
    Task<Session> refresh();
    Task<Session> runRefresh(Session current, quint64 epoch);
    void store(const Session& session);
    Session sessionFrom(const QByteArray& reply, const QString& fallbackEmail) const;
    void setState(State state);

    const Supabase& supabase_;
    SecureStore& store_;
    Clock& clock_;
    State state_ = Loading{};
    std::optional<Session> session_;
    std::optional<Task<Session>> refreshing_;
    // Bumped by every sign-out, so a renewal that started before one cannot sign back in.
    quint64 epoch_ = 0;
};

} // namespace vt
