#include "account/MemoryStore.h"
#include "account/StoreCheck.h"
#if defined(Q_OS_MACOS)
#include "platform/mac/KeychainStore.h"
#else
#include "account/SecretServiceStore.h"
#endif

#include <QtTest>

#include <memory>

using namespace vt;

namespace {

// A store without a working back end: saves vanish (as with no Secret Service).
class DroppingStore final : public SecureStore {
public:
    bool save(const QByteArray&, const QString&) override { return true; }
    std::optional<QByteArray> load(const QString&) override { return std::nullopt; }
    void remove(const QString&) override {}
};

// A store that answers every load with the same old bytes, whatever was saved.
class StaleStore final : public SecureStore {
public:
    bool save(const QByteArray&, const QString&) override { return true; }
    std::optional<QByteArray> load(const QString&) override { return QByteArray(16, 'x'); }
    void remove(const QString&) override {}
};

} // namespace

// The same contract for every store: replace on save, nothing on a missing item,
// silent removal, bytes kept exactly (the empty blob too).
class SecureStoreTest : public QObject {
    Q_OBJECT

    static std::unique_ptr<SecureStore> make(const QString& kind) {
        if (kind == QLatin1String("memory"))
            return std::make_unique<MemoryStore>();
#if defined(Q_OS_MACOS)
        return std::make_unique<mac::KeychainStore>();
#else
        return std::make_unique<SecretServiceStore>();
#endif
    }

    void addStores() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("memory") << "memory";
#if defined(Q_OS_MACOS)
        QTest::newRow("keychain") << "keychain";
#else
        if (qEnvironmentVariableIsSet("VANTORIA_SECRET_SERVICE"))
            QTest::newRow("secret service") << "secret";
#endif
    }

private slots:
    void initTestCase() {
        if (!qEnvironmentVariableIsSet("VANTORIA_SECRET_SERVICE"))
            qInfo("Secret Service not under test here; run through with-secret-service.sh");
    }

    void keepsBytesExactly_data() {
        addStores();
    }
    void keepsBytesExactly() {
        QFETCH(QString, kind);
        auto store = make(kind);
        const QString account = QStringLiteral("test-bytes");
        store->remove(account);
        QCOMPARE(store->load(account), std::nullopt);

        QByteArray binary;
        for (int i = 0; i < 256; ++i)
            binary.append(char(i));
        const QList<QByteArray> blobs = {QByteArray("{\"a\":1}"), QByteArray(""), binary};
        for (const QByteArray& blob : blobs) {
            QVERIFY(store->save(blob, account));
            const auto loaded = store->load(account);
            QVERIFY(loaded.has_value());
            QCOMPARE(*loaded, blob);
        }
        store->remove(account);
    }

    void saveReplacesAndRemoveIsSilent_data() {
        addStores();
    }
    void saveReplacesAndRemoveIsSilent() {
        QFETCH(QString, kind);
        auto store = make(kind);
        const QString a = QStringLiteral("account-a");
        const QString b = QStringLiteral("account-b");
        QVERIFY(store->save("first", a));
        QVERIFY(store->save("second", a));
        QVERIFY(store->save("other", b));
        QCOMPARE(store->load(a), std::optional<QByteArray>("second"));
        QCOMPARE(store->load(b), std::optional<QByteArray>("other"));

        store->remove(a);
        store->remove(a);
        QCOMPARE(store->load(a), std::nullopt);
        QCOMPARE(store->load(b), std::optional<QByteArray>("other"));
        store->remove(b);
    }

    // The launch check passes on a store that works and leaves no item behind.
    void launchCheckPassesOnAWorkingStore_data() {
        addStores();
    }
    void launchCheckPassesOnAWorkingStore() {
        QFETCH(QString, kind);
        auto store = make(kind);
        QVERIFY(storeKeepsItems(*store));
        QVERIFY(storeKeepsItems(*store));
        QCOMPARE(store->load(QStringLiteral("store-check")), std::nullopt);
    }

    void launchCheckFailsOnABrokenStore() {
        DroppingStore dropping;
        QVERIFY(!storeKeepsItems(dropping));
        StaleStore stale;
        QVERIFY(!storeKeepsItems(stale));
    }

#if !defined(Q_OS_MACOS)
    void secretServiceKeepsOneItemPerAccount() {
        if (!qEnvironmentVariableIsSet("VANTORIA_SECRET_SERVICE"))
            QSKIP("needs a Secret Service");
        SecretServiceStore store;
        store.save("one", "dup");
        QCOMPARE(store.load("dup"), std::optional<QByteArray>("one"));
        store.save("two", "dup");
        QCOMPARE(store.load("dup"), std::optional<QByteArray>("two"));
        store.remove("dup");
        // Had the first save left an item behind, it would come back now.
        QCOMPARE(store.load("dup"), std::nullopt);
    }

    void withoutSecretServiceNothingIsFound() {
        if (!qEnvironmentVariableIsSet("VANTORIA_NO_SECRET_SERVICE"))
            QSKIP("run with an unreachable session bus");
        SecretServiceStore store;
        store.save("x", "session");
        QCOMPARE(store.load("session"), std::nullopt);
        store.remove("session");
        QVERIFY(!storeKeepsItems(store));
    }
#endif
};

QTEST_GUILESS_MAIN(SecureStoreTest)
#include "SecureStoreTest.moc"
