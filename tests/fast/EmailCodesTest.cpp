/*
 * Pins the candidate codes that EmailCodes::codes derives from an address, and checks which
 * differences in the address change them. Rows that share an expected list show normalisation at
 * work: surrounding whitespace (including Unicode spaces and a line separator) and letter case
 * make no difference, and an empty or blank address gives one fixed list. The astral rows show
 * that two characters with the same leading UTF-16 surrogate give the same codes. candidatesDiffer
 * shows that a different leading surrogate, an inner space or another domain do change them.
 */
#include "fast/EmailCodes.h"

#include <QRegularExpression>
#include <QtTest>

using namespace vt;

namespace {
// Pinned: a change of any constant or step of the derivation shows here.
const QStringList kPersonCodes = {
    QStringLiteral("1501"), QStringLiteral("2688"), QStringLiteral("3875"), QStringLiteral("5062"),
    QStringLiteral("6249"), QStringLiteral("7436"), QStringLiteral("8623"), QStringLiteral("9810"),
    QStringLiteral("0997"), QStringLiteral("2184")};
// Shared by the empty and the blank rows, since both reduce to the same address once trimmed.
const QStringList kEmptyCodes = {
    QStringLiteral("2851"), QStringLiteral("4038"), QStringLiteral("5225"), QStringLiteral("6412"),
    QStringLiteral("7599"), QStringLiteral("8786"), QStringLiteral("9973"), QStringLiteral("1160"),
    QStringLiteral("2347"), QStringLiteral("3534")};
const QStringList kAstralCodes = {
    QStringLiteral("3195"), QStringLiteral("4382"), QStringLiteral("5569"), QStringLiteral("6756"),
    QStringLiteral("7943"), QStringLiteral("9130"), QStringLiteral("0317"), QStringLiteral("1504"),
    QStringLiteral("2691"), QStringLiteral("3878")};
const QStringList kAccentedCodes = {
    QStringLiteral("0689"), QStringLiteral("1876"), QStringLiteral("3063"), QStringLiteral("4250"),
    QStringLiteral("5437"), QStringLiteral("6624"), QStringLiteral("7811"), QStringLiteral("8998"),
    QStringLiteral("0185"), QStringLiteral("1372")};
} // namespace

class EmailCodesTest : public QObject {
    Q_OBJECT
private slots:
    void candidates_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("plain") << QStringLiteral("person@example.com") << kPersonCodes;
        QTest::newRow("padded") << QStringLiteral(" \t person@example.com\r\n") << kPersonCodes;
        QTest::newRow("unicode spaces and line separator")
            << QStringLiteral("\u00a0\u3000person@example.com\u2028") << kPersonCodes;
        QTest::newRow("capitals") << QStringLiteral("Person@EXAMPLE.com") << kPersonCodes;
        QTest::newRow("empty") << QString() << kEmptyCodes;
        QTest::newRow("blank") << QStringLiteral(" \n ") << kEmptyCodes;
        QTest::newRow("astral scalar") << QStringLiteral("a😀@x.io") << kAstralCodes;
        // U+1F601 shares its leading surrogate with U+1F600.
        QTest::newRow("astral scalar, same leading half")
            << QStringLiteral("a😁@x.io") << kAstralCodes;
        QTest::newRow("accented capitals")
            << QStringLiteral("ÜNÏCØDÉ@EXÁMPLE.ORG") << kAccentedCodes;
    }
    void candidates() {
        QFETCH(QString, email);
        QFETCH(QStringList, codes);
        QCOMPARE(EmailCodes::codes(email), codes);
        // Called twice so that any state kept between calls would show as a mismatch.
        QCOMPARE(EmailCodes::codes(email), codes); // again: nothing carried between calls
    }

    void candidatesDiffer_data() {
        QTest::addColumn<QString>("email");
        QTest::newRow("inner space") << QStringLiteral("person @example.com");
        QTest::newRow("other address") << QStringLiteral("person@example.org");
        // U+1F900 has a different leading surrogate from U+1F600, so unlike the row above it must
        // not match kAstralCodes.
        QTest::newRow("astral scalar with another leading half")
            << QStringLiteral("a\U0001F900@x.io");
    }
    void candidatesDiffer() {
        QFETCH(QString, email);
        const QStringList codes = EmailCodes::codes(email);
        // The inner-space row differs because normalisation trims only the ends, as
        // normalisedTrimsAndLowerCases shows.
        QVERIFY(codes != kPersonCodes && codes != kAstralCodes);
    }

    void everyCandidateIsFourDigits() {
        static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
        int belowThousand = 0;
        // Two hundred addresses give 200 × kCount codes, enough that some fall below 1000; each
        // must still be four digits, which is only possible if leading zeros are kept.
        for (int n = 0; n < 200; ++n) {
            const QStringList codes =
                EmailCodes::codes(QStringLiteral("user%1@example.com").arg(n));
            QCOMPARE(codes.size(), EmailCodes::kCount);
            for (const QString& code : codes) {
                QVERIFY2(fourDigits.match(code).hasMatch(), "not four digits");
                belowThousand += code.startsWith(QLatin1Char('0')) ? 1 : 0;
            }
        }
        QVERIFY(belowThousand > 0); // the padding was exercised
    }

    void normalisedTrimsAndLowerCases() {
        QCOMPARE(EmailCodes::normalised(QStringLiteral("\t Sam@Example.COM \n")),
                 QStringLiteral("sam@example.com"));
        // Only the ends are trimmed; the inner space survives, so "person @example.com" gets codes
        // of its own.
        QCOMPARE(EmailCodes::normalised(QStringLiteral("Sam @X.io")), QStringLiteral("sam @x.io"));
    }
};

QTEST_GUILESS_MAIN(EmailCodesTest)
#include "EmailCodesTest.moc"
