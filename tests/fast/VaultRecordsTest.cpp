/*
 * Tests the decoding of vault replies and what is derived from them, with no network and no event
 * loop. `StartReply`, `VaultRow` and `Pin` are fed raw JSON bytes, and every rejection must
 * surface as a `DecodingError`. Each accepted row is checked twice: on its own through `decodeOne`
 * and as an element of a list through `decodeList`. Decoded rows are then turned into running
 * fasts, which checks how the time zone, length, device and name are read. Last, failure codes
 * from the backend are mapped to the sentences shown to the user.
 */
#include "fast/VaultRecords.h"
#include "backend/DecodingError.h"
#include "fast/VaultMessage.h"

#include <QtTest>

using namespace vt;
using Row = VaultRow;

// QTest::addColumn and QFETCH need these types registered as metatypes; without the declarations
// the data columns below do not compile.
Q_DECLARE_METATYPE(vt::VaultRow)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// The strings given here all end in Z, so the parsed moment already carries UTC and compares as an
// instant against the decoded times.
QDateTime utc(const char* text) {
    return QDateTime::fromString(QLatin1String(text), Qt::ISODateWithMs);
}

// Builds a row with fixed id, name and device, so each case varies only the lock time and length
// it is testing.
Row row(std::optional<QString> lockedAt, std::optional<qint64> delayMs) {
    Row r;
    r.id = QStringLiteral("vault-1");
    r.name = QStringLiteral("Kitchen phone");
    r.device = QStringLiteral("iphone");
    r.lockedAt = std::move(lockedAt);
    r.delayDurationMs = delayMs;
    return r;
}

// Returns true only when a `DecodingError` is thrown. A call that returns normally gives false,
// and any other exception passes through and fails the test.
template <typename F> bool decodingFails(F decode) {
    try {
        decode();
    } catch (const DecodingError&) {
        return true;
    }
    return false;
}
} // namespace

