#include "HttpReplyReader.h"

namespace vt {

namespace {
// A status line and headers larger than this are not a reply of our backend.
constexpr qsizetype kMaxHeadBytes = 64 * 1024;

bool isDigits(QByteArrayView text) {
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}
} // namespace

QByteArray HttpReplyReader::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers_)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

HttpReplyReader::State HttpReplyReader::feed(QByteArrayView bytes) {
    if (state_ != State::Reading)
        return state_;
    pending_.append(bytes.data(), bytes.size());
    while (state_ == State::Reading && step()) {
    }
    return state_;
}

HttpReplyReader::State HttpReplyReader::closed(bool endsBody) {
    if (state_ != State::Reading)
        return state_;
    if (endsBody && part_ == Part::Body && framing_ == Framing::UntilClose)
        return done();
    return fail();
}

HttpReplyReader::State HttpReplyReader::fail() {
    state_ = State::Broken;
    pending_.clear();
    return state_;
}

HttpReplyReader::State HttpReplyReader::done() {
    state_ = State::Whole;
    pending_.clear();
    return state_;
}

bool HttpReplyReader::takeLine(QByteArray& line) {
    const qsizetype end = pending_.indexOf('\n');
    if (end < 0) {
        if (headBytes_ + pending_.size() > kMaxHeadBytes)
            fail();
        return false;
    }
    headBytes_ += end + 1;
    if (headBytes_ > kMaxHeadBytes) {
        fail();
        return false;
    }
    line = pending_.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    pending_.remove(0, end + 1);
    return true;
}

// Returns true when it made progress and may be called again.
bool HttpReplyReader::step() {
    QByteArray line;
    switch (part_) {
    case Part::StatusLine:
        return takeLine(line) && readStatusLine(line);
    case Part::Headers:
        if (!takeLine(line))
            return false;
        return line.isEmpty() ? startBody() : readHeader(line);
    case Part::Body: {
        if (pending_.isEmpty())
            return false;
        const qsizetype take = framing_ == Framing::Length
                                   ? qsizetype(std::min<qint64>(remaining_, pending_.size()))
                                   : pending_.size();
        if (body_.size() + take > maxBodyBytes_) {
            fail();
            return false;
        }
        body_.append(pending_.left(take));
        pending_.remove(0, take);
        if (framing_ == Framing::Length) {
            remaining_ -= take;
            if (remaining_ == 0) {
                done();
                return false;
            }
        }
        return !pending_.isEmpty();
    }
    case Part::ChunkSize:
        return takeLine(line) && readChunkSize(line);
    case Part::ChunkData: {
        if (pending_.isEmpty())
            return false;
        const qsizetype take = qsizetype(std::min<qint64>(remaining_, pending_.size()));
        body_.append(pending_.left(take));
        pending_.remove(0, take);
        remaining_ -= take;
        if (remaining_ == 0)
            part_ = Part::ChunkEnd;
        return true;
    }
    case Part::ChunkEnd:
        if (pending_.size() < 2 && !(pending_.size() == 1 && pending_[0] != '\r'))
            return false;
        if (pending_.startsWith("\r\n")) {
            pending_.remove(0, 2);
        } else if (pending_.startsWith('\n')) {
            pending_.remove(0, 1);
        } else {
            fail();
            return false;
        }
        part_ = Part::ChunkSize;
        return true;
    case Part::Trailers:
        if (!takeLine(line))
            return false;
        if (line.isEmpty()) {
            done();
            return false;
        }
        return true;
    }
    return false;
}

bool HttpReplyReader::readStatusLine(const QByteArray& line) {
    // "HTTP/1.1 200 OK": a version, a three-digit status, an optional reason.
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() < 2 || !parts[0].startsWith("HTTP/1.") || parts[1].size() != 3 ||
        !isDigits(parts[1])) {
        fail();
        return false;
    }
    status_ = parts[1].toInt();
    headers_.clear();
    part_ = Part::Headers;
    return true;
}

bool HttpReplyReader::readHeader(const QByteArray& line) {
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || line.front() == ' ' || line.front() == '\t') {
        // Folded or nameless lines are not sent by any server we speak to.
        fail();
        return false;
    }
    headers_.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return true;
}

bool HttpReplyReader::startBody() {
    if (status_ >= 100 && status_ < 200) {
        // An interim reply (100 Continue, 103 Early Hints): the real one follows.
        part_ = Part::StatusLine;
        return true;
    }
    const QByteArray transfer = header("Transfer-Encoding").trimmed().toLower();
    QByteArray length;
    for (const auto& [key, value] : headers_) {
        if (key.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        if (!isDigits(value) || (!length.isNull() && value != length)) {
            fail();
            return false;
        }
        length = value;
    }
    if (status_ == 204 || status_ == 304 || bodiless_) {
        done();
        return false;
    }
    if (!transfer.isEmpty()) {
        // Only plain chunking: any other transfer coding cannot be checked for its end.
        if (transfer != "chunked") {
            fail();
            return false;
        }
        framing_ = Framing::Chunked;
        part_ = Part::ChunkSize;
        return true;
    }
    if (!length.isNull()) {
        bool ok = false;
        remaining_ = length.size() <= 18 ? length.toLongLong(&ok) : 0;
        if (!ok || remaining_ > maxBodyBytes_) {
            fail();
            return false;
        }
        framing_ = Framing::Length;
        part_ = Part::Body;
        if (remaining_ == 0) {
            done();
            return false;
        }
        return true;
    }
    framing_ = Framing::UntilClose;
    part_ = Part::Body;
    return true;
}

bool HttpReplyReader::readChunkSize(const QByteArray& line) {
    const qsizetype extensions = line.indexOf(';');
    const QByteArray size = (extensions < 0 ? line : line.left(extensions)).trimmed();
    bool ok = size.size() <= 15;
    const qint64 bytes = ok ? size.toLongLong(&ok, 16) : 0;
    if (!ok || size.startsWith('-') || size.startsWith('+') || size.startsWith("0x") ||
        size.startsWith("0X") || body_.size() + bytes > maxBodyBytes_) {
        fail();
        return false;
    }
    remaining_ = bytes;
    headBytes_ = 0; // the size cap holds for each line, not for the whole body
    part_ = bytes == 0 ? Part::Trailers : Part::ChunkData;
    return true;
}

} // namespace vt
