/*
 * Checks the outline symbol renderer and the SymbolImage item, plus Motion's enabled flag. inkOf
 * reduces a rendered image to the number of covered pixels, the peak alpha and the colour at that
 * peak; the tests compare these with the tint, the size and the stroke weight they asked for. The
 * names checked are read at run time from the string properties of the screens' FastIcons and
 * Theme singletons, so a name added there is tested without editing this file.
 */
#include "screens/theme/Symbols.h"
#include "screens/theme/Motion.h"
#include "screens/theme/SymbolImage.h"

#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <memory>

// Links the statically built screens QML module in, so the import inside namesInScreens can
// resolve.
Q_IMPORT_QML_PLUGIN(Vantoria_ScreensPlugin)

using namespace vt;

namespace {

struct Ink {
    // Any pixel with nonzero alpha counts as covered, however faint.
    int pixels = 0; // pixels with any coverage
    int maxAlpha = 0;
    // Stays an invalid QColor when the image has no covered pixel.
    QColor strongest; // the colour of the most covered pixel, unpremultiplied
};

Ink inkOf(const QImage& image) {
    Ink ink;
    // Converting first gives one known pixel format to read, whatever format render returned.
    const QImage plain = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            const QColor c = plain.pixelColor(x, y);
            if (c.alpha() == 0)
                continue;
            ++ink.pixels;
            // The strict comparison keeps the first pixel, in row order, that reaches the highest
            // alpha.
            if (c.alpha() > ink.maxAlpha) {
                ink.maxAlpha = c.alpha();
                ink.strongest = c;
            }
        }
    }
    return ink;
}

// The symbol names the screens' singletons hold, read from the QML module itself.
QList<QPair<QString, QString>> namesInScreens() {
    // The engine is static, so it outlives the created object and is reused if the function runs
    // again.
    static QQmlEngine engine;
    // Adds the resource root so the module import is looked up among the compiled-in resources.
    engine.addImportPath(QStringLiteral(":/"));
    QQmlComponent component(&engine);
    component.setData(
        "import QtQml\nimport Vantoria.Screens\n"
        "QtObject { property QtObject fast: FastIcons; property QtObject theme: Theme }",
        QUrl());
    // The unique_ptr owns the created object. A QML error leaves it null, and the function then
    // returns an empty list, which the data function reports as a failure.
    const std::unique_ptr<QObject> holder(component.create());
    QList<QPair<QString, QString>> names;
    if (!holder)
        return names;
    for (const char* which : {"fast", "theme"}) {
        const auto* singleton = holder->property(which).value<QObject*>();
        if (!singleton)
            continue;
        const QMetaObject* meta = singleton->metaObject();
        // Starting at propertyOffset skips the properties inherited from base classes, so only the
        // singleton's own properties are walked.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QString key = QString::fromLatin1(property.name());
            // Only string-typed properties can hold symbol names, so all others are skipped.
            if (property.typeId() != QMetaType::QString)
                continue;
            // From Theme, only properties whose names start with "icon" are taken; every string
            // property of FastIcons is taken.
            if (QByteArray(which) == "theme" && !key.startsWith(QStringLiteral("icon")))
                continue;
            // Each entry pairs a label such as "fast.<property>" with the symbol name the property
            // holds.
            names.append({QString::fromLatin1(which) + QLatin1Char('.') + key,
                          property.read(singleton).toString()});
        }
    }
    return names;
}

} // namespace

// The outline symbols: every name the screens use is in the resources, and a symbol is
// drawn in its tint, at the size asked for, as heavy as its weight.
class SymbolsTest : public QObject {
    Q_OBJECT
private slots:
    void everyNameTheScreensUseIsThere_data() {
        QTest::addColumn<QString>("name");
        const auto names = namesInScreens();
        QVERIFY2(!names.isEmpty(), "the screens' singletons could not be read");
        for (const auto& [where, name] : names)
            QTest::newRow(qPrintable(where)) << name;
    }
    void everyNameTheScreensUseIsThere() {
        QFETCH(QString, name);
        QVERIFY2(Symbols::exists(name), qPrintable(name));
        const Ink ink = inkOf(Symbols::render(name, Qt::white, 26, 2));
        // More than 20 covered pixels at 26 px shows that an actual outline was drawn, not a stray
        // dot.
        QVERIFY(ink.pixels > 20);
    }

