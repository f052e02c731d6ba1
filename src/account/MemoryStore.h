#pragma once

#include "SecureStore.h"

#include <QHash>

namespace vt {

// Keeps items for this run only: for tests, and for a machine without a Secret Service.
class MemoryStore final : public SecureStore {
public:
    bool save(const QByteArray& bytes, const QString& account) override {
        items_.insert(account, bytes);
        return true;
    }
    std::optional<QByteArray> load(const QString& account) override {
        const auto found = items_.constFind(account);
        if (found == items_.constEnd())
            return std::nullopt;
        return *found;
    }
    void remove(const QString& account) override { items_.remove(account); }

    [[nodiscard]] qsizetype size() const { return items_.size(); }

private:
    QHash<QString, QByteArray> items_;
};

} // namespace vt
