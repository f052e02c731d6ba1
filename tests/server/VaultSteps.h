#pragma once

#include "ApiClient.h"
#include "SuperuserDb.h"
#include "TestAccounts.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The app's vault requests, byte for byte as it sends them, for tests that
// need a vault in a given state.
namespace vt::test::vault {

constexpr qint64 tenMinutesMs = 600000;

// The body the app sends to create_vault.
[[nodiscard]] QJsonObject createBody(const QString& pin, qint64 delayMs = tenMinutesMs,
                                     const QString& name = "iPhone");

// The lock request's path and body for vault `id`.
[[nodiscard]] QByteArray lockPath(const QString& id);
[[nodiscard]] QJsonObject lockBody(const QString& note = "Back soon");
[[nodiscard]] QByteArray latestPath();
[[nodiscard]] QByteArray pinPath(const QString& id);
[[nodiscard]] QByteArray finishPath(const QString& id);
[[nodiscard]] QByteArray giveUpPath(const QString& id);

// Creates a vault and returns its id (empty on failure).
QString create(const ApiClient& api, const TestUser& user, const QString& pin,
               qint64 delayMs = tenMinutesMs);
// Creates and locks a vault; returns its id (empty on failure).
QString createLocked(const ApiClient& api, const TestUser& user, const QString& pin,
                     qint64 delayMs = tenMinutesMs);
// Writes `count` never-locked vaults of the person straight into the table,
// past the API and its triggers, each with a note of `noteBytes` bytes.
bool insertBulk(const SuperuserDb& db, const QString& userId, int count, int noteBytes);
// Moves the vault's lock moment back so that its fast ended a second ago.
bool endFast(const SuperuserDb& db, const QString& id);

} // namespace vt::test::vault
