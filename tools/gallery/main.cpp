#include "LayoutCheck.h"
#include "Registry.h"
#include "Render.h"
#include "screens/theme/AppFonts.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTextStream>

// vantoria-gallery OUTDIR renders every state at 1x to OUTDIR/<name>.png, then runs
// itself again at 2x for OUTDIR/<name>@2x.png, and lists the names. GALLERY_FONT names
// another font family (a wider one, such as "DejaVu Sans", shows where long text wraps).
// With --check it also looks for layout slips in every state (see LayoutCheck.h), prints
// each one, and fails when there is any.
int main(int argc, char* argv[]) {
    // Pictures must not depend on the machine: offscreen, software, a fixed locale,
    // time zone and font.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("TZ", "America/New_York");
    qputenv("LANG", "en_US.UTF-8");
    bool second = false;
    bool check = false;
    QString pictures; // --pictures DIR: each PNG there must equal this rendering of it
    for (int i = 2; i < argc; ++i) {
        second = second || QByteArray(argv[i]) == "--2x";
        check = check || QByteArray(argv[i]) == "--check";
        if (QByteArray(argv[i]) == "--pictures" && i + 1 < argc)
            pictures = QString::fromLocal8Bit(argv[++i]);
    }
    if (second)
        qputenv("QT_SCALE_FACTOR", "2");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    QTextStream err(stderr);
    if (argc < 2) {
        err << "usage: vantoria-gallery OUTDIR\n";
        return 2;
    }
    // The app's own faces, from the same resources the app loads them from.
    if (!vt::AppFonts::use()) {
        err << "the Inter faces are missing from the resources (Debian package fonts-inter)\n";
        return 1;
    }
    if (qEnvironmentVariableIsSet("GALLERY_FONT")) {
        QFont font(qEnvironmentVariable("GALLERY_FONT"));
        font.setHintingPreference(QFont::PreferNoHinting);
        QGuiApplication::setFont(font);
    }

    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        err << "cannot create " << out.path() << "\n";
        return 1;
    }
    const QString suffix = second ? QStringLiteral("@2x") : QString();
    QTextStream listing(stdout);
    int failures = 0;
    for (const vt::gallery::State& state : vt::gallery::allStates()) {
        QStringList faults;
        if (vt::gallery::render(state, out, suffix, check ? &faults : nullptr)) {
            listing << out.filePath(state.name + suffix + QStringLiteral(".png")) << "\n";
            for (const QString& fault : faults)
                err << state.name << suffix << ": " << fault << "\n";
            failures += faults.isEmpty() ? 0 : 1;
        } else {
            err << "could not render " << state.name << "\n";
            ++failures;
        }
        listing.flush();
    }
#if defined(Q_OS_MACOS)
    // The pictures are drawn with Inter, which the Mac build does not load: there the
    // system font draws every screen, so the pictures hold on Linux only.
    if (!pictures.isEmpty()) {
        err << "pictures not compared: they are drawn with Inter, which macOS does not load\n";
        pictures.clear();
    }
#endif
    if (!pictures.isEmpty()) {
        const QDir shown(pictures);
        for (const QString& name : shown.entryList({QStringLiteral("*.png")}, QDir::Files)) {
            const QString difference = vt::gallery::pictureDifference(QImage(shown.filePath(name)),
                                                                      QImage(out.filePath(name)));
            if (!difference.isEmpty()) {
                err << shown.filePath(name) << " is not today's rendering: " << difference << "\n";
                ++failures;
            }
        }
    }
    if (!second) {
        QProcess twice;
        twice.setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList arguments{QString::fromLocal8Bit(argv[1]), QStringLiteral("--2x")};
        if (check)
            arguments << QStringLiteral("--check");
        twice.start(QCoreApplication::applicationFilePath(), arguments);
        twice.waitForFinished(-1);
        if (twice.exitStatus() != QProcess::NormalExit || twice.exitCode() != 0)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
