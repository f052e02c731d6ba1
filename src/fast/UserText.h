#pragma once

#include <QString>

namespace vt {

// `text` without white space and line breaks at either end.
[[nodiscard]] QString trimmedText(const QString& text);

// The first `count` user-perceived characters (grapheme clusters) of `text`.
[[nodiscard]] QString firstCharacters(const QString& text, int count);

} // namespace vt
