/*
 * Loads symbol SVG text from the resources, caches it by name, rewrites its colour and stroke
 * width, and rasterises the result with Qt SVG. render calls tinted, which reads through source.
 * exists also goes through source, so an unknown name caches empty text and the file is not
 * reopened on later calls. The cache is shared across the process behind a mutex, so paints on
 * different render threads can call these functions together.
 */
#include "Symbols.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace vt {

namespace {

// The files are read once; every tint starts from the same text. Windows may paint on
// their own render threads.
QByteArray source(const QString& name) {
    static QMutex mutex;
    static QHash<QString, QByteArray> cache;
    const QMutexLocker lock(&mutex);
    const auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    QByteArray text;
    // A file that cannot be opened leaves the text empty, and that empty entry is cached as well.
    if (QFile file(Symbols::path(name)); file.open(QIODevice::ReadOnly))
        text = file.readAll();
    cache.insert(name, text);
    return text;
}

} // namespace

QString Symbols::path(const QString& name) {
    return QStringLiteral(":/Vantoria/Icons/") + name + QStringLiteral(".svg");
}

bool Symbols::exists(const QString& name) {
    return !name.isEmpty() && !source(name).isEmpty();
}

QByteArray Symbols::tinted(const QString& name, const QColor& color, qreal strokeWidth) {
    if (name.isEmpty())
        return {};
    QByteArray text = source(name);
    if (text.isEmpty())
        return text;
    // Only the quoted literal "currentColor" is swapped. HexRgb drops the alpha, which render
    // applies separately.
    text.replace("\"currentColor\"", "\"" + color.name(QColor::HexRgb).toLatin1() + "\"");
    // Matches each stroke-width attribute whose value is a plain number.
    static const QRegularExpression width(QStringLiteral("stroke-width=\"[0-9.]+\""));
    QString svg = QString::fromUtf8(text);
    // Every match gets the same width, with up to 3 significant digits, so 2.6 is written as
    // "2.6".
    svg.replace(width,
                QStringLiteral("stroke-width=\"%1\"").arg(QString::number(strokeWidth, 'g', 3)));
    return svg.toUtf8();
}

// Thresholds are inclusive lower bounds: 650 gives 2.4, and anything below 500 gives 2.0.
qreal Symbols::strokeFor(int weight) {
    // QFont weights: Normal 400, Medium 500, DemiBold 600, Bold 700.
    if (weight >= 700)
        return 2.6;
    if (weight >= 600)
        return 2.4;
    if (weight >= 500)
        return 2.2;
    return 2.0;
}

QImage Symbols::render(const QString& name, const QColor& color, int pixels, qreal strokeWidth) {
    const QByteArray svg = tinted(name, color, strokeWidth);
    // A missing symbol or a size of zero or less gives a null image.
    if (svg.isEmpty() || pixels <= 0)
        return {};
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    }
    // An opaque colour needs no fading, so the first drawing is returned as it is.
    if (color.alpha() == 255)
        return image;
    // A see-through tint fades the whole symbol, so strokes do not darken where they cross.
    QImage faded(image.size(), image.format());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    // alphaF runs from 0 to 1, so an alpha of 128 paints the symbol at about half opacity.
    painter.setOpacity(color.alphaF());
    painter.drawImage(0, 0, image);
    painter.end();
    return faded;
}

} // namespace vt
