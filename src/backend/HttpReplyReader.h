#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

namespace vt {

// Reads one HTTP/1.1 reply from a connection that closes after it, and tells whether
// the reply arrived whole. A body framed by Content-Length or by chunks is whole only
// where its framing says it ends; only a reply with neither may end with the connection.
class HttpReplyReader {
public:
    enum class State { Reading, Whole, Broken };

    // `bodiless`: the reply to a HEAD request, which ends after its headers whatever
    // length they announce.
    explicit HttpReplyReader(qint64 maxBodyBytes, bool bodiless = false)
        : maxBodyBytes_(maxBodyBytes), bodiless_(bodiless) {}

    State feed(QByteArrayView bytes);
    // The peer closed the connection (after everything it sent was fed). `endsBody`:
    // whether that close may end a body framed by nothing else; a close that might be
    // a cut (TLS without its close notice) may not.
    State closed(bool endsBody = true);

    [[nodiscard]] State state() const { return state_; }
    [[nodiscard]] int status() const { return status_; }
    // The value of the first header of that name (any case), empty when absent.
    [[nodiscard]] QByteArray header(QByteArrayView name) const;
    [[nodiscard]] const QByteArray& body() const { return body_; }

private:
    enum class Part { StatusLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailers };
    enum class Framing { None, Length, Chunked, UntilClose };

    bool step();
    bool takeLine(QByteArray& line);
    bool readStatusLine(const QByteArray& line);
    bool readHeader(const QByteArray& line);
    bool startBody();
    bool readChunkSize(const QByteArray& line);
    State fail();
    State done();

    qint64 maxBodyBytes_;
    bool bodiless_;
    State state_ = State::Reading;
    Part part_ = Part::StatusLine;
    Framing framing_ = Framing::None;
    QByteArray pending_;
    qsizetype headBytes_ = 0;
    int status_ = 0;
    QList<QPair<QByteArray, QByteArray>> headers_;
    QByteArray body_;
    qint64 remaining_ = 0;
};

} // namespace vt
