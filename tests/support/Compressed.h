#pragma once

#include <QByteArray>

#include <zlib.h>

namespace vt::test {

// `plain` as a whole gzip member, zlib stream or bare deflate blocks.
inline QByteArray compressed(const QByteArray& plain, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(plain.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}
inline QByteArray gzipped(const QByteArray& plain) {
    return compressed(plain, 16 + MAX_WBITS);
}
inline QByteArray zlibbed(const QByteArray& plain) {
    return compressed(plain, MAX_WBITS);
}
inline QByteArray rawDeflated(const QByteArray& plain) {
    return compressed(plain, -MAX_WBITS);
}

// A reply with these headers and body bytes, framed by Content-Length unless the
// headers say otherwise.
inline QByteArray replyBytes(const QByteArray& headers, const QByteArray& body,
                             bool withLength = true) {
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + headers;
    if (withLength)
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    return head + "Connection: close\r\n\r\n" + body;
}

} // namespace vt::test
