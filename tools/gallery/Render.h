#pragma once

#include "Registry.h"

#include <QDir>

namespace vt::gallery {

// Renders one state to OUTDIR/<name><suffix>.png; false when it could not be drawn.
// With `faults`, adds the layout slips of the drawn state to it.
bool render(const State& state, const QDir& out, const QString& suffix,
            QStringList* faults = nullptr);

} // namespace vt::gallery
