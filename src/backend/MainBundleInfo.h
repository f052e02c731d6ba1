#pragma once

#include <QJsonObject>
#include <QString>

namespace vt {

// A bundle's information dictionary as JSON values: strings stay strings, Booleans stay
// Booleans, other numbers become numbers; anything else is left out, so a key of the
// wrong type reads as absent. Apple platforms only.
QJsonObject mainBundleInfoDictionary();
// The same for the bundle at `bundlePath`; empty when there is no bundle there.
QJsonObject bundleInfoDictionary(const QString& bundlePath);

} // namespace vt
