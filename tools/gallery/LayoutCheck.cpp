/*
 * Finds layout faults in a live Qt Quick item tree, and compares a stored picture with a fresh
 * rendering. layoutFaults hands the root to walk, which goes depth-first through the shown items.
 * At each item it checks text fit, symbol validity and overlapping sibling texts. When the item is
 * a card, it also checks every descendant against the card's scene rectangle. pictureDifference
 * works on images alone.
 */
#include "LayoutCheck.h"

#include <QImage>
#include <QQuickItem>

#include <algorithm>

#include <vector>

namespace vt::gallery {

namespace {

// Slips under half a point are rounding.
constexpr qreal kSlack = 0.5;

// An item counts only when it is visible, not fully transparent and of positive width and height;
// walk drops such an item together with its whole subtree.
bool shown(const QQuickItem* item) {
    return item->isVisible() && item->opacity() > 0 && item->width() > 0 && item->height() > 0;
}

bool isText(const QQuickItem* item) {
    return item->inherits("QQuickText");
}

// Maps the item's own box into scene coordinates, so items under different parents can be compared
// in one frame.
QRectF sceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Builds labels like QQuickText#title "Sign in": the class name, then '#' and the object name when
// one is set, then up to 40 characters of a text's content.
QString nameOf(const QQuickItem* item) {
    QString name = QString::fromLatin1(item->metaObject()->className());
    if (!item->objectName().isEmpty())
        name += QLatin1Char('#') + item->objectName();
    if (isText(item))
        name += QStringLiteral(" \"%1\"").arg(item->property("text").toString().left(40));
    return name;
}

QString rectText(const QRectF& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A card or panel: an item filled by a ContinuousRect that draws a border.
bool isCard(const QQuickItem* item) {
    // The first bordered ContinuousRect child that matches the item's size within kSlack and sits
    // exactly at 0,0 makes a card; any offset at all disqualifies it.
    for (const QQuickItem* child : item->childItems()) {
        if (child->inherits("vt::ContinuousRect") && child->property("borderWidth").toReal() > 0 &&
            qAbs(child->width() - item->width()) < kSlack &&
            qAbs(child->height() - item->height()) < kSlack && child->x() == 0 && child->y() == 0)
            return true;
    }
    return false;
}

void checkText(const QQuickItem* text, QStringList& faults) {
    // Wrapping or eliding text is laid out to fit, and empty text draws nothing, so only
    // non-wrapping, non-eliding, non-empty text is measured.
    const bool wraps = text->property("wrapMode").toInt() != 0; // Text.NoWrap
    const bool elides = text->property("elide").toInt() != Qt::ElideNone;
    if (wraps || elides || text->property("text").toString().isEmpty())
        return;
    const qreal width = text->property("contentWidth").toReal();
    const qreal height = text->property("contentHeight").toReal();
    // contentWidth 120.4 in a 120-wide item passes, while 120.6 is reported; height is judged the
    // same way.
    if (width > text->width() + kSlack || height > text->height() + kSlack)
        faults << QStringLiteral("%1 draws %2x%3 in an item %4x%5")
                      .arg(nameOf(text))
                      .arg(width)
                      .arg(height)
                      .arg(text->width())
                      .arg(text->height());
}

void checkSiblings(const QQuickItem* parent, QStringList& faults) {
    std::vector<const QQuickItem*> texts;
    for (const QQuickItem* child : parent->childItems()) {
        if (shown(child) && isText(child) && !child->property("text").toString().isEmpty())
            texts.push_back(child);
    }
    // Each unordered pair is tested once because j starts after i, and the overlap must exceed
    // kSlack in both width and height, so texts that only share an edge pass.
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const QRectF both = sceneRect(texts[i]).intersected(sceneRect(texts[j]));
            if (both.width() > kSlack && both.height() > kSlack)
                faults << QStringLiteral("%1 overlaps %2 at %3")
                              .arg(nameOf(texts[i]), nameOf(texts[j]), rectText(both));
        }
    }
}

// `bounds` stays the card's scene rectangle through the whole recursion while `item` descends, so
// every descendant is measured against the card itself, not against its own parent.
void checkInside(const QQuickItem* card, const QRectF& bounds, const QQuickItem* item,
                 QStringList& faults) {
    for (const QQuickItem* child : item->childItems()) {
        // A bare shape (a focus halo, a popover's arrow, a pop-up's shadow) is drawn
        // outside on purpose.
        const bool bareShape =
            child->childItems().isEmpty() &&
            (child->inherits("vt::ContinuousRect") || child->inherits("QQuickRectangle") ||
             child->inherits("QQuickBorderImage"));
        if (!shown(child) || bareShape)
            continue;
        const QRectF r = sceneRect(child);
        // A child outside the bounds is reported once and its descendants are not searched. A
        // child inside is descended into only when it does not clip, since a clipping child keeps
        // its own descendants within itself.
        if (r.left() < bounds.left() - kSlack || r.top() < bounds.top() - kSlack ||
            r.right() > bounds.right() + kSlack || r.bottom() > bounds.bottom() + kSlack)
            faults << QStringLiteral("%1 at %2 leaves %3 at %4")
                          .arg(nameOf(child), rectText(r), nameOf(card), rectText(bounds));
        else if (!child->clip())
            checkInside(card, bounds, child, faults);
    }
}

void walk(const QQuickItem* item, QStringList& faults) {
    if (!shown(item))
        return;
    if (isText(item))
        checkText(item, faults);
    if (item->inherits("vt::SymbolImage") && !item->property("valid").toBool())
        faults << QStringLiteral("%1 names no symbol: \"%2\"")
                      .arg(nameOf(item), item->property("name").toString());
    checkSiblings(item, faults);
    // Nested cards are each checked against their own bounds, and the outer card also checks the
    // inner card's descendants.
    if (isCard(item))
        checkInside(item, sceneRect(item), item, faults);
    for (const QQuickItem* child : item->childItems())
        walk(child, faults);
}

} // namespace

QString pictureDifference(const QImage& picture, const QImage& rendered) {
    if (rendered.isNull())
        return QStringLiteral("no state renders it");
    if (picture.size() != rendered.size())
        return QStringLiteral("%1x%2 against %3x%4")
            .arg(picture.width())
            .arg(picture.height())
            .arg(rendered.width())
            .arg(rendered.height());
    const QImage a = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage b = rendered.convertToFormat(QImage::Format_ARGB32);
    qint64 changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // Alpha is ignored: a pixel counts as changed only when its largest red, green or blue
            // difference exceeds 24, so a shift of exactly 24 in every channel still passes.
            const int most = std::max({qAbs(qRed(rowA[x]) - qRed(rowB[x])),
                                       qAbs(qGreen(rowA[x]) - qGreen(rowB[x])),
                                       qAbs(qBlue(rowA[x]) - qBlue(rowB[x]))});
            changed += most > 24 ? 1 : 0;
        }
    }
    // A few hundred pixels of anti-aliasing may move between machines.
    const qint64 allowed = qint64(a.width()) * a.height() / 500;
    // The allowance is one pixel in 500, rounded down. An 800x600 picture allows 960, and exactly
    // 960 changed pixels still match because the test is strictly greater.
    if (changed > allowed)
        return QStringLiteral("%1 pixels differ (at most %2 may)").arg(changed).arg(allowed);
    return {};
}

QStringList layoutFaults(QQuickItem* root) {
    QStringList faults;
    // A null root yields an empty list, the same as a tree with no faults.
    if (root)
        walk(root, faults);
    return faults;
}

} // namespace vt::gallery
