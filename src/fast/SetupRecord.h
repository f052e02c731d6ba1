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

    [[nodiscard]] QByteArray toStoredForm() const;
    // None for anything that is not a complete record.
    [[nodiscard]] static std::optional<SetupRecord> fromStoredForm(const QByteArray& bytes);

    bool operator==(const SetupRecord&) const = default;
};

} // namespace vt
