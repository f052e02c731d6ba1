#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <memory>

class QTcpSocket;

namespace vt::test {

// An HTTP proxy on a free loopback port that only tunnels (CONNECT), as a company's proxy
// does for https addresses. Every tunnel ends at 127.0.0.1 on the port asked for, whatever
// the host name, so a request that arrives went through here. With `demandCredentials`
// it answers every CONNECT with 407 instead.
class ConnectProxy : public QObject {
public:
    explicit ConnectProxy(bool demandCredentials = false);
    ~ConnectProxy() override;

    [[nodiscard]] QString address() const;

    // The request line of each CONNECT that arrived, e.g. "CONNECT localhost:443 HTTP/1.1".
    QList<QByteArray> requestLines;

private:
    void accept();
    void readHead(QTcpSocket* client);
    void tunnel(QTcpSocket* client, quint16 port, const QByteArray& early);

    bool demandCredentials_;
    std::unique_ptr<QTcpServer> server_;
};

} // namespace vt::test
