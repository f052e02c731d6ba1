/*
 * Registers the bundled font files with Qt's font database and makes the regular family the
 * application font. On macOS nothing is loaded. faces() gives the resource paths in a fixed order,
 * and use() walks them and stops at the first one that fails to register.
 */
#include "screens/theme/AppFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>

namespace vt {

QStringList AppFonts::faces() {
    QStringList paths;
    for (const char* face : {"Regular", "Medium", "SemiBold", "Bold", "Italic"})
        paths << QStringLiteral(":/Vantoria/Fonts/Inter-%1.otf").arg(QLatin1String(face));
    for (const char* face : {"Text-Regular", "Text-Bold", "Digits-Medium"})
        paths << QStringLiteral(":/Vantoria/Fonts/Vantoria%1.otf").arg(QLatin1String(face));
    return paths;
}

bool AppFonts::use() {
#if defined(Q_OS_MACOS)
    // On macOS, use() reports success without touching the fonts.
    return true;
#else
    for (const QString& path : faces()) {
        // An uncompressed resource is handed over in place instead of being copied onto
        // the heap (about 270 kB a face).
        const QResource resource(path);
        const int id =
            resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
                ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                      reinterpret_cast<const char*>(resource.data()), resource.size()))
                : QFontDatabase::addApplicationFont(path);
        // A result of -1 means registration failed. Faces added before the failing one stay
        // registered, and the application font is not set.
        if (id < 0)
            return false;
    }
    QFont font(QStringLiteral("Inter"));
    // Turning hinting off keeps the glyph outlines from being snapped to the pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(font);
    return true;
#endif
}

} // namespace vt
