#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace vt {

// A rounded rectangle with continuous corners: each corner blends into its edges over
// about 1.53 times the radius instead of meeting them with a circular arc.
[[nodiscard]] QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius);

// A filled rounded rectangle with continuous corners and an optional border drawn
// inside its outline.
class ContinuousRect : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth NOTIFY appearanceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY appearanceChanged)

public:
    explicit ContinuousRect(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    [[nodiscard]] QColor color() const { return color_; }
    void setColor(const QColor& color);
    [[nodiscard]] QColor borderColor() const { return borderColor_; }
    void setBorderColor(const QColor& color);
    [[nodiscard]] qreal borderWidth() const { return borderWidth_; }
    void setBorderWidth(qreal width);
    [[nodiscard]] qreal radius() const { return radius_; }
    void setRadius(qreal radius);

signals:
    void appearanceChanged();

private:
    QColor color_ = Qt::transparent;
    QColor borderColor_ = Qt::transparent;
    qreal borderWidth_ = 0;
    qreal radius_ = 0;
};

} // namespace vt
