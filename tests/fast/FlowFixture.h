#pragma once

#include "account/Auth.h"
#include "account/MemoryStore.h"
#include "backend/Supabase.h"
#include "fast/FastFlow.h"
#include "support/EventLoop.h"
#include "support/ScriptedTransport.h"
#include "support/VirtualClock.h"
#include "support/mac/FakeMac.h"

#include <QDateTime>

namespace vt::test {

inline QDateTime utc(const char* isoText) {
    QDateTime moment = QDateTime::fromString(QString::fromLatin1(isoText), Qt::ISODateWithMs);
    moment.setTimeSpec(Qt::UTC);
    return moment;
}

// A fast flow over a signed-out session, a recording transport and a virtual clock.
struct FlowFixture {
    explicit FlowFixture(QDateTime start = utc("2026-03-01T10:07:30"), bool isDevBuild = false)
        : clock(std::move(start)), flow(auth, supabase, clock, Typer(mac, clock), isDevBuild) {}

    ScriptedTransport transport;
    Supabase supabase{transport, QStringLiteral("https://backend.test"),
                      QStringLiteral("anon-key")};
    MemoryStore store;
    VirtualClock clock;
    Auth auth{supabase, store, clock};
    FakeMac mac;
    FastFlow flow;
};

inline FastFlow::RunningFast sampleFast() {
    return {QStringLiteral("2f7c1d2e-0000-4000-8000-000000000001"),
            QStringLiteral("Kitchen phone"),
            FastFlow::Device::Ipad,
            QStringLiteral("Back by dinner"),
            utc("2026-03-01T18:05:09"),
            utc("2026-03-02T06:05:09")};
}

} // namespace vt::test

namespace vt::test {

// Signs the fixture's session in as `email` through a scripted verify, then forgets
// the requests made so far.
inline void signIn(FlowFixture& f, const QString& email) {
    settle();
    auto verify = f.auth.verify(email, QStringLiteral("12345678"));
    f.transport.reply(200, QStringLiteral("{\"access_token\":\"tok\",\"refresh_token\":\"r\","
                                          "\"expires_in\":3600,\"user\":{\"email\":\"%1\"}}")
                               .arg(email)
                               .toUtf8());
    settle();
    f.transport.sent.clear();
}

inline QString pathOf(const HttpRequest& request) {
    return request.url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority);
}

// A vault row as the server sends it after a lock: locked now, running for `lengthMs`.
inline QByteArray lockedRow(const QString& id, const QDateTime& lockedAt, qint64 lengthMs,
                            const QString& status = QStringLiteral("retrieval_pending")) {
    return QStringLiteral("{\"id\":\"%1\",\"name\":\"iPhone\",\"device\":\"iphone\",\"note\":null,"
                          "\"locked_at\":\"%2\",\"delay_duration_ms\":%3,\"lock_status\":\"%4\"}")
        .arg(id, lockedAt.toUTC().toString(Qt::ISODate), QString::number(lengthMs), status)
        .toUtf8();
}

} // namespace vt::test
