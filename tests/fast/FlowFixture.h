#pragma once

#include "account/Auth.h"
#include "account/MemoryStore.h"
#include "backend/Supabase.h"
#include "fast/FastFlow.h"
#include "support/ScriptedTransport.h"
#include "support/VirtualClock.h"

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
        : clock(std::move(start)), flow(auth, supabase, clock, isDevBuild) {}

    ScriptedTransport transport;
    Supabase supabase{transport, QStringLiteral("https://backend.test"),
                      QStringLiteral("anon-key")};
    MemoryStore store;
    VirtualClock clock;
    Auth auth{supabase, store, clock};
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
