#pragma once

#include "backend/Supabase.h"
#include "core/Task.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The requests the fast flow sends for its vaults. Each builder gives the exact
// method, path with query, body and Prefer value; send() passes one to the request
// layer with the session's access token.
namespace vt::vault {

struct Request {
    QString method;
    QString path;
    std::optional<QJsonObject> body;
    std::optional<QString> prefer;

    bool operator==(const Request&) const = default;
};

// Asks the server to start a fast; the reply is a StartReply.
[[nodiscard]] Request startFast(qint64 durationMs);
// Creates the vault (body from createVaultBody); the reply is one VaultRow.
[[nodiscard]] Request createVault(QJsonObject body);
// Locks the vault (body from lockBody); the reply is a list of VaultRow.
[[nodiscard]] Request lock(const QString& vaultID, QJsonObject body);
// The person's most recently locked vault that is not deleted; a list of VaultRow.
[[nodiscard]] Request latestLocked();
// The passcode, which the server withholds until the fast is over; a list of Pin.
[[nodiscard]] Request readPin(const QString& vaultID);
// Marks a finished fast unlocked; the reply is not read.
[[nodiscard]] Request finish(const QString& vaultID);
// Gives up a vault that was never locked; a no-op for a locked one.
[[nodiscard]] Request giveUp(const QString& vaultID, const QDateTime& now);

// Sends `request` with `accessToken`; the reply body, or a Supabase::Failure.
Task<QByteArray> send(const Supabase& supabase, Request request, QString accessToken);

} // namespace vt::vault
