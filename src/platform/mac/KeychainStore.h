#pragma once

#include "account/SecureStore.h"

namespace vt::mac {

// Generic-password items of the file-based login keychain under the app's own service,
// one per account. The query holds class, service and account (and the data or the
// return flag), nothing else: the system's defaults apply to everything else. A save
// changes an existing item in place and adds one only when there is none; a load never
// shows the system's access prompt (an item this build may not read without asking
// reads as none).
class KeychainStore final : public SecureStore {
public:
    // The app's bundle identifier, fixed here rather than read from the running bundle.
    static constexpr const char* kService = "app.vantoria.Vantoria";

    bool save(const QByteArray& bytes, const QString& account) override;
    std::optional<QByteArray> load(const QString& account) override;
    void remove(const QString& account) override;
};

} // namespace vt::mac
