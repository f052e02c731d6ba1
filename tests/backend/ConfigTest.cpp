#include "backend/Config.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using vt::Config;

class ConfigTest : public QObject {
    Q_OBJECT
private slots:
    void readsInfoDictionary_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("dev");

        QTest::newRow("complete") << QByteArray("{\"SupabaseURL\":\"https://x.example\","
                                                "\"SupabaseAnonKey\":\"k\",\"VTDevBuild\":true}")
                                  << "https://x.example"
                                  << "k" << true << true;
        QTest::newRow("empty key")
            << QByteArray("{\"SupabaseURL\":\"https://x\",\"SupabaseAnonKey\":\"\"}") << "https://x"
            << "" << false << false;
        QTest::newRow("white space is not trimmed")
            << QByteArray("{\"SupabaseURL\":\" \",\"SupabaseAnonKey\":\" \"}") << " "
            << " " << true << false;
        QTest::newRow("non-strings read as empty; dev flag only as a Boolean")
            << QByteArray("{\"SupabaseURL\":5,\"SupabaseAnonKey\":null,\"VTDevBuild\":\"YES\"}")
            << ""
            << "" << false << false;
        QTest::newRow("not json") << QByteArray("SupabaseURL=x") << ""
                                  << "" << false << false;
    }
    void readsInfoDictionary() {
        QFETCH(QByteArray, json);
        QTemporaryDir dir;
        const QString path = dir.filePath("Info.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(json);
        file.close();

        const Config config = Config::fromInfo(vt::loadInfoDictionary(path));
        QTEST(config.supabaseURL, "url");
        QTEST(config.supabaseAnonKey, "key");
        QTEST(config.isComplete(), "complete");
        QTEST(config.devBuild, "dev");
    }

    void missingFileIsEmpty() {
        const Config config = Config::fromInfo(vt::loadInfoDictionary("/nonexistent/Info.json"));
        QVERIFY(!config.isComplete());
    }
};

QTEST_GUILESS_MAIN(ConfigTest)
#include "ConfigTest.moc"
