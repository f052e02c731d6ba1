#pragma once

#include <QLatin1StringView>

namespace vt::sim::bundle {

// The applications installed on the simulated Mac.
inline constexpr QLatin1StringView kSelf{"app.vantoria.Vantoria"};
inline constexpr QLatin1StringView kFinder{"com.apple.finder"};
inline constexpr QLatin1StringView kSystemSettings{"com.apple.systempreferences"};
inline constexpr QLatin1StringView kMirroring{"com.apple.ScreenContinuity"};
inline constexpr QLatin1StringView kSystemEvents{"com.apple.systemevents"};

} // namespace vt::sim::bundle
