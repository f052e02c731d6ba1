#include "JsonFields.h"

#include "DecodingError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace vt::json {

namespace {
// The key is read as Latin-1, so it should be plain ASCII.
QJsonValue valueAt(const QJsonObject& object, const char* key) {
    return object.value(QLatin1String(key));
}

// An undefined value means the key is missing, so a missing key and an explicit null read the
// same.
bool absent(const QJsonValue& value) {
    return value.isUndefined() || value.isNull();
}
} // namespace

// Text that does not parse gives a null document, which is not an object, so a syntax error throws
// here as well.
QJsonObject objectDocument(const QByteArray& json, const char* record) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        throw DecodingError(record);
    return document.object();
}

// A single non-object element throws for the whole array, and no partial list is returned. An
// empty array gives an empty list.
QList<QJsonObject> objectArrayDocument(const QByteArray& json, const char* record) {
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isArray())
        throw DecodingError(record);
    QList<QJsonObject> objects;
    for (const QJsonValue& element : document.array()) {
        if (!element.isObject())
            throw DecodingError(record);
        objects.append(element.toObject());
    }
    return objects;
}

QString requiredString(const QJsonObject& object, const char* key, const char* record) {
    const QJsonValue value = valueAt(object, key);
    if (!value.isString())
        throw DecodingError(record);
    return value.toString();
}

// Qt stores every JSON number as a double, so isDouble accepts integers too. The isfinite check
// rejects infinity and NaN.
double requiredNumber(const QJsonObject& object, const char* key, const char* record) {
    const QJsonValue value = valueAt(object, key);
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        throw DecodingError(record);
    return value.toDouble();
}

QJsonObject requiredObject(const QJsonObject& object, const char* key, const char* record) {
    const QJsonValue value = valueAt(object, key);
    if (!value.isObject())
        throw DecodingError(record);
    return value.toObject();
}

std::optional<QString> optionalString(const QJsonObject& object, const char* key,
                                      const char* record) {
    const QJsonValue value = valueAt(object, key);
    if (absent(value))
        return std::nullopt;
    if (!value.isString())
        throw DecodingError(record);
    return value.toString();
}

std::optional<QJsonObject> optionalObject(const QJsonObject& object, const char* key,
                                          const char* record) {
    const QJsonValue value = valueAt(object, key);
    if (absent(value))
        return std::nullopt;
    if (!value.isObject())
        throw DecodingError(record);
    return value.toObject();
}

std::optional<qint64> optionalInteger(const QJsonObject& object, const char* key,
                                      const char* record) {
    const QJsonValue value = valueAt(object, key);
    if (absent(value))
        return std::nullopt;
    if (!value.isDouble())
        throw DecodingError(record);
    // toInteger falls back to its default for fractions and values out of range, so
    // two different defaults agree only for a true whole number.
    const qint64 whole = value.toInteger(0);
    // For example, 2.5 gives 0 against 1 and throws, while 3 gives 3 both times. A stored 0 gives
    // 0 both times, because 0 is a real whole value and not the fallback.
    if (whole != value.toInteger(1))
        throw DecodingError(record);
    return whole;
}

} // namespace vt::json
