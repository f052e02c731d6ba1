#include "screens/theme/ContinuousRect.h"

#include <QPainter>

namespace vt {

QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius) {
    QPainterPath path;
    // The corner's reach along each edge; small rectangles shrink the radius to fit.
    constexpr qreal kReach = 1.52866483;
    const qreal r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2 / kReach);
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    const qreal l = rect.left(), t = rect.top(), rt = rect.right(), b = rect.bottom();
    // One corner as three cubic segments, for the top-right; the others are mirrored.
    const auto corner = [&](QPointF origin, qreal sx, qreal sy, bool clockwiseFromTop) {
        const auto at = [&](qreal along, qreal across) {
            return clockwiseFromTop ? QPointF(origin.x() + sx * along, origin.y() + sy * across)
                                    : QPointF(origin.x() + sx * across, origin.y() + sy * along);
        };
        path.lineTo(at(kReach * r, 0));
        path.cubicTo(at(1.08849323 * r, 0), at(0.86840689 * r, 0.02065624 * r),
                     at(0.66993427 * r, 0.06549600 * r));
        path.cubicTo(at(0.37282392 * r, 0.13247259 * r), at(0.13247259 * r, 0.37282392 * r),
                     at(0.06549600 * r, 0.66993427 * r));
        path.cubicTo(at(0.02065624 * r, 0.86840689 * r), at(0, 1.08849323 * r), at(0, kReach * r));
    };
    path.moveTo(l + kReach * r, t);
    corner({rt, t}, -1, 1, true);   // top-right, from the top edge down
    corner({rt, b}, -1, -1, false); // bottom-right, from the right edge
    corner({l, b}, 1, -1, true);    // bottom-left, from the bottom edge
    corner({l, t}, 1, 1, false);    // top-left, from the left edge
    path.closeSubpath();
    return path;
}

ContinuousRect::ContinuousRect(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void ContinuousRect::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, width(), height());
    painter->fillPath(continuousRoundedRect(bounds, radius_), color_);
    if (borderWidth_ > 0 && borderColor_.alpha() > 0) {
        // Drawn inside the outline: the stroke's centre line is inset by half its width.
        const qreal half = borderWidth_ / 2;
        const QPainterPath inner =
            continuousRoundedRect(bounds.adjusted(half, half, -half, -half), radius_ - half);
        painter->strokePath(inner, QPen(borderColor_, borderWidth_));
    }
}

void ContinuousRect::setColor(const QColor& color) {
    if (color_ == color)
        return;
    color_ = color;
    update();
    emit appearanceChanged();
}

void ContinuousRect::setBorderColor(const QColor& color) {
    if (borderColor_ == color)
        return;
    borderColor_ = color;
    update();
    emit appearanceChanged();
}

void ContinuousRect::setBorderWidth(qreal width) {
    if (qFuzzyCompare(borderWidth_, width))
        return;
    borderWidth_ = width;
    update();
    emit appearanceChanged();
}

void ContinuousRect::setRadius(qreal radius) {
    if (qFuzzyCompare(radius_, radius))
        return;
    radius_ = radius;
    update();
    emit appearanceChanged();
}

} // namespace vt
