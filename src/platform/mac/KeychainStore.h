#pragma once

#include "account/SecureStore.h"

#include <mutex>

namespace vt::mac {

// Generic-password items of the file-based login keychain under the app's own service,
// one per account. The query holds class, service and account (and the data or the
// return flag), nothing else: the system's defaults apply to everything else. A save
// changes an existing item in place and adds one only when there is none, and may show
// the system's access prompt. A load never does: it runs with the file keychain's user
// interaction switched off (kSecUseAuthenticationUI is not read by that keychain), so an
// item this build may not read without asking reads as none. The switch is the
// process's, so the store's calls run one at a time.
class KeychainStore final : public SecureStore {
public:
    // The app's bundle identifier, fixed here rather than read from the running bundle.
    static constexpr const char* kService = "app.vantoria.Vantoria";

    bool save(const QByteArray& bytes, const QString& account) override;
    std::optional<QByteArray> load(const QString& account) override;
    void remove(const QString& account) override;

private:
    std::mutex calls_;
};

} // namespace vt::mac