class VaultRecordsTest : public QObject {
    Q_OBJECT
private slots:
    // A recovery key that is absent or null decodes to no recovery. A recovery that is present
    // must be an object with string email and password. Unknown members such as "x" are ignored.
    void startReply_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<bool>("hasRecovery");
        QTest::newRow("recovery account")
            << QByteArray(R"({"recovery":{"email":"spare@example.com","password":"pw"},"x":1})")
            << true << true;
        QTest::newRow("no recovery key") << QByteArray("{}") << true << false;
        QTest::newRow("recovery null") << QByteArray(R"({"recovery":null})") << true << false;
        QTest::newRow("recovery not an object")
            << QByteArray(R"({"recovery":"spare@example.com"})") << false << false;
        QTest::newRow("password missing")
            << QByteArray(R"({"recovery":{"email":"spare@example.com"}})") << false << false;
        QTest::newRow("email null")
            << QByteArray(R"({"recovery":{"email":null,"password":"pw"}})") << false << false;
        QTest::newRow("password a number")
            << QByteArray(R"({"recovery":{"email":"a@b.c","password":1234}})") << false << false;
        QTest::newRow("an array") << QByteArray("[]") << false << false;
        QTest::newRow("not JSON") << QByteArray("<html>") << false << false;
        QTest::newRow("empty") << QByteArray() << false << false;
    }
    void startReply() {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QFETCH(bool, hasRecovery);
        if (!decodes) {
            QVERIFY(decodingFails([&] { StartReply::decode(json); }));
            return;
        }
        const StartReply reply = StartReply::decode(json);
        QCOMPARE(reply.recovery.has_value(), hasRecovery);
        if (hasRecovery)
            QVERIFY((*reply.recovery == StartReply::Recovery{QStringLiteral("spare@example.com"),
                                                             QStringLiteral("pw")}));
    }

    // The decoder must accept every optional field as null or missing. It must also accept extra
    // server columns such as flow_position and deleted_at, and it must reject any field of the
    // wrong JSON type.
    void vaultRow_data() {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<Row>("expected");
        Row full = row(QStringLiteral("2026-03-01T18:05:09.123+00:00"), 3'600'000);
        full.note = QStringLiteral("Read");
        full.lockStatus = QStringLiteral("retrieval_pending");
        QTest::newRow("every field")
            << QByteArray(R"({"id":"vault-1","name":"Kitchen phone","device":"iphone",)"
                          R"("note":"Read","locked_at":"2026-03-01T18:05:09.123+00:00",)"
                          R"("delay_duration_ms":3600000,"lock_status":"retrieval_pending",)"
                          R"("flow_position":"done","deleted_at":null})")
            << true << full;
        Row bare;
        bare.id = QStringLiteral("vault-2");
        QTest::newRow("optionals null")
            << QByteArray(R"({"id":"vault-2","name":null,"device":null,"note":null,)"
                          R"("locked_at":null,"delay_duration_ms":null,"lock_status":null})")
            << true << bare;
        // A missing optional gives the same row as an explicit null, so both cases share `bare`.
        QTest::newRow("optionals missing") << QByteArray(R"({"id":"vault-2"})") << true << bare;
        Row whole = bare;
        whole.delayDurationMs = 3'600'000;
        // A whole number written as 3600000.0 still counts as an integer length.
        QTest::newRow("length written with a fraction of zero")
            << QByteArray(R"({"id":"vault-2","delay_duration_ms":3600000.0})") << true << whole;
        // 9007199254740993 is 2^53 + 1, which a double cannot hold. Decoding it exactly shows that
        // the length is read as a 64-bit integer and not through a double.
        whole.delayDurationMs = 9'007'199'254'740'993LL;
        QTest::newRow("length beyond double precision")
            << QByteArray(R"({"id":"vault-2","delay_duration_ms":9007199254740993})") << true
            << whole;
        const auto fails = [](const char* name, const char* json) {
            QTest::newRow(name) << QByteArray(json) << false << Row();
        };
        fails("id missing", R"({"name":"x"})");
        fails("id null", R"({"id":null})");
        fails("id a number", R"({"id":7})");
        fails("name a number", R"({"id":"v","name":5})");
        fails("device a boolean", R"({"id":"v","device":true})");
        fails("note an object", R"({"id":"v","note":{}})");
        fails("locked_at a number", R"({"id":"v","locked_at":1772388309})");
        fails("length as text", R"({"id":"v","delay_duration_ms":"3600000"})");
        fails("length with a fraction", R"({"id":"v","delay_duration_ms":1.5})");
        fails("length beyond 64 bits", R"({"id":"v","delay_duration_ms":1e20})");
        fails("lock_status an array", R"({"id":"v","lock_status":[]})");
    }
    // Each failing object must also make `decodeList` fail when wrapped in an array, so one bad
    // element spoils the whole list.
    void vaultRow() {
        QFETCH(QByteArray, object);
        QFETCH(bool, decodes);
        QFETCH(Row, expected);
        if (!decodes) {
            QVERIFY(decodingFails([&] { Row::decodeOne(object); }));
            QVERIFY(decodingFails([&] { Row::decodeList("[" + object + "]"); }));
            return;
        }
        QVERIFY(Row::decodeOne(object) == expected);
        // Two copies are decoded so that the check also covers the element after the first.
        const QList<Row> rows = Row::decodeList("[" + object + "," + object + "]");
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows.at(1) == expected);
    }

    // `decodeList` must see a top-level array and `decodeOne` a single object; the wrong shape, or
    // null, is rejected.
    void replyShapes() {
        QCOMPARE(Row::decodeList("[]").size(), 0);
        QVERIFY(decodingFails([] { Row::decodeList(R"({"id":"v"})"); }));
        QVERIFY(decodingFails([] { Row::decodeList(R"([{"id":"v"}, 3])"); }));
        QVERIFY(decodingFails([] { Row::decodeList(R"([{"id":"v"}, {"id":4}])"); }));
        QVERIFY(decodingFails([] { Row::decodeOne(R"([{"id":"v"}])"); }));
        QVERIFY(decodingFails([] { Row::decodeOne("null"); }));

        // A pin must be a JSON string, which keeps its leading zeros: "0042" stays four
        // characters, and the number 42 is refused.
        const QList<Pin> pins = Pin::decodeList(R"([{"pin":"0042","vault_id":"v"}])");
        QCOMPARE(pins.size(), 1);
        QCOMPARE(pins.front().pin, QStringLiteral("0042"));
        QCOMPARE(Pin::decodeList("[]").size(), 0);
        QVERIFY(decodingFails([] { Pin::decodeList(R"([{"pin":42}])"); }));
        QVERIFY(decodingFails([] { Pin::decodeList(R"([{"pin":null}])"); }));
        QVERIFY(decodingFails([] { Pin::decodeList(R"([{}])"); }));
        QVERIFY(decodingFails([] { Pin::decodeList(R"({"pin":"0042"})"); }));
    }

    // A running fast exists only when locked_at has an explicit zone, a T separator, seconds and a
    // real date, and when a length is present. Its start is the lock instant in UTC with fractions
    // of a second dropped, and its end is the start plus the length.
    void runningFastTimes_data() {
        QTest::addColumn<Row>("row");
        QTest::addColumn<QDateTime>("startedAt"); // invalid: no running fast
        QTest::addColumn<QDateTime>("endsAt");
        const QDateTime start = utc("2026-03-01T18:05:09Z");
        QTest::newRow("zulu") << row(QStringLiteral("2026-03-01T18:05:09Z"), 3'600'000) << start
                              << utc("2026-03-01T19:05:09Z");
        QTest::newRow("half second dropped")
            << row(QStringLiteral("2026-03-01T18:05:09.5+00:00"), 3'600'000) << start
            << utc("2026-03-01T19:05:09Z");
        // 20:05:09.123456+02:00 is 18:05:09 UTC once the microseconds are dropped; with a length
        // of 0 the end equals the start.
        QTest::newRow("microseconds and an offset")
            << row(QStringLiteral("2026-03-01T20:05:09.123456+02:00"), 0) << start << start;
        // 12:35:09-05:30 is 18:05:09 UTC, and 1500 ms later gives 18:05:10.500.
        QTest::newRow("negative offset") << row(QStringLiteral("2026-03-01T12:35:09-05:30"), 1'500)
                                         << start << utc("2026-03-01T18:05:10.500Z");
        QTest::newRow("thirty days") << row(QStringLiteral("2026-03-01T18:05:09Z"), 2'592'000'000LL)
                                     << start << utc("2026-03-31T18:05:09Z");
        // A length of 9e18 ms would overflow a date. The expected end is the start plus 10^15 ms,
        // so the length is capped before it is added.
        QTest::newRow("absurd length stays representable")
            << row(QStringLiteral("2026-03-01T18:05:09Z"), 9'000'000'000'000'000'000LL) << start
            << start.addMSecs(1'000'000'000'000'000LL);
        const auto none = [](const char* name, Row r) {
            QTest::newRow(name) << r << QDateTime() << QDateTime();
        };
        none("no zone", row(QStringLiteral("2026-03-01T18:05:09"), 3'600'000));
        none("fraction without zone", row(QStringLiteral("2026-03-01T18:05:09.5"), 3'600'000));
        none("space for T", row(QStringLiteral("2026-03-01 18:05:09Z"), 3'600'000));
        none("no seconds", row(QStringLiteral("2026-03-01T18:05Z"), 3'600'000));
        none("offset without colon", row(QStringLiteral("2026-03-01T18:05:09+0000"), 3'600'000));
        none("no such day", row(QStringLiteral("2026-02-30T18:05:09Z"), 3'600'000));
        none("not a date", row(QStringLiteral("yesterday"), 3'600'000));
        none("not locked", row(std::nullopt, 3'600'000));
        none("no length", row(QStringLiteral("2026-03-01T18:05:09Z"), std::nullopt));
    }
    void runningFastTimes() {
        QFETCH(Row, row);
        QFETCH(QDateTime, startedAt);
        QFETCH(QDateTime, endsAt);
        const auto fast = row.runningFast();
        QCOMPARE(fast.has_value(), startedAt.isValid());
        if (!fast)
            return;
        QCOMPARE(fast->startedAt, startedAt);
        QCOMPARE(fast->endsAt, endsAt);
        QCOMPARE(fast->id, row.id);
    }

    // The device is matched exactly against "ipad", and anything else, including "IPAD" or null,
    // becomes iPhone. A null name becomes "Fast", but an empty name stays empty.
    void runningFastDefaults_data() {
        QTest::addColumn<std::optional<QString>>("device");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<std::optional<QString>>("note");
        QTest::addColumn<FastFlow::Device>("expectedDevice");
        QTest::addColumn<QString>("expectedName");
        using O = std::optional<QString>;
        const O none;
        QTest::newRow("ipad") << O(QStringLiteral("ipad")) << O(QStringLiteral("Den"))
                              << O(QStringLiteral("Read")) << FastFlow::Device::Ipad
                              << QStringLiteral("Den");
        QTest::newRow("IPAD in capitals")
            << O(QStringLiteral("IPAD")) << O(QStringLiteral("Den")) << none
            << FastFlow::Device::Iphone << QStringLiteral("Den");
        QTest::newRow("device null, name null")
            << none << none << O(QString()) << FastFlow::Device::Iphone << QStringLiteral("Fast");
        QTest::newRow("unknown device, empty name")
            << O(QStringLiteral("watch")) << O(QString()) << none << FastFlow::Device::Iphone
            << QString();
    }
    void runningFastDefaults() {
        QFETCH(std::optional<QString>, device);
        QFETCH(std::optional<QString>, name);
        QFETCH(std::optional<QString>, note);
        QFETCH(FastFlow::Device, expectedDevice);
        QFETCH(QString, expectedName);
        Row r = row(QStringLiteral("2026-03-01T18:05:09Z"), 60'000);
        r.device = device;
        r.name = name;
        r.note = note;
        const auto fast = r.runningFast();
        QVERIFY(fast);
        QCOMPARE(fast->device, expectedDevice);
        QCOMPARE(fast->name, expectedName);
        // The note passes through untouched, with no defaulting.
        QVERIFY(fast->note == note); // none stays none, empty stays empty
    }

    // Known codes map to fixed sentences. "offline" shows the failure's own message. Any other
    // code, including a known one in another case or an empty one, gives the retry sentence with
    // the code in brackets.
    void failureSentences_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("too short") << QStringLiteral("fast_too_short")
                                   << QStringLiteral("A fast has to be at least 5 minutes.");
        QTest::newRow("no recovery accounts")
            << QStringLiteral("no_recovery_accounts")
            << QStringLiteral("No recovery account is free right now. Try again later.");
        QTest::newRow("not signed in")
            << QStringLiteral("not_signed_in") << QStringLiteral("Sign in again.");
        QTest::newRow("offline: the failure's own message")
            << QStringLiteral("offline") << QStringLiteral("The server's own words.");
        QTest::newRow("not locked") << QStringLiteral("not_locked")
                                    << QStringLiteral("Try again in a moment. (not_locked)");
        QTest::newRow("codes compare exactly")
            << QStringLiteral("Fast_Too_Short")
            << QStringLiteral("Try again in a moment. (Fast_Too_Short)");
        QTest::newRow("empty code") << QString() << QStringLiteral("Try again in a moment. ()");
    }
    void failureSentences() {
        QFETCH(QString, code);
        QFETCH(QString, sentence);
        // Every case uses status 503 and the same message, so only the code picks the sentence.
        const Supabase::Failure failure(503, code, QStringLiteral("The server's own words."));
        QCOMPARE(vault::message(failure), sentence);
    }
};

QTEST_GUILESS_MAIN(VaultRecordsTest)
#include "VaultRecordsTest.moc"
