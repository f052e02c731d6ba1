#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace vt {

// A signed-in session: the bearer token, what renews it, when it runs out, and whose it is.
struct Session {
    QString accessToken;
    QString refreshToken;
    QDateTime expiresAt;
    QString email;

    bool operator==(const Session&) const = default;

    // The stored form: one JSON object; "expiresAt" counts seconds (with fraction)
    // from 2001-01-01 00:00:00 UTC.
    [[nodiscard]] QByteArray toStoredForm() const;
    // Needs all four keys with their types; anything else reads as nothing.
    static std::optional<Session> fromStoredForm(const QByteArray& bytes);
};

// Seconds between 2001-01-01 00:00:00 UTC and `moment`, and back.
double secondsSinceReferenceDate(const QDateTime& moment);
QDateTime fromSecondsSinceReferenceDate(double seconds);

} // namespace vt
