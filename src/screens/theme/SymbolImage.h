#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vt {

// One of the screens' outline symbols (see Symbols), `size` points square, centred in
// the item, in `color`, its strokes as heavy as text of `weight` beside it. Drawn at the
// window's pixel density, so it is sharp at 1x and 2x.
class SymbolImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY appearanceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal size READ size WRITE setSize NOTIFY appearanceChanged)
    Q_PROPERTY(int weight READ weight WRITE setWeight NOTIFY appearanceChanged)
    // False when `name` names no symbol in the resources.
    Q_PROPERTY(bool valid READ valid NOTIFY appearanceChanged)

public:
    explicit SymbolImage(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;

    [[nodiscard]] QString name() const { return name_; }
    void setName(const QString& name);
    [[nodiscard]] QColor color() const { return color_; }
    void setColor(const QColor& color);
    [[nodiscard]] qreal size() const { return size_; }
    void setSize(qreal size);
    [[nodiscard]] int weight() const { return weight_; }
    void setWeight(int weight);
    [[nodiscard]] bool valid() const;

signals:
    void appearanceChanged();

private:
    void changed();

    QString name_;
    QColor color_ = Qt::black;
    qreal size_ = 13;
    int weight_ = 400;
    // The last drawing, kept while nothing about it changes.
    QImage drawn_;
    qreal drawnRatio_ = 0;
};

} // namespace vt
