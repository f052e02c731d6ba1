#pragma once

#include "ApiClient.h"
#include "BackendEnv.h"
#include "MailboxReader.h"
#include "SuperuserDb.h"
#include "TestAccounts.h"

#include <QString>

namespace vt::test {

// Everything a contract test needs to reach the shared backend.
struct BackendFixture {
    BackendEnv env = BackendEnv::load();
    ApiClient api{env};
    MailboxReader mailbox{env.mailbox()};
    SuperuserDb db{env};
    TestAccounts accounts{api, mailbox, db};

    // Why the backend cannot be used, or empty when it can.
    [[nodiscard]] QString problem() const {
        if (!env.ok()) {
            return "no backend.env: set VANTORIA_BACKEND_ENV (the CTest fixture \"backend\" does)";
        }
        if (!db.connected()) {
            return "cannot reach the database as its superuser through " + env.value("PGHOST");
        }
        return {};
    }
};

} // namespace vt::test