    void unknownNamesDrawNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("not in the set") << QStringLiteral("no-such-symbol");
        // A relative path must not be accepted as a name, even if it points at a real file.
        QTest::newRow("a path") << QStringLiteral("../icons/clock");
    }
    void unknownNamesDrawNothing() {
        QFETCH(QString, name);
        QVERIFY(!Symbols::exists(name));
        // An unknown name renders a null image, and SymbolImage reports itself invalid for the
        // same name.
        QVERIFY(Symbols::render(name, Qt::white, 16, 2).isNull());
        SymbolImage item;
        item.setName(name);
        QVERIFY(!item.valid());
    }

    void drawnInItsTint_data() {
        QTest::addColumn<QColor>("tint");
        // The tints range from light to very dark, so the exact-colour check covers both ends.
        QTest::newRow("brass") << QColor("#C9A86A");
        QTest::newRow("ok") << QColor("#7FA87C");
        QTest::newRow("dim") << QColor("#9AA0AA");
        QTest::newRow("text on brass") << QColor("#14100A");
    }
    void drawnInItsTint() {
        QFETCH(QColor, tint);
        const Ink ink = inkOf(Symbols::render(QStringLiteral("clock"), tint, 32, 2));
        // The rows require at least one fully covered pixel, and that pixel's RGB must match the
        // tint within 1 per channel.
        QCOMPARE(ink.maxAlpha, 255);
        QVERIFY2(qAbs(ink.strongest.red() - tint.red()) <= 1 &&
                     qAbs(ink.strongest.green() - tint.green()) <= 1 &&
                     qAbs(ink.strongest.blue() - tint.blue()) <= 1,
                 qPrintable(ink.strongest.name()));
    }

    void aSeeThroughTintFadesTheWholeSymbol() {
        QColor half(Qt::white);
        // setAlphaF(0.5) stores alpha 128.
        half.setAlphaF(0.5);
        // Crossing strokes (the check inside the box) must not add up to more than the tint.
        const Ink ink = inkOf(Symbols::render(QStringLiteral("square-check"), half, 32, 2));
        QVERIFY(ink.pixels > 0);
        // If each stroke were painted at the tint's alpha, a crossing would reach about 1 - 0.5 ×
        // 0.5 = 0.75, an alpha near 191. The peak must stay within 2 of 128, so the symbol is
        // drawn opaque and faded as one.
        QVERIFY2(qAbs(ink.maxAlpha - 128) <= 2, qPrintable(QString::number(ink.maxAlpha)));
    }

    void drawnAtTheSizeAskedFor_data() {
        QTest::addColumn<int>("pixels");
        QTest::newRow("8 at 1x") << 8;
        QTest::newRow("13 at 1x") << 13;
        QTest::newRow("13 at 2x") << 26;
        QTest::newRow("26 at 2x") << 52;
    }
    void drawnAtTheSizeAskedFor() {
        QFETCH(int, pixels);
        const QImage image = Symbols::render(QStringLiteral("smartphone"), Qt::white, pixels, 2);
        // Every size gives an image exactly pixels × pixels.
        QCOMPARE(image.size(), QSize(pixels, pixels));
        // A 2x drawing is drawn anew, not a blown-up 1x one: it has fully covered pixels
        // along its strokes.
        if (pixels >= 26)
            QCOMPARE(inkOf(image).maxAlpha, 255);
    }

    void heavierWeightsDrawHeavierStrokes() {
        int previous = 0;
        // Each weight goes through strokeFor, and every heavier weight must cover strictly more
        // pixels at 48 px than the one before.
        for (const int weight : {400, 500, 600, 700}) {
            const Ink ink = inkOf(
                Symbols::render(QStringLiteral("lock"), Qt::white, 48, Symbols::strokeFor(weight)));
            QVERIFY2(ink.pixels > previous, qPrintable(QString::number(weight)));
            previous = ink.pixels;
        }
    }

    // Each Motion reads the global setting when it is constructed. "moving" was made while motion
    // was enabled and still reports it after setEnabled(false); "still" reports a zero popup
    // duration.
    void motionIsReadWhenTheScreensAreMade() {
        Motion::setEnabled(true);
        const Motion moving;
        Motion::setEnabled(false);
        const Motion still;
        QVERIFY(moving.enabled());
        QVERIFY(moving.popupDuration() >= 150 && moving.popupDuration() <= 200);
        QVERIFY(!still.enabled());
        QCOMPARE(still.popupDuration(), 0);
    }
};

QTEST_MAIN(SymbolsTest)
#include "SymbolsTest.moc"
