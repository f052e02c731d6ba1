#include "VaultRecords.h"

#include "backend/JsonFields.h"

namespace vt {

StartReply StartReply::decode(const QByteArray& json) {
    const char* record = "start reply";
    const QJsonObject object = json::objectDocument(json, record);
    StartReply reply;
    if (const auto recovery = json::optionalObject(object, "recovery", record)) {
        reply.recovery = Recovery{json::requiredString(*recovery, "email", record),
                                  json::requiredString(*recovery, "password", record)};
    }
    return reply;
}

VaultRow VaultRow::decode(const QJsonObject& object) {
    const char* record = "vault row";
    VaultRow row;
    row.id = json::requiredString(object, "id", record);
    row.name = json::optionalString(object, "name", record);
    row.device = json::optionalString(object, "device", record);
    row.note = json::optionalString(object, "note", record);
    row.lockedAt = json::optionalString(object, "locked_at", record);
    row.delayDurationMs = json::optionalInteger(object, "delay_duration_ms", record);
    row.lockStatus = json::optionalString(object, "lock_status", record);
    return row;
}

VaultRow VaultRow::decodeOne(const QByteArray& json) {
    return decode(json::objectDocument(json, "vault row"));
}

QList<VaultRow> VaultRow::decodeList(const QByteArray& json) {
    QList<VaultRow> rows;
    for (const QJsonObject& object : json::objectArrayDocument(json, "vault rows"))
        rows.append(decode(object));
    return rows;
}

QList<Pin> Pin::decodeList(const QByteArray& json) {
    QList<Pin> pins;
    for (const QJsonObject& object : json::objectArrayDocument(json, "pins"))
        pins.append(Pin{json::requiredString(object, "pin", "pin")});
    return pins;
}

} // namespace vt
