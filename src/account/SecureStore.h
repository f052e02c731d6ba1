#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace vt {

// One small blob of bytes per account name in a secure per-user credential store.
// A failed load looks like an empty account; a save says whether the bytes are kept.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    // Replaces any earlier item. False when the store did not take the bytes; what it
    // held before may then still be there.
    virtual bool save(const QByteArray& bytes, const QString& account) = 0;
    virtual std::optional<QByteArray> load(const QString& account) = 0;
    virtual void remove(const QString& account) = 0;
};

} // namespace vt
