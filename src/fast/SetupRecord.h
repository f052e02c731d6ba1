#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vt {

// What a set-up under way keeps in the secure store, beside the session, so that a
// crash between the first keystroke and a locked vault loses no passcode.
struct SetupRecord {
    static constexpr const char* kAccount = "setup";

    QString passcode;
    QString startEmail;
    std::optional<QString> vaultID;
    // Read from an item with a missing or malformed address or vault id (an older
    // version, a hand edit, a partial write): its set-up cannot be checked.
    bool damaged = false;

    [[nodiscard]] QByteArray toStoredForm() const;
    // Reads what can be used: none only when the item holds no usable passcode.
    // Anything else that is missing or malformed marks the record damaged.
    [[nodiscard]] static std::optional<SetupRecord> fromStoredForm(const QByteArray& bytes);
    // Four decimal digits: the only passcodes this app picks and types.
    [[nodiscard]] static bool usablePasscode(const QString& passcode);
    // A vault id as the server issues them; anything else is never sent.
    [[nodiscard]] static bool wellFormedVaultID(const QString& id);

    bool operator==(const SetupRecord&) const = default;
};

} // namespace vt
