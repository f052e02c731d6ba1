#include "backend/ContentDecoding.h"
#include "backend/HttpReplyReader.h"
#include "support/Compressed.h"

#include <QtTest>

using namespace vt;
using namespace vt::test;
using State = HttpReplyReader::State;

namespace {
constexpr qint64 kMax = 1024 * 1024;
const QByteArray kRows = "[{\"id\":\"6f1c1d2e-0000-4000-8000-000000000001\",\"lock_status\":"
                         "\"retrieval_pending\"}]";

// The reply as the transport would take it: framing read, then the body decoded.
std::optional<QByteArray> readWhole(const QByteArray& wire, qsizetype pieceSize) {
    HttpReplyReader reader(kMax);
    for (qsizetype at = 0; at < wire.size(); at += pieceSize)
        if (reader.feed(QByteArrayView(wire).sliced(at, qMin(pieceSize, wire.size() - at))) !=
            State::Reading)
            break;
    if (reader.closed() != State::Whole)
        return std::nullopt;
    return decodeContent(reader.body(), reader.header("Content-Encoding"), kMax);
}
} // namespace

class ReplyFramingTest : public QObject {
    Q_OBJECT

private slots:
    // Every reply is fed whole and one byte at a time: a split anywhere reads the same.
    void wholeOnlyWhenFramingAndStreamEnd_data() {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<bool>("whole");

        const QByteArray gz = gzipped(kRows);
        const QByteArray zl = zlibbed(kRows);
        const QByteArray chunked = "Transfer-Encoding: chunked\r\n";
        const auto chunks = [](const QByteArray& body) {
            return QByteArray::number(10, 16) + "\r\n" + body.left(10) + "\r\n" +
                   QByteArray::number(body.size() - 10, 16) + ";ext=1\r\n" + body.mid(10) + "\r\n";
        };

        QTest::newRow("plain, whole") << replyBytes("", kRows) << true;
        QTest::newRow("plain, cut") << replyBytes("", kRows).chopped(3) << false;
        QTest::newRow("empty 204") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << true;
        QTest::newRow("interim 100 first")
            << "HTTP/1.1 100 Continue\r\n\r\n" + replyBytes("", kRows) << true;
        QTest::newRow("until close") << replyBytes("", kRows, false) << true;
        QTest::newRow("headers cut") << QByteArray("HTTP/1.1 200 OK\r\nContent-Le") << false;
        QTest::newRow("nothing") << QByteArray() << false;
        QTest::newRow("not http") << QByteArray("SSH-2.0-x\r\n\r\n") << false;
        QTest::newRow("two lengths") << replyBytes("Content-Length: 3\r\n", kRows) << false;

        QTest::newRow("gzip, whole") << replyBytes("Content-Encoding: gzip\r\n", gz) << true;
        QTest::newRow("gzip, framed length cut in half")
            << replyBytes("Content-Encoding: gzip\r\n", gz).chopped(gz.size() / 2) << false;
        QTest::newRow("gzip, whole framing of half a stream")
            << replyBytes("Content-Encoding: gzip\r\n", gz.left(gz.size() / 2)) << false;
        QTest::newRow("gzip, without its 8 check bytes")
            << replyBytes("Content-Encoding: gzip\r\n", gz.chopped(8)) << false;
        QTest::newRow("gzip, a wrong check")
            << replyBytes("Content-Encoding: gzip\r\n", gz.chopped(8) + QByteArray(8, '\1'))
            << false;
        QTest::newRow("gzip, until close without check bytes")
            << replyBytes("Content-Encoding: gzip\r\n", gz.chopped(8), false) << false;
        QTest::newRow("deflate (zlib), whole")
            << replyBytes("Content-Encoding: deflate\r\n", zl) << true;
        QTest::newRow("deflate (zlib), without its check")
            << replyBytes("Content-Encoding: deflate\r\n", zl.chopped(4)) << false;
        QTest::newRow("deflate (bare), whole")
            << replyBytes("Content-Encoding: deflate\r\n", rawDeflated(kRows)) << true;
        QTest::newRow("deflate (bare), cut")
            << replyBytes("Content-Encoding: deflate\r\n", rawDeflated(kRows).chopped(2)) << false;
        QTest::newRow("unknown encoding") << replyBytes("Content-Encoding: br\r\n", kRows) << false;

        QTest::newRow("chunked, whole")
            << replyBytes(chunked, chunks(kRows) + "0\r\n\r\n", false) << true;
        QTest::newRow("chunked, trailers")
            << replyBytes(chunked, chunks(kRows) + "0\r\nX-T: 1\r\n\r\n", false) << true;
        QTest::newRow("chunked, without the last chunk")
            << replyBytes(chunked, chunks(kRows), false) << false;
        QTest::newRow("chunked, last chunk without its blank line")
            << replyBytes(chunked, chunks(kRows) + "0\r\n", false) << false;
        QTest::newRow("chunked, last data chunk missing")
            << replyBytes(chunked, chunks(kRows).left(15), false) << false;
        QTest::newRow("chunked, data longer than its size")
            << replyBytes(chunked, "2\r\nabc\r\n0\r\n\r\n", false) << false;
        QTest::newRow("chunked, size not hex")
            << replyBytes(chunked, "zz\r\nab\r\n0\r\n\r\n", false) << false;
        QTest::newRow("chunked gzip, without check bytes")
            << replyBytes("Content-Encoding: gzip\r\n" + chunked,
                          chunks(gz.chopped(8)) + "0\r\n\r\n", false)
            << false;
        QTest::newRow("chunked gzip, whole")
            << replyBytes("Content-Encoding: gzip\r\n" + chunked, chunks(gz) + "0\r\n\r\n", false)
            << true;
        QTest::newRow("another transfer coding")
            << replyBytes("Transfer-Encoding: gzip, chunked\r\n", chunks(gz) + "0\r\n\r\n", false)
            << false;
    }
    void wholeOnlyWhenFramingAndStreamEnd() {
        QFETCH(QByteArray, wire);
        QFETCH(bool, whole);
        for (const qsizetype piece :
             {qsizetype(1), qsizetype(7), qMax<qsizetype>(1, wire.size())}) {
            const std::optional<QByteArray> body = readWhole(wire, piece);
            QCOMPARE(body.has_value(), whole);
            if (body && !wire.startsWith("HTTP/1.1 204"))
                QCOMPARE(*body, kRows);
        }
    }

    void refusesBodiesOverTheCap_data() {
        QTest::addColumn<QByteArray>("wire");
        const QByteArray big(kMax + 1, 'x');
        QTest::newRow("announced") << replyBytes("", big);
        QTest::newRow("until close") << replyBytes("", big, false);
        QTest::newRow("inflated") << replyBytes("Content-Encoding: gzip\r\n", gzipped(big));
    }
    void refusesBodiesOverTheCap() {
        QFETCH(QByteArray, wire);
        QCOMPARE(readWhole(wire, 4096), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(ReplyFramingTest)
#include "ReplyFramingTest.moc"
