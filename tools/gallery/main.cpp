#include "Registry.h"
#include "Render.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QProcess>
#include <QTextStream>

// vantoria-gallery OUTDIR renders every state at 1x to OUTDIR/<name>.png, then runs
// itself again at 2x for OUTDIR/<name>@2x.png, and lists the names. GALLERY_FONT names
// another font family (a wider one, such as "DejaVu Sans", shows where long text wraps).
int main(int argc, char* argv[]) {
    // Pictures must not depend on the machine: offscreen, software, a fixed locale,
    // time zone and font.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qputenv("TZ", "America/New_York");
    qputenv("LANG", "en_US.UTF-8");
    const bool second = argc > 2 && QByteArray(argv[2]) == "--2x";
    if (second)
        qputenv("QT_SCALE_FACTOR", "2");
    QGuiApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    QTextStream err(stderr);
    if (argc < 2) {
        err << "usage: vantoria-gallery OUTDIR\n";
        return 2;
    }
    for (const char* face : {"Regular", "Medium", "SemiBold", "Bold"}) {
        const QString path =
            QStringLiteral("/usr/share/fonts/opentype/inter/Inter-%1.otf").arg(QLatin1String(face));
        if (QFontDatabase::addApplicationFont(path) < 0) {
            err << "missing font " << path << " (Debian package fonts-inter)\n";
            return 1;
        }
    }
    QFontDatabase::addApplicationFont(QStringLiteral(
        "/usr/share/fonts/truetype/materialdesignicons-webfont/materialdesignicons-webfont.ttf"));
    QFont font(qEnvironmentVariable("GALLERY_FONT", QStringLiteral("Inter")));
    font.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(font);

    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        err << "cannot create " << out.path() << "\n";
        return 1;
    }
    const QString suffix = second ? QStringLiteral("@2x") : QString();
    QTextStream listing(stdout);
    int failures = 0;
    for (const vt::gallery::State& state : vt::gallery::allStates()) {
        if (vt::gallery::render(state, out, suffix)) {
            listing << out.filePath(state.name + suffix + QStringLiteral(".png")) << "\n";
        } else {
            err << "could not render " << state.name << "\n";
            ++failures;
        }
        listing.flush();
    }
    if (!second) {
        QProcess twice;
        twice.setProcessChannelMode(QProcess::ForwardedChannels);
        twice.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLocal8Bit(argv[1]), QStringLiteral("--2x")});
        twice.waitForFinished(-1);
        if (twice.exitStatus() != QProcess::NormalExit || twice.exitCode() != 0)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
