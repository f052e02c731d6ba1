#include "screens/components/TabularMetrics.h"

#include <QFontMetricsF>

#include <algorithm>

namespace vt {

TabularMetrics::TabularMetrics(QObject* parent) : QObject(parent) {
    measure();
}

void TabularMetrics::setFont(const QFont& font) {
    if (font == font_ && font.resolveMask() == font_.resolveMask())
        return;
    font_ = font;
    measure();
    emit metricsChanged();
}

void TabularMetrics::measure() {
    const QFontMetricsF metrics(font_);
    qreal widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    digitWidth_ = widest;
    spaceWidth_ = metrics.horizontalAdvance(QChar(' '));
}

} // namespace vt
