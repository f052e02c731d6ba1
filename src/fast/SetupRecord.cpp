/*
 * Stores the set-up record as compact JSON and reads it back leniently. Only the passcode decides
 * whether a record comes back at all; faults in the other fields are kept in the damaged flag
 * instead of rejecting the record.
 */
#include "SetupRecord.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace vt {

namespace {
const QString kPasscode = QStringLiteral("passcode");
const QString kStartEmail = QStringLiteral("startEmail");
const QString kVaultID = QStringLiteral("vaultID");
} // namespace

bool SetupRecord::usablePasscode(const QString& passcode) {
    // Anchored at both ends, so 0042 passes while 12345 and 12a4 fail.
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    return fourDigits.match(passcode).hasMatch();
}

bool SetupRecord::wellFormedVaultID(const QString& id) {
    // Five hex groups of 8-4-4-4-12 separated by dashes, in either letter case.
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-"
                       "[0-9a-fA-F]{12}$"));
    return uuid.match(id).hasMatch();
}

QByteArray SetupRecord::toStoredForm() const {
    QJsonObject object{{kPasscode, passcode}, {kStartEmail, startEmail}};
    // With no vault id no key is written, so fromStoredForm reads the field as undefined and does
    // not mark damage.
    if (vaultID)
        object.insert(kVaultID, *vaultID);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<SetupRecord> SetupRecord::fromStoredForm(const QByteArray& bytes) {
    // Bytes that are not a JSON object give an empty object; its missing passcode then yields
    // none.
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonObject object = document.object();
    const QJsonValue passcode = object.value(kPasscode);
    if (!passcode.isString() || !usablePasscode(passcode.toString()))
        return std::nullopt;

    SetupRecord record{passcode.toString(), {}, std::nullopt};
    const QJsonValue email = object.value(kStartEmail);
    // An email of only white space counts as missing.
    if (email.isString() && !email.toString().trimmed().isEmpty())
        record.startEmail = email.toString();
    else
        record.damaged = true;

    const QJsonValue vault = object.value(kVaultID);
    if (vault.isString() && wellFormedVaultID(vault.toString()))
        record.vaultID = vault.toString();
    else if (!vault.isUndefined() && !vault.isNull())
        record.damaged = true;
    return record;
}

} // namespace vt
