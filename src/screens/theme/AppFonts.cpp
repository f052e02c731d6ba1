#include "screens/theme/AppFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace vt {

QStringList AppFonts::faces() {
    QStringList paths;
    for (const char* face : {"Regular", "Medium", "SemiBold", "Bold", "Italic"})
        paths << QStringLiteral(":/Vantoria/Fonts/Inter-%1.otf").arg(QLatin1String(face));
    return paths;
}

bool AppFonts::use() {
#if defined(Q_OS_MACOS)
    return true;
#else
    for (const QString& path : faces()) {
        if (QFontDatabase::addApplicationFont(path) < 0)
            return false;
    }
    QFont font(QStringLiteral("Inter"));
    font.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(font);
    return true;
#endif
}

} // namespace vt
