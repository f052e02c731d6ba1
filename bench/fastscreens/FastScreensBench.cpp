// Shows the running-fast screen in a window and measures what it costs while nothing
// happens but its once-a-second redraw: process CPU time over a stretch of wall time,
// and resident memory sampled every minute.
//
//   bench_fastscreens [cpu-seconds=60] [memory-minutes=10]
//   bench_fastscreens --redraws N     days of redraws in minutes: a virtual clock moves one
//                                     second a frame; memory every 10,000 frames

#include "account/Auth.h"
#include "account/MemoryStore.h"
#include "backend/Supabase.h"
#include "fast/FastFlow.h"
#include "screens/ScreenClock.h"
#include "support/ScriptedTransport.h"
#include "support/VirtualClock.h"
#include "support/mac/FakeMac.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickView>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

Q_IMPORT_QML_PLUGIN(Vantoria_ScreensPlugin)

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void runFor(int seconds) {
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
}

// The fast is in its last hour, where the clock shows minutes and seconds and so
// changes every second: the most a redraw ever does.
constexpr int kSecondsLeft = 50 * 60;
constexpr int kRewindEvery = 30 * 60;

// Moves the clock a second at a time and waits for each frame, reporting resident memory.
int redrawMany(QQuickView& view, vt::test::VirtualClock& clock, int redraws) {
    const long first = residentKiB();
    std::printf("resident memory at start: %ld KiB\n", first);
    QElapsedTimer wall;
    wall.start();
    for (int frame = 1; frame <= redraws; ++frame) {
        QEventLoop loop;
        QObject::connect(&view, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
        QTimer::singleShot(200, &loop, &QEventLoop::quit);
        // Back to the start of the last hour now and then, so the clock keeps its seconds.
        if (frame % kRewindEvery == 0)
            clock.setNow(clock.now().addSecs(-kRewindEvery));
        clock.advance(std::chrono::seconds(1));
        loop.exec();
        if (frame % 10000 == 0) {
            std::printf("after %7d redraws (%.1f days): %ld KiB (%+ld), %.0f s\n", frame,
                        frame / 86400.0, residentKiB(), residentKiB() - first,
                        wall.elapsed() / 1000.0);
            std::fflush(stdout);
        }
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Frames at once after each step of the virtual clock: no update timer, and the
    // threaded loop, which swaps frames offscreen without waiting for a real tick.
    if (argc > 2 && std::strcmp(argv[1], "--redraws") == 0) {
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
        qputenv("QSG_RENDER_LOOP", "threaded");
    }
    QGuiApplication app(argc, argv);
    const bool fast = argc > 2 && std::strcmp(argv[1], "--redraws") == 0;
    const int cpuWindow = !fast && argc > 1 ? std::atoi(argv[1]) : 60;
    const int memoryMinutes = !fast && argc > 2 ? std::atoi(argv[2]) : 10;
    const int redraws = fast ? std::atoi(argv[2]) : 0;

    vt::SystemClock systemClock;
    vt::test::VirtualClock virtualClock(systemClock.now());
    vt::Clock& clock = fast ? static_cast<vt::Clock&>(virtualClock) : systemClock;
    vt::test::ScriptedTransport transport;
    const vt::Supabase supabase(transport, QStringLiteral("https://backend.invalid"),
                                QStringLiteral("anon"));
    vt::MemoryStore store;
    vt::Auth auth(supabase, store, clock);
    vt::test::FakeMac mac;
    vt::FastFlow flow(auth, supabase, clock, vt::Typer(mac, clock), false);
    const QDateTime now = clock.now();
    flow.setStep(vt::FastFlow::Fasting{
        {QStringLiteral("bench"), QStringLiteral("Kitchen phone"), vt::FastFlow::Device::Iphone,
         QStringLiteral("Back by dinner"), now.addSecs(-3600), now.addSecs(kSecondsLeft)}});
    vt::ScreenClock screenClock(clock);

    QQuickView view;
    view.setInitialProperties({{QStringLiteral("flow"), QVariant::fromValue(&flow)},
                               {QStringLiteral("clock"), QVariant::fromValue(&screenClock)}});
    view.setSource(QUrl(QStringLiteral("qrc:/Vantoria/Screens/RunningFastScreen.qml")));
    if (view.status() != QQuickView::Ready)
        return 1;
    view.setColor(QColor(0x0A, 0x0B, 0x0D));
    view.resize(400, 560);
    int frames = 0;
    QObject::connect(&view, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
    view.show();

    runFor(3); // settle: first frames, font caches
    if (fast)
        return redrawMany(view, virtualClock, redraws);
    const double cpuStart = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    const int framesBefore = frames;
    runFor(cpuWindow);
    const double busy = cpuSeconds() - cpuStart;
    std::printf("idle CPU over %d s: %.3f s of CPU, %.2f %% of one core, %d frames\n", cpuWindow,
                busy, 100.0 * busy / (wall.elapsed() / 1000.0), frames - framesBefore);
    std::fflush(stdout);

    const long first = residentKiB();
    std::printf("resident memory at start: %ld KiB\n", first);
    for (int minute = 1; minute <= memoryMinutes; ++minute) {
        runFor(60);
        std::printf("after %2d min: %ld KiB (%+ld)\n", minute, residentKiB(),
                    residentKiB() - first);
        std::fflush(stdout);
    }
    return 0;
}
