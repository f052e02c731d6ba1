#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace vt {

// Parses an internet date-time such as 2026-03-01T18:05:09+00:00 or ...09Z: full date,
// "T", time with colons and whole seconds, and a zone that must be there.
[[nodiscard]] std::optional<QDateTime> parseInternetDateTime(const QString& text);

// `moment` in UTC with whole seconds and a trailing Z, e.g. 2026-03-01T18:05:09Z.
[[nodiscard]] QString internetDateTime(const QDateTime& moment);

} // namespace vt
