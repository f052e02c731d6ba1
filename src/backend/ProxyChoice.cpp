#include "ProxyChoice.h"

#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>

namespace vt {

QNetworkProxy firstTunnel(const QList<QNetworkProxy>& candidates) {
    for (const QNetworkProxy& proxy : candidates) {
        if (proxy.type() == QNetworkProxy::NoProxy)
            return proxy;
        if (proxy.capabilities().testFlag(QNetworkProxy::TunnelingCapability))
            return proxy;
    }
    return QNetworkProxy(QNetworkProxy::NoProxy);
}

QNetworkProxy proxyFor(const QUrl& url) {
    // Asked with the address itself, not as a bare TCP connection: only then do the
    // environment's https_proxy and a PAC file's answer for an https address apply.
    return firstTunnel(QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url)));
}

} // namespace vt
