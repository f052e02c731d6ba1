#pragma once

#include <QJsonObject>
#include <QString>

namespace vt {

// The build's settings, read from the information dictionary (the bundle's Info.plist on
// macOS, Info.json beside the executable elsewhere). Values that are absent or not
// strings read as empty.
struct Config {
    QString supabaseURL;
    QString supabaseAnonKey;
    bool devBuild = false;
    QString version;
    QString updateFeedURL;

    [[nodiscard]] bool isComplete() const {
        return !supabaseURL.isEmpty() && !supabaseAnonKey.isEmpty();
    }

    static Config fromInfo(const QJsonObject& info);

    // Reads the running app's information dictionary once, on first use.
    static const Config& current();
};

// Loads an information dictionary; a missing or unreadable file is an empty one.
QJsonObject loadInfoDictionary(const QString& path);

} // namespace vt
