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

    // `text` as rich text in which each digit sits in the middle of a slot as wide as the
    // widest digit, the slots `gap` apart and `gap` after the last (for selectable text,
    // where a row of slots cannot be used). Other characters keep their own width.
    Q_INVOKABLE QString slotsHtml(const QString& text, qreal gap) const;
    // The room to leave before `text` laid out by slotsHtml so that its slots sit in the
    // middle of its box: the gap, and the first digit's share of its slot.
    Q_INVOKABLE qreal slotsLead(const QString& text, qreal gap) const;

signals:
    void metricsChanged();

private:
    void measure();

    QFont font_;
    qreal digitWidth_ = 0;
    qreal spaceWidth_ = 0;
};

} // namespace vt
