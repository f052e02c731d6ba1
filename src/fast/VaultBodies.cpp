/*
 * Builds the JSON bodies for creating and locking a vault, cutting user text by grapheme count.
 */
#include "VaultBodies.h"

#include "UserText.h"

namespace vt {

QString vaultName(const QString& deviceName, FastFlow::Device device) {
    // The name is trimmed before it is cut, so leading spaces do not use up the limit. A name of
    // only white space gives the device's default name.
    const QString name = firstCharacters(trimmedText(deviceName), kNameLimit);
    if (!name.isEmpty())
        return name;
    return FastFlow::defaultNameFor(device);
}

QJsonObject createVaultBody(const QString& deviceName, FastFlow::Device device, qint64 durationMs,
                            const QString& pin) {
    // Alongside the caller's name, duration and pin, create_vault always gets the same
    // assistive-access flag and flow position.
    return QJsonObject{
        {QStringLiteral("p_name"), vaultName(deviceName, device)},
        {QStringLiteral("p_delay_duration_ms"), durationMs},
        {QStringLiteral("p_skips_assistive_access_setup"), true},
        {QStringLiteral("p_flow_position"), QStringLiteral("ceremony.pass3")},
        {QStringLiteral("p_pin"), pin},
    };
}

QJsonObject lockBody(FastFlow::Device device, const QString& note) {
    QJsonObject body{
        {QStringLiteral("lock_status"), QStringLiteral("retrieval_pending")},
        {QStringLiteral("flow_position"), QStringLiteral("done")},
        {QStringLiteral("device"), FastFlow::rawValue(device)},
    };
    const QString trimmed = trimmedText(note);
    // A long note is cut to kNoteLimit graphemes rather than refused.
    if (!trimmed.isEmpty())
        body.insert(QStringLiteral("note"), firstCharacters(trimmed, kNoteLimit));
    return body;
}

} // namespace vt
