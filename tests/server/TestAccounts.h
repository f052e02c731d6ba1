#pragma once

#include "ApiClient.h"
#include "MailboxReader.h"
#include "SuperuserDb.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace vt::test {

struct TestUser {
    QString email;
    QString userId;
    QString accessToken;
    QString refreshToken;
    [[nodiscard]] bool signedIn() const { return !accessToken.isEmpty(); }
};

// Signs in fresh users through the real sign-in flow and, when the test is
// over, hands back the recovery accounts they held so the shared pool
// stays full for the next test.
class TestAccounts {
public:
    TestAccounts(const ApiClient& api, const MailboxReader& mailbox, const SuperuserDb& db)
        : api_(api), mailbox_(mailbox), db_(db) {}

    // An address no earlier run has used, on the test domain.
    [[nodiscard]] static QString uniqueEmail(const QString& tag);

    // Sends a code, reads it from the mailbox and verifies it.
    TestUser signIn(const QString& tag);

    // Asks for a code and returns it as the mail delivered it.
    QString requestCode(const QString& email);
    // Moves the last code mailed to email `seconds` into the past, as if the
    // one-a-minute limit had passed; false if the database refused.
    bool ageLastCode(const QString& email, int seconds) const;

    void releaseRecoveryAccounts() const;

private:
    const ApiClient& api_;
    const MailboxReader& mailbox_;
    const SuperuserDb& db_;
    QStringList userIds_;
};

// An HS256 JWT over the given claims, for tokens the server would never
// issue (expired, other roles); signed with `secret`.
[[nodiscard]] QByteArray mintToken(const QJsonObject& claims, const QByteArray& secret);

// The claims part of a JWT.
[[nodiscard]] QJsonObject tokenClaims(const QString& token);

} // namespace vt::test
