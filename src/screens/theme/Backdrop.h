#pragma once

#include <QQuickPaintedItem>
#include <QRadialGradient>
#include <QTransform>
#include <QtQml/qqmlregistration.h>

namespace vt {

// The glow above the window's top edge, as a gradient and the transform that squeezes
// it vertically so it reaches 0.48 of the height while keeping 0.72 of the width.
struct BackdropGlow {
    QRadialGradient gradient;
    QTransform transform;
};
[[nodiscard]] BackdropGlow backdropGlow(qreal width, qreal height);

// The window background: the base colour with the glow over it, clipped to the item.
class Backdrop : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit Backdrop(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
};

} // namespace vt
