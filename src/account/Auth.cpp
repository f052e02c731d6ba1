#include "Auth.h"

#include "SecureStore.h"
#include "TokenResponse.h"
#include "core/Spawn.h"

#include <QDebug>
#include <QJsonObject>
#include <QPointer>

#include <cmath>

namespace vt {

namespace {
const QString kAccountName = QString::fromLatin1(Auth::kAccount);

// Expiring within the margin (or already expired) means renew before use.
bool needsRenewal(const Session& session, const QDateTime& now) {
    return now.msecsTo(session.expiresAt) <= qint64(Auth::kRenewalMargin.count()) * 1000;
}

bool isRejectedRefresh(const Supabase::Failure& failure) {
    return failure.status >= 400 && failure.status <= 499 && failure.status != 408 &&
           failure.status != 429;
}
} // namespace

Auth::Auth(const Supabase& supabase, SecureStore& store, Clock& clock,
           std::optional<Task<void>> readAfter, QObject* parent)
    : QObject(parent), supabase_(supabase), store_(store), clock_(clock) {
    spawn(restore(std::move(readAfter)), "session restore");
}

Supabase::Failure Auth::notSignedIn() {
    return {401, QStringLiteral("not_signed_in"), QStringLiteral("Sign in first.")};
}

QString Auth::email() const {
    if (const auto* signedIn = std::get_if<SignedIn>(&state_))
        return signedIn->email;
    return QString();
}

void Auth::setState(State state) {
    // A renewal re-publishes signedIn even with the same address.
    state_ = std::move(state);
    emit stateChanged();
}

Task<void> Auth::restore(std::optional<Task<void>> readAfter) {
    const QPointer<Auth> self(this);
    if (readAfter)
        co_await *readAfter;
    else
        co_await nextTurn();
    if (!self)
        co_return;
    const auto stored = store_.load(kAccountName);
    const auto session = stored ? Session::fromStoredForm(*stored) : std::nullopt;
    if (!session) {
        // An unreadable item stays; the next save or sign-out replaces or removes it.
        setState(SignedOut{});
        co_return;
    }
    session_ = session;
    setState(SignedIn{session->email});
    if (needsRenewal(*session, clock_.now())) {
        try {
            co_await refresh();
        } catch (...) {
            // A rejected token has signed out already; anything else keeps the stale
            // session for the next accessToken() to renew.
        }
    }
}

Task<void> Auth::sendCode(QString email) {
    const QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("create_user"), true}};
    co_await supabase_.send(QStringLiteral("POST"), QStringLiteral("/auth/v1/otp"), body);
}

Task<void> Auth::verify(QString email, QString code) {
    const QJsonObject body{{QStringLiteral("email"), email},
                           {QStringLiteral("token"), code},
                           {QStringLiteral("type"), QStringLiteral("email")}};
    const QByteArray reply =
        co_await supabase_.send(QStringLiteral("POST"), QStringLiteral("/auth/v1/verify"), body);
    store(sessionFrom(reply, email));
}

Task<QString> Auth::accessToken() {
    if (!session_)
        throw notSignedIn();
    if (!needsRenewal(*session_, clock_.now()))
        co_return session_->accessToken;
    const Session renewed = co_await refresh();
    co_return renewed.accessToken;
}

Task<Session> Auth::refresh() {
    if (refreshing_) {
        const Task<Session> inFlight = *refreshing_;
        co_return co_await inFlight;
    }
    if (!session_)
        throw notSignedIn();
    const Task<Session> started = runRefresh(*session_, epoch_);
    refreshing_ = started;
    co_return co_await started;
}

Task<Session> Auth::runRefresh(Session current, quint64 epoch) {
    // Starts on the next turn, so `refreshing_` is set before anything can finish.
    const QPointer<Auth> self(this);
    co_await nextTurn();
    if (!self)
        throw notSignedIn();
    const QJsonObject body{{QStringLiteral("refresh_token"), current.refreshToken}};
    QByteArray reply;
    try {
        reply = co_await supabase_.send(QStringLiteral("POST"),
                                        QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
                                        body);
    } catch (const Supabase::Failure& failure) {
        if (self) {
            refreshing_.reset();
            if (epoch == epoch_ && isRejectedRefresh(failure))
                signOut();
        }
        throw;
    } catch (...) {
        if (self)
            refreshing_.reset();
        throw;
    }
    if (!self)
        throw notSignedIn();
    refreshing_.reset();
    const Session renewed = sessionFrom(reply, current.email);
    if (epoch != epoch_)
        throw notSignedIn(); // signed out meanwhile: the late renewal is dropped
    store(renewed);
    co_return renewed;
}

void Auth::signOut() {
    if (session_) {
        const QString token = session_->accessToken;
        auto logout = [](const Supabase& supabase, QString token) -> Task<void> {
            try {
                co_await supabase.send(QStringLiteral("POST"), QStringLiteral("/auth/v1/logout"),
                                       QJsonObject(), token);
            } catch (...) {
                // The server's answer does not matter: locally the session is gone.
            }
        };
        spawn(logout(supabase_, token), "logout");
    }
    ++epoch_;
    session_.reset();
    store_.remove(kAccountName);
    setState(SignedOut{});
}

void Auth::store(const Session& session) {
    session_ = session;
    // Signed in either way; only the next launch would have to sign in again.
    if (!store_.save(session.toStoredForm(), kAccountName))
        qWarning("The secure store did not keep the session; the next launch asks to sign in");
    setState(SignedIn{session.email});
}

Session Auth::sessionFrom(const QByteArray& reply, const QString& fallbackEmail) const {
    const TokenResponse response = TokenResponse::decode(reply);
    const qint64 lifetimeMSecs = qint64(std::llround(response.expiresIn * 1000.0));
    return Session{response.accessToken, response.refreshToken,
                   clock_.now().addMSecs(lifetimeMSecs),
                   response.userEmail.value_or(fallbackEmail)};
}

} // namespace vt
