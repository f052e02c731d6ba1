// The 1 MiB reply cap: a request refused for its reply's size changes
// nothing, and an oversized result never passes through the server's memory.
#include "BackendFixture.h"
#include "ServerBeside.h"
#include "VaultSteps.h"

#include <QFile>
#include <QtTest>

#include <memory>

using namespace vt::test;

namespace {
// A "VmRSS"-style line of /proc/PID/status, in KiB; -1 when unreadable.
qint64 statusKib(qint64 pid, const QByteArray& field) {
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const auto& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':')) {
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}
} // namespace

class ReplyCapTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<BackendFixture> backend;

    void removeVaults(const QString& userId) const {
        backend->db.exec("delete from public.vaults where owner_id = $1::uuid", {userId});
    }

private slots:
    void initTestCase() {
        backend = std::make_unique<BackendFixture>();
        if (!backend->problem().isEmpty()) {
            QFAIL(qPrintable(backend->problem()));
        }
    }

    // Ten vaults locked by one request whose reply would be about 1.2 MB.
    void oversizedReplyChangesNothing() {
        const auto owner = backend->accounts.signIn("cap-lock");
        QVERIFY(owner.signedIn());
        QVERIFY(vault::insertBulk(backend->db, owner.userId, 10, 120000));
        const auto reply = backend->api.send(
            "PATCH", "/rest/v1/vaults?lock_status=eq.setup_incomplete&select=id,note",
            QJsonObject{{"lock_status", "retrieval_pending"}}, owner.accessToken,
            "return=representation");
        const auto locked = backend->db.exec("select count(*) from public.vaults where owner_id = "
                                             "$1::uuid and locked_at is not null",
                                             {owner.userId});
        removeVaults(owner.userId);
        QVERIFY(locked.ok);
        qInfo("figure: lock of 10 vaults with a 1.2 MB reply: status %d, fasts started %s",
              reply.status, qPrintable(locked.rows.value(0).value(0)));
        QCOMPARE(reply.status, 500);
        QCOMPARE(reply.object()["code"].toString(), "54000");
        QCOMPARE(locked.rows.value(0).value(0), "0");
    }

    // Reads of a list of about 30 MB, on a server of its own to measure.
    void oversizedReadsStayOutOfMemory() {
        const ServerBeside beside(backend->env, {});
        QVERIFY2(beside.problem().isEmpty(), qPrintable(beside.problem()));
        const ApiClient api(backend->env, beside.port());
        const auto owner = backend->accounts.signIn("cap-memory");
        QVERIFY(owner.signedIn());
        QVERIFY(vault::insertBulk(backend->db, owner.userId, 1000, 30000));
        QCOMPARE(api.send("GET", "/rest/v1/vaults?select=id&limit=1", {}, owner.accessToken).status,
                 200);
        const auto before = statusKib(beside.pid(), "VmRSS");
        QList<int> statuses;
        for (int i = 0; i < 4; ++i) {
            const auto reply =
                api.send("GET", "/rest/v1/vaults?select=id,note", {}, owner.accessToken);
            statuses.append(reply.status);
            QVERIFY(reply.body.size() < 1024);
        }
        const auto after = statusKib(beside.pid(), "VmRSS");
        const auto peak = statusKib(beside.pid(), "VmHWM");
        removeVaults(owner.userId);
        qInfo("figure: 4 reads of a 30 MB list: server RSS %lld KiB before, %lld KiB after, "
              "peak %lld KiB",
              before, after, peak);
        QCOMPARE(statuses, (QList<int>{500, 500, 500, 500}));
        QVERIFY(before > 0);
        QVERIFY2(peak - before < 12 * 1024, "the server held the oversized result");
    }
};

QTEST_GUILESS_MAIN(ReplyCapTest)
#include "ReplyCapTest.moc"
