#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

namespace vt {

// The screens' outline symbols: SVG files in the app's resources, drawn on a 24-unit grid
// with strokes in "currentColor". A symbol is tinted by putting the colour in its place,
// so it stays sharp at every size and scale.
struct Symbols {
    // The resource path of the symbol called `name` (its file name without ".svg").
    [[nodiscard]] static QString path(const QString& name);
    [[nodiscard]] static bool exists(const QString& name);
    // The symbol's SVG with its strokes in `color` (its alpha left out) and `strokeWidth`
    // grid units wide; empty when there is no such symbol.
    [[nodiscard]] static QByteArray tinted(const QString& name, const QColor& color,
                                           qreal strokeWidth);
    // The stroke width that matches a text weight beside the symbol (Font.Normal to Bold).
    [[nodiscard]] static qreal strokeFor(int weight);
    // The symbol drawn into a transparent square of `pixels` device pixels, faded by the
    // colour's alpha; a null image when there is no such symbol.
    [[nodiscard]] static QImage render(const QString& name, const QColor& color, int pixels,
                                       qreal strokeWidth);
};

} // namespace vt
