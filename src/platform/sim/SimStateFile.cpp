/*
 * Keeps the privacy records in a JSON file. attach loads the file once into SimPrivacy, then
 * rewrites it whenever an Accessibility or Automation signal fires.
 */
#include "SimStateFile.h"

#include "SimPrivacy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace vt::sim {

namespace {

// A larger file is not read, so it loads as a fresh Mac.
constexpr qint64 kMaxSize = 4096;

QJsonObject read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxSize)
        return {};
    // A file that will not open, or holds bad JSON, gives an empty object, which restore treats as
    // all switches off and never asked.
    return QJsonDocument::fromJson(file.readAll()).object();
}

void write(const QString& path, const QJsonObject& record) {
    // Creates the folder on first save.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(record).toJson());
    // QSaveFile writes to a temporary file and commit replaces the target, so a failed write
    // leaves the old file in place.
    file.commit();
}

} // namespace

QString SimStateFile::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/simulated-mac.json");
}

void SimStateFile::attach(SimPrivacy& privacy, const QString& path) {
    // The restore runs before the connections are made, so the signals it emits do not write the
    // file back.
    privacy.restore(read(path));
    const auto save = [&privacy, path] { write(path, privacy.record()); };
    // With privacy as context, the connections end when it is destroyed; consent-question and
    // policy changes are not saved.
    QObject::connect(&privacy, &SimPrivacy::accessibilityChanged, &privacy, save);
    QObject::connect(&privacy, &SimPrivacy::automationChanged, &privacy, save);
}

} // namespace vt::sim
