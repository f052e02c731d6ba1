/*
 * Drives the real fast-flow QML screens through ScreenFixture, setting the flow, clock and
 * running-apps list through s.f. It checks what a user meets: which controls are enabled, the
 * wording of rows and buttons, and how sheets and alerts handle keys and clicks. It also checks
 * pixel layout of the running clock, code digits, badges and text in the grabbed window. Each slot
 * changes the state, lets the QML catch up with settle() or s.advance(), then reads objects by
 * objectName. main fixes the process zone to New York and the locale to en_US, so expected phrases
 * do not vary by machine.
 */
#include "ScreenFixture.h"
#include "screens/components/TabularMetrics.h"
#include "screens/theme/AppFonts.h"
#include "screens/theme/Motion.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimeZone>
#include <QtQml/QQmlExtensionPlugin>

// Links the statically built Vantoria.Screens QML module so that "import Vantoria.Screens"
// resolves in the inline scene below.
Q_IMPORT_QML_PLUGIN(Vantoria_ScreensPlugin)

using namespace vt;
using namespace vt::test;
using namespace std::chrono_literals;

namespace {

// Putting this identifier in the running list makes the screens treat iPhone Mirroring as open;
// clearing the list closes it.
const QString kMirroring = QStringLiteral("com.apple.ScreenContinuity");

// A wall time in the test's fixed zone (New York).
QDateTime local(int day, int hour, int minute) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone("America/New_York"));
}

// Reads one property of a named object as a string. Most checks want "text", while rows pass
// "caption", "value" or "actionTitle".
QString textOf(const ScreenFixture& s, const char* name, const char* property = "text") {
    return s.read(name, property).toString();
}

} // namespace

class FastScreensTest : public QObject {
    Q_OBJECT

private slots:
    // Start needs iPhone Mirroring running, the tick on the passcode screen and an idle flow, and
    // each is turned off in turn. Changes to the running list are read after advance(1s); the tick
    // takes effect on its click and the busy flag after settle().
    void startNeedsMirroringTheTickAndAnIdleFlow() {
        ScreenFixture s;
        s.f.mac.running.clear();
        s.advance(1s);
        QVERIFY(!s.read("startButton", "enabled").toBool());

        s.f.mac.running = {kMirroring};
        s.advance(1s);
        QVERIFY(!s.read("startButton", "enabled").toBool()); // not ticked yet
        s.click("passcodeScreenTick");
        QVERIFY(s.read("startButton", "enabled").toBool());

        // While the flow is busy, the device and unlock rows are disabled along with Start.
        s.f.flow.setBusy(true);
        settle();
        QVERIFY(!s.read("startButton", "enabled").toBool());
        QVERIFY(!s.read("deviceRow", "enabled").toBool());
        QVERIFY(!s.read("unlockRow", "enabled").toBool());
        s.f.flow.setBusy(false);
        settle();

        s.f.mac.running.clear(); // iPhone Mirroring quits
        s.advance(1s);
        QVERIFY(!s.read("startButton", "enabled").toBool());
    }

    // Now is Wednesday 4 March 2026, 18:10 in New York; the clocks change on the 8th.
    void unlockRowPhrases_data() {
        // The clock reaches 18:10:00, so 21:30 is 3h 20m away. 9:00 on 14 March is 9d 14h 50m away
        // on the wall clock, but the hour lost on the 8th makes it 9d 13h 50m, shown as 9d 13h.
        // The value is the bare time later today, "Tomorrow" for the next day, the weekday within
        // the week and the date after that.
        QTest::addColumn<QDateTime>("unlockAt");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("start");
        QTest::newRow("today") << local(4, 21, 30) << "Unlock at · in 3h 20m"
                               << "9:30\u202fPM"
                               << "Start fast until 9:30\u202fPM";
        QTest::newRow("tomorrow") << local(5, 21, 30) << "Unlock at · in 1d 3h"
                                  << "Tomorrow, 9:30\u202fPM"
                                  << "Start fast until tomorrow, 9:30\u202fPM";
        QTest::newRow("in three days") << local(7, 9, 0) << "Unlock at · in 2d 14h"
                                       << "Saturday, 9:00\u202fAM"
                                       << "Start fast until Saturday, 9:00\u202fAM";
        QTest::newRow("in ten days") << local(14, 9, 0) << "Unlock at · in 9d 13h"
                                     << "Mar 14, 9:00\u202fAM"
                                     << "Start fast until Mar 14, 9:00\u202fAM";
    }
    void unlockRowPhrases() {
        QFETCH(QDateTime, unlockAt);
        QFETCH(QString, caption);
        QFETCH(QString, value);
        QFETCH(QString, start);
        ScreenFixture s;
        // Starting part-way through a minute means the expected caption is only right once the
        // turn to 18:10 has been shown.
        s.f.clock.setNow(local(4, 18, 9).addSecs(25));
        s.f.flow.setUnlockAt(unlockAt);
        s.advance(35s); // the next minute begins
        QCOMPARE(textOf(s, "unlockRow", "caption"), caption);
        QCOMPARE(textOf(s, "unlockRow", "value"), value);
        QCOMPARE(textOf(s, "startButton"), start);
    }

