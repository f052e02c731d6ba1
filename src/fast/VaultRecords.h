#pragma once

#include "FastFlow.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace vt {

// Records decoded from the vault replies, by key name. Unlisted keys are ignored; an
// absent or null optional key leaves its field empty; a wrong type, a missing required
// key or a reply that is not JSON throws DecodingError for the whole reply.

// The start-fast reply: the recovery account handed out, if any.
struct StartReply {
    struct Recovery {
        QString email;
        QString password;
        bool operator==(const Recovery&) const = default;
    };
    std::optional<Recovery> recovery;

    static StartReply decode(const QByteArray& json);
};

// One row of the vaults table.
struct VaultRow {
    QString id;
    std::optional<QString> name;
    std::optional<QString> device;
    std::optional<QString> note;
    std::optional<QString> lockedAt;
    std::optional<qint64> delayDurationMs;
    std::optional<QString> lockStatus;

    bool operator==(const VaultRow&) const = default;

    static VaultRow decode(const QJsonObject& object);
    // A reply holding one row as an object.
    static VaultRow decodeOne(const QByteArray& json);
    // A reply holding an array of rows.
    static QList<VaultRow> decodeList(const QByteArray& json);

    // The running fast this row describes; none without a lock time with a zone or
    // without a length.
    [[nodiscard]] std::optional<FastFlow::RunningFast> runningFast() const;
};

// One row of the vault_pins table.
struct Pin {
    QString pin;

    static QList<Pin> decodeList(const QByteArray& json);
};

} // namespace vt
