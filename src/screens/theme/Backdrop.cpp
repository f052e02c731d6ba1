#include "screens/theme/Backdrop.h"

#include <QPainter>

#include <cmath>

namespace vt {

namespace {
const QColor kBase(10, 11, 13);
const QColor kGlow(23, 25, 31);
// The glow is smooth: painted this many times smaller and stretched, it looks the same
// and its texture takes a sixty-fourth of the memory.
constexpr qreal kTextureScale = 8;
} // namespace

BackdropGlow backdropGlow(qreal width, qreal height) {
    const QPointF centre(0.5 * width, -0.1 * height);
    const qreal radius = 0.72 * width;
    QRadialGradient gradient(centre, radius);
    QColor clear = kGlow;
    clear.setAlpha(0);
    gradient.setColorAt(0, kGlow);
    gradient.setColorAt(1, clear);
    const qreal scaleY = radius > 0 ? (0.48 * height) / radius : 1;
    QTransform transform;
    transform.translate(centre.x(), centre.y());
    transform.scale(1, scaleY);
    transform.translate(-centre.x(), -centre.y());
    return {gradient, transform};
}

Backdrop::Backdrop(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setOpaquePainting(true);
    const auto resized = [this] {
        setTextureSize(QSize(std::max(1, int(std::ceil(width() / kTextureScale))),
                             std::max(1, int(std::ceil(height() / kTextureScale)))));
        update();
    };
    connect(this, &QQuickItem::widthChanged, this, resized);
    connect(this, &QQuickItem::heightChanged, this, resized);
}

void Backdrop::paint(QPainter* painter) {
    const QRectF bounds(0, 0, width(), height());
    painter->fillRect(bounds, kBase);
    const BackdropGlow glow = backdropGlow(width(), height());
    painter->save();
    painter->setClipRect(bounds);
    painter->setTransform(glow.transform, true);
    // The squeezed glow still has to cover the whole item after the transform.
    painter->fillRect(glow.transform.inverted().mapRect(bounds), glow.gradient);
    painter->restore();
}

} // namespace vt
