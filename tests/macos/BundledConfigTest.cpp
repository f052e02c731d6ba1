#include "backend/Config.h"
#include "backend/MainBundleInfo.h"

#include <QtTest>

using vt::Config;

// The built app's Info.plist read the way the app reads it: the values the build was
// configured with, the development flag as a real Boolean.
class BundledConfigTest : public QObject {
    Q_OBJECT
private slots:
    void theBundleCarriesTheBuildsSettings() {
        const QString bundle = qEnvironmentVariable("VANTORIA_APP_BUNDLE");
        QVERIFY(!bundle.isEmpty());
        const QJsonObject info = vt::bundleInfoDictionary(bundle);
        QVERIFY(!info.isEmpty());
        QVERIFY(info.value(QStringLiteral("VTDevBuild")).isBool());

        const Config config = Config::fromInfo(info);
        QCOMPARE(config.supabaseURL, QStringLiteral(VT_EXPECTED_URL));
        QCOMPARE(config.supabaseAnonKey, QStringLiteral(VT_EXPECTED_KEY));
        QCOMPARE(config.version, QStringLiteral(VT_EXPECTED_VERSION));
        QCOMPARE(config.devBuild, bool(VT_EXPECTED_DEV));
    }

    void aFolderThatIsNoBundleReadsAsEmpty() {
        QTemporaryDir empty;
        QVERIFY(!Config::fromInfo(vt::bundleInfoDictionary(empty.path())).isComplete());
    }
};

QTEST_GUILESS_MAIN(BundledConfigTest)
#include "BundledConfigTest.moc"
