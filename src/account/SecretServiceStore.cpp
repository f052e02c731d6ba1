#include "SecretServiceStore.h"

#include <libsecret/secret.h>

namespace vt {

namespace {

const SecretSchema* schema() {
    static const SecretSchema schema = {"app.vantoria.Vantoria.Item",
                                        SECRET_SCHEMA_NONE,
                                        {
                                            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SecretSchemaAttributeType(0)},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// Errors are dropped on purpose: the store reports nothing, and their text could
// name the item.
void dropError(GError* error) {
    if (error)
        g_error_free(error);
}

} // namespace

bool SecretServiceStore::save(const QByteArray& bytes, const QString& account) {
    remove(account);
    const QByteArray name = account.toUtf8();
    // An empty blob still needs a valid pointer; the length says how much to keep.
    SecretValue* value = secret_value_new(bytes.isEmpty() ? "" : bytes.constData(), bytes.size(),
                                          "application/octet-stream");
    GError* error = nullptr;
    const bool stored = secret_password_store_binary_sync(
        schema(), SECRET_COLLECTION_DEFAULT, "Vantoria sign-in", value, nullptr, &error, "service",
        kService, "account", name.constData(), nullptr);
    secret_value_unref(value);
    dropError(error);
    return stored;
}

std::optional<QByteArray> SecretServiceStore::load(const QString& account) {
    const QByteArray name = account.toUtf8();
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(
        schema(), nullptr, &error, "service", kService, "account", name.constData(), nullptr);
    dropError(error);
    if (!value)
        return std::nullopt;
    gsize length = 0;
    const gchar* data = secret_value_get(value, &length);
    QByteArray bytes(data, static_cast<qsizetype>(length));
    secret_value_unref(value);
    return bytes;
}

void SecretServiceStore::remove(const QString& account) {
    const QByteArray name = account.toUtf8();
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "service", kService, "account",
                               name.constData(), nullptr);
    dropError(error);
}

} // namespace vt
