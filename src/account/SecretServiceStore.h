#pragma once

#include "SecureStore.h"

namespace vt {

// Items in the desktop's Secret Service (gnome-keyring, KWallet...) through libsecret,
// keyed by a fixed service name and the account. Without a reachable Secret Service
// every load finds nothing and every save is dropped; nothing ever goes to a file.
class SecretServiceStore final : public SecureStore {
public:
    static constexpr const char* kService = "app.vantoria.Vantoria";

    bool save(const QByteArray& bytes, const QString& account) override;
    std::optional<QByteArray> load(const QString& account) override;
    void remove(const QString& account) override;
};

} // namespace vt