    void deviceRowNamesAndChip_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("chip");
        // The row falls back to "iPhone" when no name is given. The chip says "Name it" only while
        // both name and note are empty; a note alone already makes it Edit.
        QTest::newRow("nothing given") << ""
                                       << ""
                                       << "iPhone"
                                       << "Name it";
        QTest::newRow("a note alone") << ""
                                      << "No games"
                                      << "iPhone"
                                      << "Edit";
        QTest::newRow("a name") << "Kitchen phone"
                                << ""
                                << "Kitchen phone"
                                << "Edit";
    }
    void deviceRowNamesAndChip() {
        QFETCH(QString, name);
        QFETCH(QString, note);
        QFETCH(QString, shown);
        QFETCH(QString, chip);
        ScreenFixture s;
        s.f.flow.setDeviceName(name);
        s.f.flow.setNote(note);
        settle();
        QCOMPARE(textOf(s, "deviceRow", "value"), shown);
        QCOMPARE(textOf(s, "deviceRow", "actionTitle"), chip);
    }

    // The Stop button is visible only while the countdown is above zero. Escape stops the run
    // then, but does nothing once typing has begun at countdown 0.
    void stopDuringTheCountdown_data() {
        QTest::addColumn<int>("countdown");
        QTest::addColumn<bool>("byEscape");
        QTest::addColumn<bool>("stopped");
        QTest::newRow("Stop button") << 3 << false << true;
        QTest::newRow("Escape") << 2 << true << true;
        QTest::newRow("Escape while typing") << 0 << true << false;
    }
    void stopDuringTheCountdown() {
        QFETCH(int, countdown);
        QFETCH(bool, byEscape);
        QFETCH(bool, stopped);
        ScreenFixture s;
        // Only label, stage 1 and the countdown are given; the other typing fields keep their
        // defaults.
        s.f.flow.setTyping(FastFlow::Typing{QStringLiteral("Typing your passcode"), 1, countdown});
        settle();
        QVERIFY(s.find("typingView"));
        QCOMPARE(s.read("flowStepBar", "visible").toBool(), true);
        QCOMPARE(s.read("flowStepBar", "current").toInt(), 1);
        QCOMPARE(s.read("stopButton", "visible").toBool(), countdown > 0);
        if (byEscape)
            s.key(Qt::Key_Escape);
        else
            s.click("stopButton");
        QCOMPARE(s.f.flow.stopRequested(), stopped);
    }

    void passcodeDotsAnnounceTheDigits() {
        ScreenFixture s(FastFlow::SetPasscode{});
        s.f.flow.setTyping(
            FastFlow::Typing{QStringLiteral("Typing your passcode"), 1, 0, 0.75, 1, 2});
        settle();
        QQuickItem* dots = s.find("passcodeDots");
        QVERIFY(dots);
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(dots);
        QVERIFY(spoken);
        QCOMPARE(spoken->text(QAccessible::Name),
                 QStringLiteral("Re-enter Screen Time Passcode, 2 of 4 typed"));
        QCOMPARE(textOf(s, "typingHeading"), QStringLiteral("Re-entering your passcode\u2026"));
        QCOMPARE(textOf(s, "typingBottomLine"),
                 QStringLiteral("Pauses if another window comes to the front."));
        QCOMPARE(s.read("passcodeDots", "filled").toInt(), 2);
    }

    // Cancel asks before starting over only when a passcode may already be on the phone; otherwise
    // it returns straight to GetReady. In the alert, "start over" goes back to GetReady and "keep
    // going" stays on RecoveryCheck.
    void recoveryCheckCancel_data() {
        QTest::addColumn<bool>("mayBeOnPhone");
        QTest::addColumn<bool>("startOver"); // the answer to the alert
        QTest::addColumn<bool>("asked");
        QTest::addColumn<FastFlow::StepKind>("after");
        QTest::newRow("no passcode on the phone")
            << false << false << false << FastFlow::StepKind::GetReady;
        QTest::newRow("keep going") << true << false << true << FastFlow::StepKind::RecoveryCheck;
        QTest::newRow("start over") << true << true << true << FastFlow::StepKind::GetReady;
    }
    void recoveryCheckCancel() {
        QFETCH(bool, mayBeOnPhone);
        QFETCH(bool, startOver);
        QFETCH(bool, asked);
        QFETCH(FastFlow::StepKind, after);
        ScreenFixture s(FastFlow::RecoveryCheck{});
        s.f.flow.setCode(QStringLiteral("4821"));
        s.f.flow.setPasscodeMayBeOnPhone(mayBeOnPhone);
        settle();
        s.click("cancelButton");
        auto* alert =
            s.view.rootObject()->window()->findChild<QObject*>(QStringLiteral("startOverAlert"));
        QVERIFY(alert);
        QCOMPARE(alert->property("visible").toBool(), asked);
        if (asked) {
            // The alert names the code set on the flow, 4821, in its text.
            QCOMPARE(alert->property("text").toString(),
                     QStringLiteral("Your iPhone may now have passcode 4821. Turn it off in "
                                    "Screen Time before you start again."));
            // Emits the chosen button's clicked signal by name, which runs its handler without a
            // mouse event.
            QMetaObject::invokeMethod(
                alert->findChild<QObject*>(startOver ? "startOverButton" : "keepGoingButton"),
                "clicked");
            settle();
        }
        QCOMPARE(s.f.flow.stepKind(), after);
    }

    // The fast ends 1.5 s after the clock's now, so the clock shows 0:02, rounded up. After one
    // second, 0.5 s remain and the step is still Fasting. After the second one the end has passed
    // and the flow is at FastOver.
    void runningScreenEndsTheFastOnce() {
        ScreenFixture s(FastFlow::GetReady{});
        const QDateTime now = s.f.clock.now();
        s.f.flow.setStep(FastFlow::Fasting{{QStringLiteral("v1"), QStringLiteral("Kitchen phone"),
                                            FastFlow::Device::Iphone, std::nullopt,
                                            now.addSecs(-60), now.addMSecs(1500)}});
        settle();
        QVERIFY(s.find("runningFastScreen"));
        QCOMPARE(textOf(s, "timeLeft"), QStringLiteral("0:02"));
        s.advance(1s);
        QCOMPARE(s.f.flow.stepKind(), FastFlow::StepKind::Fasting);
        s.advance(1s);
        QCOMPARE(s.f.flow.stepKind(), FastFlow::StepKind::FastOver);
    }

    // Every character of the running clock gets a slot at least as wide as the glyph it
    // draws, slots follow each other without overlapping, and the space is there.
    void runningClockSlotsHoldTheirGlyphs_data() {
        QTest::addColumn<qint64>("secondsLeft");
        QTest::addColumn<QString>("shown");
        // 59:58 is under an hour, 2h 5m 30s drops its seconds, and 26h 30m shows as 1d 2h.
        QTest::newRow("minutes") << qint64(59 * 60 + 58) << QStringLiteral("59:58");
        QTest::newRow("hours") << qint64(2 * 3600 + 5 * 60 + 30) << QStringLiteral("2h 5m");
        QTest::newRow("days") << qint64(26 * 3600 + 30 * 60) << QStringLiteral("1d 2h");
    }
    void runningClockSlotsHoldTheirGlyphs() {
        QFETCH(qint64, secondsLeft);
        QFETCH(QString, shown);
        ScreenFixture s(FastFlow::GetReady{});
        const QDateTime now = s.f.clock.now();
        s.f.flow.setStep(FastFlow::Fasting{{QStringLiteral("v1"), QStringLiteral("Kitchen phone"),
                                            FastFlow::Device::Iphone, std::nullopt,
                                            now.addSecs(-60), now.addSecs(secondsLeft)}});
        settle();
        QQuickItem* clock = s.find("timeLeft");
        QVERIFY(clock);
        QCOMPARE(clock->property("text").toString(), shown);
        // The slots are placed when the window next polishes: wait for that, not a turn.
        const auto inOrder = [clock] {
            qreal edge = 0;
            for (QQuickItem* slot : clock->childItems()) {
                if (!slot->isVisible())
                    continue;
                // A slot may start up to half a pixel before the previous one ends; hidden slots
                // are skipped.
                if (slot->x() + 0.5 < edge)
                    return false;
                edge = slot->x() + slot->width();
            }
            return true;
        };
        // Retries for up to five seconds until the visible slots stand in order.
        QTRY_VERIFY_WITH_TIMEOUT(inOrder(), 5000);
        qreal right = 0;
        int drawnSlots = 0;
        for (QQuickItem* slot : clock->childItems()) {
            if (!slot->isVisible())
                continue;
            ++drawnSlots;
            const QString ch = slot->property("ch").toString();
            // A space leaves no ink, so its width is taken from the font's advance; every other
            // character is held to its text's contentWidth.
            const qreal drawn =
                ch == QStringLiteral(" ")
                    ? QFontMetricsF(slot->property("font").value<QFont>()).horizontalAdvance(ch)
                    : slot->property("contentWidth").toReal();
            QVERIFY2(slot->width() + 0.5 >= drawn, qPrintable(ch));
            QVERIFY2(slot->x() + 0.5 >= right, qPrintable(ch));
            QVERIFY2(slot->width() > 0, qPrintable(ch));
            right = slot->x() + slot->width();
        }
        // There must be exactly one visible slot per character shown.
        QCOMPARE(drawnSlots, shown.size());
    }

    // The magnifier badge hangs off the thumbnail's corner but stays inside its card.
    void magnifierBadgeStaysInsideTheCard() {
        ScreenFixture s;
        QQuickItem* card = s.find("passcodeScreenCheck");
        QQuickItem* badge = s.find("magnifierBadge");
        QVERIFY(card && badge);
        const QRectF inCard =
            badge->mapRectToItem(card, QRectF(0, 0, badge->width(), badge->height()));
        QVERIFY2(QRectF(0, 0, card->width(), card->height()).contains(inCard),
                 qPrintable(QStringLiteral("badge %1,%2 %3x%4 in a card %5x%6")
                                .arg(inCard.x())
                                .arg(inCard.y())
                                .arg(inCard.width())
                                .arg(inCard.height())
                                .arg(card->width())
                                .arg(card->height())));
    }

    // A code's digits each sit in the middle of a slot as wide as the widest digit, the
    // slots 14 apart, with as much room before the first as after the last: laid out the
    // way CodeBox lays them out, in the app's own type, whose digits differ in width.
    // Styled text can only ask for bold: its family draws bold as Inter SemiBold and its
    // plain runs as Inter, and every text on the get-ready screen with a bold run uses it.
    void styledTextEmphasisIsSemibold() {
#if defined(Q_OS_MACOS)
        QSKIP("Linux only: the Mac build loads neither Inter nor Vantoria Text; the system "
              "font draws styled text there (SignInTest checks the Mac's fonts)");
#endif
        // The width comparisons below need the app's own fonts loaded.
        QVERIFY(AppFonts::use());
        const QString phrase = QStringLiteral("Change Screen Time Passcode");
        // Faces are told apart by how wide they set one phrase at 14 px. Equal widths at Vantoria
        // Text Bold and Inter DemiBold, and a narrower width than Inter Bold, show that its bold
        // is the semibold face. Equal widths at Normal show its plain runs are Inter.
        const auto advance = [&phrase](const char* family, QFont::Weight weight) {
            QFont font(QString::fromLatin1(family));
            font.setPixelSize(14);
            font.setWeight(weight);
            return QFontMetricsF(font).horizontalAdvance(phrase);
        };
        QCOMPARE(advance("Vantoria Text", QFont::Bold), advance("Inter", QFont::DemiBold));
        QVERIFY(advance("Vantoria Text", QFont::Bold) < advance("Inter", QFont::Bold));
        QCOMPARE(advance("Vantoria Text", QFont::Normal), advance("Inter", QFont::Normal));

        ScreenFixture s(FastFlow::GetReady{});
        int emphasised = 0;
        // Every Text item whose text holds a <b> tag must use Vantoria Text. At least one must
        // exist, so the check cannot pass on an empty screen.
        for (QQuickItem* item : s.view.rootObject()->findChildren<QQuickItem*>()) {
            const QString text = item->property("text").toString();
            if (!item->inherits("QQuickText") || !text.contains(QStringLiteral("<b>")))
                continue;
            ++emphasised;
            QCOMPARE(item->property("font").value<QFont>().family(),
                     QStringLiteral("Vantoria Text"));
        }
        QVERIFY(emphasised > 0);
    }

    void codeDigitsSitInEqualSlots_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("mixed") << QStringLiteral("4821");
        // "1111" and "1010" put the narrowest digits in wide slots; a single digit checks that the
        // lead and trailing gap still balance.
        QTest::newRow("narrow ones") << QStringLiteral("1111");
        QTest::newRow("narrow and wide") << QStringLiteral("1010");
        QTest::newRow("leading zero") << QStringLiteral("0419");
        QTest::newRow("one digit") << QStringLiteral("7");
    }
    void codeDigitsSitInEqualSlots() {
        QFETCH(QString, code);
        QVERIFY(AppFonts::use());
        QFont font(QStringLiteral("Inter"));
        font.setPixelSize(34);
        font.setWeight(QFont::DemiBold);
        // TabularMetrics supplies the slot width, the HTML that spaces the digits, and slotsLead,
        // the offset to add before the laid-out text.
        TabularMetrics metrics;
        metrics.setFont(font);
        const qreal gap = 14;
        const qreal slot = metrics.digitWidth();
        QTextDocument document;
        document.setDefaultFont(font);
        // With no document margin, cursorToX measures from the first digit's start, and only
        // slotsLead is added.
        document.setDocumentMargin(0);
        document.setHtml(metrics.slotsHtml(code, gap));
        QCOMPARE(document.toPlainText(), code);
        // Called for its side effect: until the document is laid out, the block has no line to
        // read positions from.
        document.documentLayout(); // lays the text out
        const QTextLine line = document.begin().layout()->lineAt(0);
        const qreal lead = metrics.slotsLead(code, gap);
        const QFontMetricsF plain(font);
        for (int i = 0; i < code.size(); ++i) {
            // A digit's middle is where it starts plus half its own advance. Its slot's middle is
            // gap + i·(slot + gap) + slot/2; with 20 px slots, digit 1 belongs at 14 + 34 + 10 =
            // 58.
            const qreal middle = lead + line.cursorToX(i) + plain.horizontalAdvance(code.at(i)) / 2;
            const qreal wanted = gap + i * (slot + gap) + slot / 2;
            QVERIFY2(qAbs(middle - wanted) < 0.6,
                     qPrintable(QStringLiteral("digit %1 at %2, slot middle %3")
                                    .arg(i)
                                    .arg(middle)
                                    .arg(wanted)));
        }
        // The text must end one gap after the last slot, at n·(slot + gap) + gap: 4·34 + 14 = 150
        // for four digits in 20 px slots.
        const qreal end = lead + line.cursorToX(int(code.size()));
        QVERIFY2(qAbs(end - (code.size() * (slot + gap) + gap)) < 0.6,
                 qPrintable(QString::number(end)));
    }

    // The magnifier badge is drawn over the thumbnail, not hidden behind it: the brass
    // circle shows at its own middle in the window's picture, next to its dark glyph.
    void magnifierBadgeIsDrawnOverThePicture() {
        ScreenFixture s;
        QQuickItem* badge = s.find("magnifierBadge");
        QVERIFY(badge);
        const QImage picture = s.view.grabWindow();
        // The grabbed picture is in device pixels, so scene coordinates are scaled by its ratio
        // before a pixel is read.
        const qreal ratio = picture.devicePixelRatio();
        // Just inside the circle's left edge, half-way down: brass, away from the glyph.
        const QPointF probe = badge->mapToScene(QPointF(2.5, badge->height() / 2));
        const QColor seen =
            picture.pixelColor(qRound(probe.x() * ratio), qRound(probe.y() * ratio));
        const QColor brass(QStringLiteral("#C9A86A"));
        // A summed channel difference of up to 60 from the brass colour counts as brass.
        QVERIFY2(qAbs(seen.red() - brass.red()) + qAbs(seen.green() - brass.green()) +
                         qAbs(seen.blue() - brass.blue()) <=
                     60,
                 qPrintable(seen.name()));
    }

    // The hands-off line under a recovery typing run is drawn in the middle of the screen:
    // its ink is measured in the window's picture, where a layout slip shows.
    void handsOffLineIsDrawnInTheMiddle() {
        ScreenFixture s(FastFlow::KeeperSetup{FastFlow::KeeperStage::Password});
        s.f.flow.setTyping(
            FastFlow::Typing{QStringLiteral("Typing the password"), 3, 0, 0.4, 1, 1});
        settle();
        QQuickItem* line = s.find("handsOffLine");
        QVERIFY(line && line->isVisible());
        const QImage picture = s.view.grabWindow();
        const qreal ratio = picture.devicePixelRatio();
        // Scans the pixel row through the line's vertical middle. The pixel at x 0 is taken as the
        // background, and any pixel differing from it by more than 40 across the three channels
        // counts as ink.
        const QRectF box = line->mapRectToScene(QRectF(0, 0, line->width(), line->height()));
        const int y = qRound(box.center().y() * ratio);
        const QColor ground = picture.pixelColor(0, y);
        int first = -1;
        int last = -1;
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (qAbs(c.red() - ground.red()) + qAbs(c.green() - ground.green()) +
                    qAbs(c.blue() - ground.blue()) >
                40) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        QVERIFY(first >= 0);
        // The ink's middle is converted back to logical pixels and must lie within 3 of half the
        // root item's width.
        const qreal inkMiddle = (first + last) / 2.0 / ratio;
        const qreal screenMiddle = s.view.rootObject()->width() / 2;
        QVERIFY2(qAbs(inkMiddle - screenMiddle) <= 3,
                 qPrintable(QStringLiteral("ink %1..%2 around %3, screen middle %4")
                                .arg(first / ratio)
                                .arg(last / ratio)
                                .arg(inkMiddle)
                                .arg(screenMiddle)));
    }

    // The green dot sits on the middle of the "iPhone Mirroring is open" line.
    void mirroringDotSitsOnTheTextsMiddle() {
        ScreenFixture s;
        s.advance(1s);
        QQuickItem* dot = s.find("mirroringOpenDot");
        QQuickItem* text = s.find("mirroringStatusText");
        QVERIFY(dot && text);
        QVERIFY(dot->isVisible());
        // Both middles are taken in scene coordinates, so the two items' different parents do not
        // matter.
        const qreal dotMiddle = dot->mapToScene(QPointF(0, dot->height() / 2)).y();
        const qreal textMiddle = text->mapToScene(QPointF(0, text->height() / 2)).y();
        QVERIFY2(qAbs(dotMiddle - textMiddle) <= 1,
                 qPrintable(QStringLiteral("dot %1, text %2").arg(dotMiddle).arg(textMiddle)));
    }

    // Past three lines the note scrolls: the caret stays inside the visible box.
    void theNoteScrollsToKeepTheCaret() {
        ScreenFixture s;
        s.click("deviceRow");
        QQuickItem* note = s.find("noteField");
        QQuickItem* scroll = s.find("noteScroll");
        QVERIFY(note && scroll);
        note->forceActiveFocus(Qt::TabFocusReason);
        // Five lines, each ended with Shift+Return, plus a sixth being typed make the note taller
        // than its three visible lines.
        for (int line = 1; line <= 5; ++line) {
            s.type(QByteArray("Line ").append(QByteArray::number(line)).constData());
            QTest::keyClick(&s.view, Qt::Key_Return, Qt::ShiftModifier);
            settle();
        }
        s.type("Last");
        // cursorRectangle is in the note's own coordinates. Mapped into the scroll box, it shows
        // whether the caret has been scrolled into view, with half a pixel of slack at each edge.
        const QRectF caret = note->property("cursorRectangle").toRectF();
        const QRectF shown = note->mapRectToItem(scroll, caret);
        QVERIFY2(shown.top() >= -0.5 && shown.bottom() <= scroll->height() + 0.5,
                 qPrintable(QStringLiteral("caret %1..%2 in a box %3 high")
                                .arg(shown.top())
                                .arg(shown.bottom())
                                .arg(scroll->height())));
        QVERIFY(note->property("text").toString().endsWith(QStringLiteral("Last")));
    }

    // Escape closes a sheet without writing back, and Return saves the name with its outer spaces
    // trimmed. In the unlock sheet, Return writes the same time back but marks it as picked, which
    // Escape does not.
    void sheetsWriteBackOnlyOnSaveOrDone() {
        ScreenFixture s;
        const QDateTime unlockAt = s.f.flow.unlockAt();
        s.click("deviceRow");
        s.type("Den");
        s.key(Qt::Key_Escape);
        QCOMPARE(s.f.flow.deviceName(), QString());

        s.click("deviceRow");
        s.type(" Den iPad ");
        s.key(Qt::Key_Return);
        QCOMPARE(s.f.flow.deviceName(), QStringLiteral("Den iPad"));

        s.click("unlockRow");
        s.key(Qt::Key_Escape);
        QCOMPARE(s.f.flow.unlockAt(), unlockAt);
        QVERIFY(!s.f.flow.unlockPicked());
        s.click("unlockRow");
        s.key(Qt::Key_Return);
        QCOMPARE(s.f.flow.unlockAt(), unlockAt);
        QVERIFY(s.f.flow.unlockPicked());
    }

    // A sheet blocks clicks on the window while shown, and lets them through as soon as
    // it starts to fade out.
    void aClickReachesTheWindowWhileASheetFades() {
        // Motion is switched on so that hiding the sheet starts a fade, leaving it visible during
        // the second click.
        Motion::setEnabled(true);
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral(":/"));
        // Loads an inline scene from a data: URL: a SheetFrame above a root MouseArea that counts
        // clicks. The ":/" import path lets the engine find the module in resources.
        view.setSource(QUrl(QStringLiteral("data:text/plain,") + QStringLiteral(R"(
import QtQuick
import Vantoria.Screens
Item {
    width: 400; height: 400
    property int clicks: 0
    MouseArea { anchors.fill: parent; onClicked: parent.clicks++ }
    SheetFrame { objectName: "sheet"; height: 120 }
})")));
        // On a load failure the first QML error becomes the failure message.
        QVERIFY2(view.rootObject(), qPrintable(view.errors().value(0).toString()));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QObject* sheet = view.rootObject()->findChild<QObject*>(QStringLiteral("sheet"));
        QVERIFY(sheet);
        const QPoint outside(20, 20);
        sheet->setProperty("shown", true);
        settle();
        // While the sheet is shown, a click at this point must not reach the MouseArea.
        QTest::mouseClick(&view, Qt::LeftButton, {}, outside);
        QCOMPARE(view.rootObject()->property("clicks").toInt(), 0);
        sheet->setProperty("shown", false);
        QVERIFY2(sheet->property("visible").toBool(), "the sheet is still fading out");
        QTest::mouseClick(&view, Qt::LeftButton, {}, outside);
        QCOMPARE(view.rootObject()->property("clicks").toInt(), 1);
    }

    // Tab in the device sheet's note moves the focus on instead of typing a tab; Save
    // keeps the note as typed.
    void tabLeavesTheNote() {
        ScreenFixture s;
        s.click("deviceRow");
        QQuickItem* note = s.find("noteField");
        QVERIFY(note);
        note->forceActiveFocus(Qt::TabFocusReason);
        s.type("No games");
        s.key(Qt::Key_Tab);
        QCOMPARE(note->property("text").toString(), QStringLiteral("No games"));
        QVERIFY(!note->hasActiveFocus());
        // Shift+Backtab brings the focus back, and the note's text stays the same in both
        // directions.
        QTest::keyClick(&s.view, Qt::Key_Backtab, Qt::ShiftModifier);
        settle();
        QVERIFY(note->hasActiveFocus());
        QCOMPARE(note->property("text").toString(), QStringLiteral("No games"));
        s.click("sheetSave");
        QCOMPARE(s.f.flow.note(), QStringLiteral("No games"));
    }

    // A broken secure store is said on the get-ready screen, before anyone presses Start.
    void aBrokenSecureStoreIsSaid() {
        ScreenFixture s;
        // The notice stays hidden while the secure store works.
        QVERIFY(!s.read("secureStoreNotice", "visible").toBool());
        s.f.flow.setSecureStoreWorks(false);
        settle();
        QCOMPARE(s.read("secureStoreNotice", "text").toString(),
                 QString::fromLatin1(FastFlow::kSecureStoreNotice));
        QVERIFY(s.read("secureStoreNotice", "visible").toBool());
    }
};

// A hand-written main sets TZ and the default locale before the application exists. The screens'
// local times are then New York's, matching local(), and their phrases are in US English.
int main(int argc, char* argv[]) {
    qputenv("TZ", "America/New_York");
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QGuiApplication app(argc, argv);
    FastScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FastScreensTest.moc"
