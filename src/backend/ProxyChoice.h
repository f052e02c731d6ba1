#pragma once

#include <QList>
#include <QNetworkProxy>
#include <QUrl>

namespace vt {

// The proxy a connection to `url` goes through: what the system's settings name for that
// address (the environment's https_proxy, http_proxy and no_proxy; System Settings and its
// PAC file on a Mac), the first of them that can carry a connection through.
[[nodiscard]] QNetworkProxy proxyFor(const QUrl& url);

// The first proxy of `candidates` that can carry a connection through (an HTTP proxy by
// CONNECT, SOCKS 5), or a direct connection when the first usable answer is "direct" or
// none is usable: caching proxies only fetch whole pages.
[[nodiscard]] QNetworkProxy firstTunnel(const QList<QNetworkProxy>& candidates);

} // namespace vt
