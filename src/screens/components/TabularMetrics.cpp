/*
 * Measures a font's widest digit and its space, and places digits into equal-width slots by
 * writing HTML letter spacing. The constructor and every real font change run measure() again.
 * slotsHtml and slotsLead combine digitWidth_ with the font's own advance for each character, so
 * both depend on measure() having run on the current font.
 */
#include "screens/components/TabularMetrics.h"

#include <QFontMetricsF>

#include <algorithm>

namespace {

bool isDigit(QChar c) {
    // Only the ASCII digits 0 to 9 count; any other character keeps its own width.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

namespace vt {

TabularMetrics::TabularMetrics(QObject* parent) : QObject(parent) {
    measure();
}

void TabularMetrics::setFont(const QFont& font) {
    // A font that compares equal but has a different resolve mask still counts as a change and is
    // measured again.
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

// A digit's spare room in its slot, split evenly on both sides.
qreal TabularMetrics::slotsLead(const QString& text, qreal gap) const {
    // When the text is empty or does not start with a digit, the lead is just the gap.
    if (text.isEmpty() || !isDigit(text.front()))
        return gap;
    const QFontMetricsF metrics(font_);
    // For example, gap 2, widest digit 10 and a first digit '1' of width 6 give 2 + (10 - 6) / 2 =
    // 4.
    return gap + (digitWidth_ - metrics.horizontalAdvance(text.front())) / 2;
}

QString TabularMetrics::slotsHtml(const QString& text, qreal gap) const {
    const QFontMetricsF metrics(font_);
    const auto spare = [&](QChar c) {
        return isDigit(c) ? (digitWidth_ - metrics.horizontalAdvance(c)) / 2 : 0.0;
    };
    QString html;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Letter spacing follows its character: this one's right share, the gap, and the
        // next one's left share.
        qreal after = spare(text.at(i)) + gap;
        if (i + 1 < text.size())
            after += spare(text.at(i + 1));
        // Each character is escaped in a span of its own, with its spacing written to three
        // decimals.
        html += QStringLiteral("<span style=\"letter-spacing:%1px\">%2</span>")
                    .arg(QString::number(after, 'f', 3), QString(text.at(i)).toHtmlEscaped());
    }
    return html;
}

} // namespace vt
