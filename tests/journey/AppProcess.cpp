#include "AppProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <unistd.h>

namespace vt::test {

bool AppSetup::prepare() const {
    QDir().mkpath(folder + QStringLiteral("/data"));
    const QString copy = folder + QStringLiteral("/vantoria");
    QFile::remove(copy);
    // A hard link where it can be, so nothing big is copied.
    if (::link(QFile::encodeName(executable).constData(), QFile::encodeName(copy).constData()) !=
            0 &&
        !QFile::copy(executable, copy))
        return false;
    QFile info(folder + QStringLiteral("/Info.json"));
    if (!info.open(QIODevice::WriteOnly))
        return false;
    const QJsonObject dictionary{
        {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("0.1.0")},
        {QStringLiteral("SupabaseURL"), backendUrl},
        {QStringLiteral("SupabaseAnonKey"), anonKey},
        {QStringLiteral("VTDevBuild"), true},
        {QStringLiteral("VTUpdateFeedURL"), QString()}};
    return info.write(QJsonDocument(dictionary).toJson()) > 0;
}

AppProcess::AppProcess(const AppSetup& setup)
    : socketPath_(setup.folder + QStringLiteral("/driver.sock")),
      logPath_(setup.folder + QStringLiteral("/app.log")) {
    QFile::remove(socketPath_);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Offscreen, unless a picture of real windows is wanted (tools/readme-picture).
    environment.insert(
        QStringLiteral("QT_QPA_PLATFORM"),
        qEnvironmentVariable("VANTORIA_JOURNEY_PLATFORM", QStringLiteral("offscreen")));
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("vantoriajourney"));
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"), setup.driverPlugins);
    environment.insert(QStringLiteral("VANTORIA_JOURNEY_SOCKET"), socketPath_);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), setup.folder + QStringLiteral("/data"));
    // The driver clicks faster than a closing sheet fades out of the way.
    environment.insert(QStringLiteral("VANTORIA_MOTION"), QStringLiteral("off"));
    process_.setProcessEnvironment(environment);
    // The app's output goes to a file: a full pipe would stall it.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(logPath_, QIODevice::Append);
    process_.setProgram(setup.folder + QStringLiteral("/vantoria"));
    process_.start();
    if (!process_.waitForStarted(10000))
        return;
    QDeadlineTimer deadline(15s);
    while (!deadline.hasExpired() && process_.state() == QProcess::Running) {
        socket_.connectToServer(socketPath_);
        if (socket_.waitForConnected(200))
            return;
        QThread::msleep(50);
    }
}

AppProcess::~AppProcess() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            kill();
    }
}

QJsonObject AppProcess::send(QJsonObject command, std::chrono::milliseconds limit) {
    command.insert(QStringLiteral("timeout"), int(limit.count()));
    socket_.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
    socket_.flush();
    QDeadlineTimer deadline(limit + 5s);
    while (!socket_.canReadLine()) {
        if (deadline.hasExpired() || socket_.state() != QLocalSocket::ConnectedState) {
            lastError_ = QStringLiteral("no answer");
            return {};
        }
        socket_.waitForReadyRead(100);
    }
    QJsonObject reply = QJsonDocument::fromJson(socket_.readLine()).object();
    lastError_ = reply.value(QStringLiteral("error")).toString();
    return reply;
}

namespace {
bool okay(const QJsonObject& reply) {
    return reply.value(QStringLiteral("ok")).toBool();
}
QJsonObject command(const char* op, const QString& label = {}, const QString& window = {}) {
    return {{QStringLiteral("op"), QLatin1String(op)},
            {QStringLiteral("label"), label},
            {QStringLiteral("window"), window}};
}
} // namespace

bool AppProcess::wait(const QString& label, std::chrono::milliseconds limit,
                      const QString& window) {
    return okay(send(command("wait", label, window), limit));
}

bool AppProcess::gone(const QString& label, std::chrono::milliseconds limit) {
    return okay(send(command("gone", label), limit));
}

bool AppProcess::click(const QString& label, const QString& window,
                       std::chrono::milliseconds limit) {
    return okay(send(command("click", label, window), limit));
}

bool AppProcess::type(const QString& label, const QString& text) {
    QJsonObject typing = command("type", label);
    typing.insert(QStringLiteral("text"), text);
    return okay(send(typing, 10s));
}

bool AppProcess::keys(const QString& window, const QString& text) {
    QJsonObject pressing = command("keys", {}, window);
    pressing.insert(QStringLiteral("text"), text);
    return okay(send(pressing, 10s));
}

bool AppProcess::closeWindow(const QString& title) {
    return okay(send(command("close", {}, title), 5s));
}

QString AppProcess::screen() {
    return send(command("screen"), 5s).value(QStringLiteral("text")).toString();
}

QJsonObject AppProcess::phone() {
    return send(command("phone"), 5s);
}

bool AppProcess::waitForExit(std::chrono::milliseconds limit) {
    return process_.state() == QProcess::NotRunning || process_.waitForFinished(int(limit.count()));
}

void AppProcess::kill() {
    process_.kill();
    process_.waitForFinished(5000);
}

QString AppProcess::log() {
    QFile file(logPath_);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(4000))
                                          : QString();
}

} // namespace vt::test
