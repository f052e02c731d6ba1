#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace vt {

// `text` as an absolute http(s) address with a host; none for anything else, so a
// missing or relative address is never sent anywhere.
[[nodiscard]] inline std::optional<QUrl> webAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace vt
