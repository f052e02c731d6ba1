#pragma once

#include "account/SecureStore.h"

namespace vt::mac {

// Generic-password items of the Keychain under the app's own service, one per account.
// The query holds class, service and account (and the data or the return flag), nothing
// else: the system's defaults apply to everything else.
class KeychainStore final : public SecureStore {
public:
    // The app's bundle identifier, fixed here rather than read from the running bundle.
    static constexpr const char* kService = "app.vantoria.Vantoria";

    void save(const QByteArray& bytes, const QString& account) override;
    std::optional<QByteArray> load(const QString& account) override;
    void remove(const QString& account) override;
};

} // namespace vt::mac
