#pragma once

#include "TestCa.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <chrono>
#include <memory>

class QTcpSocket;

namespace vt::test {

// A server on a free loopback port that answers each request the way a test scripts it,
// over plain TCP or TLS: which bytes, how soon, how fast, and how the connection ends.
class WireServer : public QObject {
public:
    // Close: the TLS close notice (over TLS), then the connection's end.
    // Cut: the connection's end alone, as when a peer or a middlebox drops it.
    enum class Ending { Close, Cut };

    struct Script {
        QByteArray reply;
        // Answer as soon as the request's head arrived, and never read its body.
        bool early = false;
        // Send the reply one byte at a time, this far apart.
        std::chrono::milliseconds drip{0};
        Ending ending = Ending::Close;
    };

    // Over TLS when `tls` is given, with its server certificate.
    explicit WireServer(Script script, const TestCa* tls = nullptr);
    ~WireServer() override;

    [[nodiscard]] QString baseURL() const;

    // The request line of each request that arrived, e.g. "GET /?x=1 HTTP/1.1".
    QList<QByteArray> requestLines;

private:
    void accept();
    void answer(QTcpSocket* socket);
    void end(QTcpSocket* socket);

    Script script_;
    bool tls_;
    std::unique_ptr<QTcpServer> server_;
};

} // namespace vt::test
