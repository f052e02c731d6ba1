/*
 * Builds each vault request as plain data and sends it through Supabase. Paths address REST
 * tables, one RPC and one edge function. Filters go in the query string, and each PATCH asks for
 * return=representation so the changed rows come back.
 */
#include "VaultProtocol.h"

#include "InternetDateTime.h"

#include <QUrl>

namespace vt::vault {

namespace {
const QString kPost = QStringLiteral("POST");
const QString kGet = QStringLiteral("GET");
const QString kPatch = QStringLiteral("PATCH");
const QString kReturnRepresentation = QStringLiteral("return=representation");
const QString kVaults = QStringLiteral("/rest/v1/vaults");

// Ids are UUIDs, which this leaves unchanged; anything else cannot add filters or
// parameters to the query it is placed in.
QString encodedID(const QString& vaultID) {
    return QString::fromLatin1(QUrl::toPercentEncoding(vaultID));
}

QString vaultFilter(const QString& vaultID) {
    return kVaults + QStringLiteral("?id=eq.") + encodedID(vaultID);
}
} // namespace

Request startFast(qint64 durationMs) {
    // Posted to an edge function rather than a table, with the duration as the body's only field.
    return {kPost, QStringLiteral("/functions/v1/start-fast"),
            QJsonObject{{QStringLiteral("delay_duration_ms"), durationMs}}, std::nullopt};
}

Request createVault(QJsonObject body) {
    return {kPost, QStringLiteral("/rest/v1/rpc/create_vault"), std::move(body), std::nullopt};
}

Request lock(const QString& vaultID, QJsonObject body) {
    // The select list limits the returned row to the columns the flow reads back.
    return {kPatch,
            vaultFilter(vaultID) +
                QStringLiteral("&select=id,name,device,note,locked_at,delay_duration_ms"),
            std::move(body), kReturnRepresentation};
}

Request latestLocked() {
    // Skips deleted vaults and vaults never locked, orders the rest by locked_at with the newest
    // first, and keeps one, so at most one row comes back.
    return {kGet,
            kVaults + QStringLiteral("?select=id,name,device,note,locked_at,delay_duration_ms,"
                                     "lock_status&deleted_at=is.null&locked_at=not.is.null"
                                     "&order=locked_at.desc&limit=1"),
            std::nullopt, std::nullopt};
}

Request readPin(const QString& vaultID) {
    // Filters the pin table by vault_id rather than filtering the vaults table by id.
    return {kGet,
            QStringLiteral("/rest/v1/vault_pins?select=pin&vault_id=eq.") + encodedID(vaultID),
            std::nullopt, std::nullopt};
}

Request finish(const QString& vaultID) {
    return {kPatch, vaultFilter(vaultID),
            QJsonObject{{QStringLiteral("lock_status"), QStringLiteral("unlocked")}},
            kReturnRepresentation};
}

Request giveUp(const QString& vaultID, const QDateTime& now) {
    // The extra lock_status filter makes the patch match nothing once the vault has left
    // setup_incomplete, so a locked vault never gets deleted_at set this way.
    return {kPatch, vaultFilter(vaultID) + QStringLiteral("&lock_status=eq.setup_incomplete"),
            QJsonObject{{QStringLiteral("deleted_at"), internetDateTime(now)}},
            kReturnRepresentation};
}

Task<QByteArray> send(const Supabase& supabase, Request request, QString accessToken) {
    // The request is taken by value so that its parts can be moved into the call.
    return supabase.send(std::move(request.method), std::move(request.path),
                         std::move(request.body), std::move(accessToken),
                         std::move(request.prefer));
}

} // namespace vt::vault
