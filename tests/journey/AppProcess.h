#pragma once

#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QString>

#include <chrono>

namespace vt::test {

using namespace std::chrono_literals;

// Where one journey's app lives: a copy of the real executable beside an Info.json
// naming the test backend, and a data folder (the simulated Mac's state file) that
// survives the app's restarts.
struct AppSetup {
    QString folder;        // holds the executable copy, its Info.json and the data folder
    QString executable;    // the built app
    QString driverPlugins; // the folder holding generic/<driver plugin>
    QString backendUrl;
    QString anonKey;
    // Writes the copy and its Info.json.
    [[nodiscard]] bool prepare() const;
};

// The real app in a process of its own, offscreen, with the journey driver loaded:
// every call sends one command and waits for its answer.
class AppProcess {
public:
    explicit AppProcess(const AppSetup& setup);
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    [[nodiscard]] bool started() const { return socket_.state() == QLocalSocket::ConnectedState; }

    bool wait(const QString& label, std::chrono::milliseconds limit = 10s,
              const QString& window = {});
    bool gone(const QString& label, std::chrono::milliseconds limit = 10s);
    bool click(const QString& label, const QString& window = {},
               std::chrono::milliseconds limit = 10s);
    bool type(const QString& label, const QString& text);
    // Keys pressed in the window titled `window` ("\b" Backspace, "\r" Return).
    bool keys(const QString& window, const QString& text);
    bool closeWindow(const QString& title);
    [[nodiscard]] QString screen();
    [[nodiscard]] QJsonObject phone();

    [[nodiscard]] bool running() const { return process_.state() == QProcess::Running; }
    // Asks the app to quit as the system would (SIGTERM), through its quit guard.
    void terminate() { process_.terminate(); }
    // Waits for the process to end by itself.
    bool waitForExit(std::chrono::milliseconds limit = 10s);
    void kill(); // SIGKILL, no goodbye
    // The end of what the app wrote so far (for failure messages).
    [[nodiscard]] QString log();

private:
    QJsonObject send(QJsonObject command, std::chrono::milliseconds limit);

    QProcess process_;
    QLocalSocket socket_;
    QString socketPath_;
    QString logPath_;
    QString lastError_;
};

} // namespace vt::test
