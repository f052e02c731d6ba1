/*
 * Draws a named symbol into a cached image at the window's device pixel ratio and paints it
 * centred in the item. Each setter ignores an unchanged value and otherwise calls changed(), which
 * drops the cache, signals and schedules a repaint. paint() redraws the image only when the cache
 * is empty or the ratio or pixel size no longer match.
 */
#include "SymbolImage.h"

#include "Symbols.h"

#include <QPainter>
#include <QQuickWindow>
#include <QtMath>

namespace vt {

SymbolImage::SymbolImage(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitSize(size_, size_);
}

void SymbolImage::paint(QPainter* painter) {
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Rounded up to whole device pixels: 13 points at ratio 1.5 gives 20 pixels.
    const int pixels = qCeil(size_ * ratio);
    if (drawn_.isNull() || drawnRatio_ != ratio || drawn_.width() != pixels) {
        drawn_ = Symbols::render(name_, color_, pixels, Symbols::strokeFor(weight_));
        drawnRatio_ = ratio;
    }
    // An unknown name leaves drawn_ null, so nothing is painted, and the render is tried again on
    // each paint.
    if (drawn_.isNull())
        return;
    // Whole device pixels, so the strokes land where they were drawn.
    const qreal side = pixels / ratio;
    // Each offset is rounded in device pixels and then converted back, so the image starts on a
    // pixel boundary.
    const QPointF corner(qRound((width() - side) / 2 * ratio) / ratio,
                         qRound((height() - side) / 2 * ratio) / ratio);
    painter->drawImage(QRectF(corner, QSizeF(side, side)), drawn_);
}

void SymbolImage::setName(const QString& name) {
    if (name_ == name)
        return;
    name_ = name;
    changed();
}

void SymbolImage::setColor(const QColor& color) {
    if (color_ == color)
        return;
    color_ = color;
    changed();
}

void SymbolImage::setSize(qreal size) {
    if (qFuzzyCompare(size_, size))
        return;
    size_ = size;
    // The implicit size follows the symbol size, so an item given no explicit size takes the
    // symbol's.
    setImplicitSize(size_, size_);
    changed();
}

void SymbolImage::setWeight(int weight) {
    if (weight_ == weight)
        return;
    weight_ = weight;
    changed();
}

bool SymbolImage::valid() const {
    return Symbols::exists(name_);
}

void SymbolImage::changed() {
    drawn_ = {};
    emit appearanceChanged();
    update();
}

} // namespace vt
