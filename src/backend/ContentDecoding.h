#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace vt {

// The body a reply meant, from the bytes it carried under its Content-Encoding.
// Gzip and deflate streams count only when they reach their own end with every
// check intact, so a stream cut anywhere, even in its last check bytes, gives none.
// An unknown encoding, a damaged stream or an inflated body over `maxBytes` gives none.
[[nodiscard]] std::optional<QByteArray> decodeContent(const QByteArray& body,
                                                      QByteArrayView encoding, qint64 maxBytes);

} // namespace vt
