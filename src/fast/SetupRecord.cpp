#include "SetupRecord.h"

#include "backend/DecodingError.h"
#include "backend/JsonFields.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace vt {

QByteArray SetupRecord::toStoredForm() const {
    QJsonObject object{{QStringLiteral("passcode"), passcode},
                       {QStringLiteral("startEmail"), startEmail}};
    if (vaultID)
        object.insert(QStringLiteral("vaultID"), *vaultID);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<SetupRecord> SetupRecord::fromStoredForm(const QByteArray& bytes) {
    constexpr const char* kRecord = "stored set-up";
    try {
        const QJsonObject object = json::objectDocument(bytes, kRecord);
        return SetupRecord{json::requiredString(object, "passcode", kRecord),
                           json::requiredString(object, "startEmail", kRecord),
                           json::optionalString(object, "vaultID", kRecord)};
    } catch (const DecodingError&) {
        return std::nullopt;
    }
}

} // namespace vt
