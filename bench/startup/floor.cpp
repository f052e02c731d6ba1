// The floor of the start-up benchmark: the smallest Qt Quick window, a filled 400 by 700
// rectangle with one line of text, reporting its first frame like the app does.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <chrono>
#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
Window {
    width: 400; height: 700; visible: true; color: "#0A0B0D"
    Text { anchors.centerIn: parent; text: "Floor"; color: "white" }
})");
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [] {
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::fprintf(stderr, "first-frame %lld\n",
                         static_cast<long long>(
                             std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        },
        Qt::SingleShotConnection);
    return QGuiApplication::exec();
}
