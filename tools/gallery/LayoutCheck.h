#pragma once

#include <QString>
#include <QStringList>

class QImage;
class QQuickItem;

namespace vt::gallery {

// The layout slips a picture can show, found in the item tree under `root`:
// - a text drawn wider or higher than its item that neither wraps nor elides;
// - a child leaving the bounds of the card or panel that holds it (an item with a
//   bordered ContinuousRect filling it), unless something in between clips it; a bare
//   shape with nothing inside (a focus halo, a popover's arrow, a pop-up's shadow) may
//   reach outside;
// - two sibling texts that overlap;
// - a symbol whose name is not among the symbols in the resources.
// Each fault is one line naming the items.
QStringList layoutFaults(QQuickItem* root);

// How a picture differs from a fresh rendering of its state beyond font rasterising
// noise (a different size, or more than a few pixels changed); empty when they match.
QString pictureDifference(const QImage& picture, const QImage& rendered);

} // namespace vt::gallery
