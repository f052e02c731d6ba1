#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vt {

// One small blob of bytes per account name in a secure per-user credential store.
// No operation reports an error: a failed load looks like an empty account.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    // Replaces any earlier item (the old one is removed first).
    virtual void save(const QByteArray& bytes, const QString& account) = 0;
    virtual std::optional<QByteArray> load(const QString& account) = 0;
    virtual void remove(const QString& account) = 0;
};

} // namespace vt
