#include "ContentDecoding.h"

#include <zlib.h>

namespace vt {

namespace {
// zlib's window bits: a gzip member, a zlib stream, or bare deflate blocks.
constexpr int kGzip = 16 + MAX_WBITS;
constexpr int kZlib = MAX_WBITS;
constexpr int kRaw = -MAX_WBITS;

bool hasZlibHeader(const QByteArray& body) {
    if (body.size() < 2)
        return false;
    const auto method = static_cast<unsigned char>(body[0]);
    const auto flags = static_cast<unsigned char>(body[1]);
    return (method & 0x0f) == Z_DEFLATED && (method * 256 + flags) % 31 == 0;
}

std::optional<QByteArray> inflateWhole(const QByteArray& body, int windowBits, qint64 maxBytes) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
    stream.avail_in = static_cast<uInt>(body.size());
    QByteArray out;
    char chunk[16 * 1024];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        if (out.size() > maxBytes)
            result = Z_MEM_ERROR;
        else if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            result = Z_BUF_ERROR; // the input ran out before the stream's end
    }
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole ? std::optional<QByteArray>(std::move(out)) : std::nullopt;
}
} // namespace

std::optional<QByteArray> decodeContent(const QByteArray& body, QByteArrayView encoding,
                                        qint64 maxBytes) {
    const QByteArray name = encoding.toByteArray().trimmed().toLower();
    if (name.isEmpty() || name == "identity")
        return body;
    if (name == "gzip" || name == "x-gzip")
        return inflateWhole(body, kGzip, maxBytes);
    if (name == "deflate") {
        // Meant as a zlib stream; some servers send bare deflate blocks instead.
        return inflateWhole(body, hasZlibHeader(body) ? kZlib : kRaw, maxBytes);
    }
    return std::nullopt;
}

} // namespace vt
