#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// Strict field readers for reply records. Each throws DecodingError naming only the
// record, never the reply's text.
namespace vt::json {

QJsonObject objectDocument(const QByteArray& json, const char* record);
QList<QJsonObject> objectArrayDocument(const QByteArray& json, const char* record);

QString requiredString(const QJsonObject& object, const char* key, const char* record);
// A finite number.
double requiredNumber(const QJsonObject& object, const char* key, const char* record);
QJsonObject requiredObject(const QJsonObject& object, const char* key, const char* record);
// Absent or null gives none; any other type than the one asked for throws.
std::optional<QString> optionalString(const QJsonObject& object, const char* key,
                                      const char* record);
std::optional<QJsonObject> optionalObject(const QJsonObject& object, const char* key,
                                          const char* record);
// A whole number within the signed 64-bit range.
std::optional<qint64> optionalInteger(const QJsonObject& object, const char* key,
                                      const char* record);

} // namespace vt::json
