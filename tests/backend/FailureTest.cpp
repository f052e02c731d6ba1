#include "backend/Supabase.h"

#include <QtTest>

using vt::Supabase;

class FailureTest : public QObject {
    Q_OBJECT
private slots:
    void decodesErrorBodies_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");

        QTest::newRow("error_code and msg win over error and message")
            << 400
            << QByteArray("{\"error_code\":\"otp_expired\",\"msg\":\"Token has expired\","
                          "\"error\":\"x\",\"message\":\"y\"}")
            << "otp_expired"
            << "Token has expired";
        QTest::newRow("error and error_description")
            << 400
            << QByteArray("{\"error\":\"invalid_grant\",\"error_description\":\"Bad token\"}")
            << "invalid_grant"
            << "Bad token";
        QTest::newRow("html body")
            << 500 << QByteArray("<html><body>oops</body></html>") << "http_500"
            << "Something went wrong (500).";
        QTest::newRow("numeric error_code falls back to error")
            << 422 << QByteArray("{\"error_code\":42,\"error\":\"named\",\"message\":\"m\"}")
            << "named"
            << "m";
        QTest::newRow("numeric error_code, no error")
            << 422 << QByteArray("{\"error_code\":42}") << "http_422"
            << "Something went wrong (422).";
        QTest::newRow("only code is never read")
            << 409 << QByteArray("{\"code\":\"23505\",\"message\":\"duplicate\"}") << "http_409"
            << "duplicate";
        QTest::newRow("null msg falls through to message")
            << 400 << QByteArray("{\"msg\":null,\"message\":\"second\"}") << "http_400"
            << "second";
        QTest::newRow("empty strings are used unchanged")
            << 400 << QByteArray("{\"error_code\":\"\",\"msg\":\"\"}") << ""
            << "";
        QTest::newRow("array top level")
            << 502 << QByteArray("[{\"error_code\":\"x\"}]") << "http_502"
            << "Something went wrong (502).";
        QTest::newRow("empty body") << 0 << QByteArray() << "http_0"
                                    << "Something went wrong (0).";
        QTest::newRow("truncated json") << 401 << QByteArray("{\"error_code\":\"a") << "http_401"
                                        << "Something went wrong (401).";
        QTest::newRow("nested object values count as absent")
            << 400 << QByteArray("{\"error\":{\"code\":1},\"msg\":[\"x\"]}") << "http_400"
            << "Something went wrong (400).";
    }
    void decodesErrorBodies() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        QFETCH(QString, message);
        const Supabase::Failure failure = Supabase::failure(status, body);
        QCOMPARE(failure.status, status);
        QCOMPARE(failure.code, code);
        QCOMPARE(failure.message, message);
    }

    void hugeGarbageBodyIsHandled() {
        const QByteArray junk(4 * 1024 * 1024, '{');
        const auto failure = Supabase::failure(500, junk);
        QCOMPARE(failure.code, QStringLiteral("http_500"));
    }
};

QTEST_GUILESS_MAIN(FailureTest)
#include "FailureTest.moc"
