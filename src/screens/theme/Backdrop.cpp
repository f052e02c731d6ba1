#include "screens/theme/Backdrop.h"

#include <QPainter>

namespace vt {

namespace {
const QColor kBase(10, 11, 13);
const QColor kGlow(23, 25, 31);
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
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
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
