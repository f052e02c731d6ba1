#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vt {

// The slot widths of a tabular text, measured with the font it is drawn in and measured
// again whenever that font changes: every digit takes the widest digit's advance, a
// space the font's own space advance.
class TabularMetrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY metricsChanged)
    Q_PROPERTY(qreal digitWidth READ digitWidth NOTIFY metricsChanged)
    Q_PROPERTY(qreal spaceWidth READ spaceWidth NOTIFY metricsChanged)

public:
    explicit TabularMetrics(QObject* parent = nullptr);

    [[nodiscard]] QFont font() const { return font_; }
    void setFont(const QFont& font);
    [[nodiscard]] qreal digitWidth() const { return digitWidth_; }
    [[nodiscard]] qreal spaceWidth() const { return spaceWidth_; }

signals:
    void metricsChanged();

private:
    void measure();

    QFont font_;
    qreal digitWidth_ = 0;
    qreal spaceWidth_ = 0;
};

} // namespace vt
