#include "Config.h"

#if defined(Q_OS_MACOS)
#include "MainBundleInfo.h"
#endif

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>

namespace vt {

namespace {
QString stringAt(const QJsonObject& info, const char* key) {
    const QJsonValue value = info.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}
} // namespace

Config Config::fromInfo(const QJsonObject& info) {
    Config config;
    config.supabaseURL = stringAt(info, "SupabaseURL");
    config.supabaseAnonKey = stringAt(info, "SupabaseAnonKey");
    config.devBuild = info.value(QLatin1String("VTDevBuild")).toBool(false);
    config.version = stringAt(info, "CFBundleShortVersionString");
    config.updateFeedURL = stringAt(info, "VTUpdateFeedURL");
    return config;
}

const Config& Config::current() {
#if defined(Q_OS_MACOS)
    static const Config config = fromInfo(mainBundleInfoDictionary());
#else
    static const Config config = fromInfo(
        loadInfoDictionary(QCoreApplication::applicationDirPath() + QStringLiteral("/Info.json")));
#endif
    return config;
}

QJsonObject loadInfoDictionary(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.read(1024 * 1024));
    return document.isObject() ? document.object() : QJsonObject();
}

} // namespace vt
