#pragma once

#include "Registry.h"

#include <QDir>

namespace vt::gallery {

// Renders one state to OUTDIR/<name><suffix>.png; false when it could not be drawn.
bool render(const State& state, const QDir& out, const QString& suffix);

} // namespace vt::gallery
