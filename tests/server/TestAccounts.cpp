/*
 * Signs users in through the real API: a code is requested, read from the mailbox and verified,
 * and each successful user id is kept. releaseRecoveryAccounts later clears every reservation held
 * by those ids in one update, and ageLastCode edits the auth table directly through the superuser
 * connection. Free functions sign HS256 tokens with any secret and read a token's claims.
 */
#include "TestAccounts.h"

#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QUuid>

namespace vt::test {

namespace {
// Base64url without padding, as JWT segments are written.
QByteArray base64Url(const QByteArray& bytes) {
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}
} // namespace

QString TestAccounts::uniqueEmail(const QString& tag) {
    // Id128 gives 32 hex digits without braces; the first 12 come from a random UUID, so two runs
    // are unlikely to meet.
    return tag + "-" + QUuid::createUuid().toString(QUuid::Id128).left(12) + "@contract.test";
}

QString TestAccounts::requestCode(const QString& email) {
    const auto reply =
        api_.send("POST", "/auth/v1/otp", QJsonObject{{"email", email}, {"create_user", true}});
    // Any non-200 answer gives an empty code, which verify then rejects, so signIn returns a user
    // without a token.
    if (reply.status != 200) {
        return {};
    }
    return MailboxReader::signInCode(mailbox_.take(email, "sign-in code"));
}

bool TestAccounts::ageLastCode(const QString& email, int seconds) const {
    // The auth service dates a sign-in code's mail in recovery_sent_at.
    return db_
        .exec("update auth.users set recovery_sent_at = recovery_sent_at - make_interval(secs => "
              "$2::int) where email = $1",
              {email, QString::number(seconds)})
        .ok;
}

TestUser TestAccounts::signIn(const QString& tag) {
    // signedIn() stays false until an access token is set, so a failed verify returns a user the
    // caller can test.
    TestUser user{uniqueEmail(tag), {}, {}, {}};
    const auto code = requestCode(user.email);
    const auto reply =
        api_.send("POST", "/auth/v1/verify",
                  QJsonObject{{"email", user.email}, {"token", code}, {"type", "email"}});
    if (reply.status != 200) {
        return user;
    }
    const auto session = reply.object();
    user.userId = session["user"].toObject()["id"].toString();
    user.accessToken = session["access_token"].toString();
    user.refreshToken = session["refresh_token"].toString();
    // Only users that got a session are recorded for release.
    userIds_ << user.userId;
    return user;
}

void TestAccounts::releaseRecoveryAccounts() const {
    if (userIds_.isEmpty()) {
        return;
    }
    // The ids are joined into an array literal such as "{id1,id2}" and cast to uuid[] for the
    // any() match.
    db_.exec("update private.recovery_accounts "
             "set reserved_by = null, reserved_until = null, vault_id = null "
             "where reserved_by = any($1::uuid[])",
             {"{" + userIds_.join(',') + "}"});
}

// The header is fixed to HS256; the signature is HMAC-SHA256 over "header.payload", base64url
// encoded and appended.
QByteArray mintToken(const QJsonObject& claims, const QByteArray& secret) {
    const auto signingInput = base64Url(R"({"alg":"HS256","typ":"JWT"})") + "." +
                              base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    const auto signature =
        QMessageAuthenticationCode::hash(signingInput, secret, QCryptographicHash::Sha256);
    return signingInput + "." + base64Url(signature);
}

QJsonObject tokenClaims(const QString& token) {
    // Nothing is verified: only the middle part is decoded, and a token without exactly three
    // parts, or with invalid JSON there, gives an empty object.
    const auto parts = token.toUtf8().split('.');
    if (parts.size() != 3) {
        return {};
    }
    return QJsonDocument::fromJson(QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding))
        .object();
}

} // namespace vt::test
