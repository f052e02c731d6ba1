#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QTcpServer>

#include <optional>

namespace vt::test {

// A one-reply-per-request HTTP/1.1 server on a free loopback port, so the request
// layer can be checked on the wire: what arrived, and how each canned reply is read.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    struct Received {
        QByteArray method;
        QByteArray target;
        QList<QPair<QByteArray, QByteArray>> headers; // names lower-cased
        QByteArray body;
        [[nodiscard]] std::optional<QByteArray> header(const QByteArray& name) const;
    };

    // Hang: never answer. CutShort: announce a longer body than is sent, then close.
    // Raw: send the bytes given to setRawReply as they are, then close.
    enum class Mode { Reply, Hang, CutShort, Raw };

    LocalHttpServer();
    [[nodiscard]] QString baseURL() const;

    void setReply(int status, QByteArray body, QByteArray contentType = "application/json");
    void setMode(Mode mode) { mode_ = mode; }
    // Sends the body as it is with this Content-Encoding header (the body must be encoded).
    void setContentEncoding(QByteArray encoding) { contentEncoding_ = std::move(encoding); }
    // A whole reply written by the test, framing and all.
    void setRawReply(QByteArray bytes) {
        mode_ = Mode::Raw;
        raw_ = std::move(bytes);
    }

    QList<Received> received;

private:
    void accept();
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    Mode mode_ = Mode::Reply;
    QByteArray contentEncoding_;
    int status_ = 200;
    QByteArray body_;
    QByteArray contentType_;
    QByteArray raw_;
};

} // namespace vt::test
