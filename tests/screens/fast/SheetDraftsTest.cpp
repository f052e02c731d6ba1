/*
 * Checks the edit drafts behind the device and unlock sheets: text limits counted in perceived
 * characters, change signals, and that edits reach the flow only when saved. Each draft copies the
 * flow's values with load() and writes them back with save(); in between, the flow keeps its old
 * values.
 */
#include "fast/FlowFixture.h"
#include "screens/fast/sheets/DeviceDraft.h"
#include "screens/fast/sheets/UnlockDraft.h"

#include <QSignalSpy>
#include <QTest>

using namespace vt;
using namespace vt::test;

class SheetDraftsTest : public QObject {
    Q_OBJECT

private slots:
    void cutsByPerceivedCharacters_data() {
        QTest::addColumn<bool>("isNote");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // family is three code points joined by zero-width joiners and shown as one emoji; accent
        // is a letter plus a combining mark, two code points shown as one character.
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        const QString accent = QStringLiteral("e\u0301");
        // Names stop at 60 characters and notes at 200; longer input is cut to the cap, and input
        // at the cap is left alone.
        QTest::newRow("75-letter name") << false << QString(75, u'a') << QString(60, u'a');
        QTest::newRow("60-letter name stays") << false << QString(60, u'a') << QString(60, u'a');
        QTest::newRow("250-letter note") << true << QString(250, u'b') << QString(200, u'b');
        // Sixty-one joined sequences keep sixty whole ones, so the cut never lands inside a
        // sequence or between a letter and its mark.
        QTest::newRow("emoji count once") << false << family.repeated(61) << family.repeated(60);
        QTest::newRow("accents stay whole") << true << accent.repeated(201) << accent.repeated(200);
    }
    void cutsByPerceivedCharacters() {
        QFETCH(bool, isNote);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        DeviceDraft draft;
        if (isNote)
            draft.setNote(typed);
        else
            draft.setName(typed);
        QCOMPARE(isNote ? draft.note() : draft.name(), kept);
    }

    // A field holding the stored text plus one more character hears the cut back.
    void overLongEditIsTakenBackInTheField() {
        DeviceDraft draft;
        draft.setName(QString(60, u'a'));
        QSignalSpy changed(&draft, &DeviceDraft::nameChanged);
        draft.setName(QString(61, u'a'));
        // The stored name ends up the same as before, yet nameChanged still fires once.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(draft.name(), QString(60, u'a'));
    }

    void placeholderFollowsTheTileAtOnce() {
        DeviceDraft draft;
        QCOMPARE(draft.namePlaceholder(), "Like \u201cQuen\u2019s iPhone 14 Pro Max\u201d");
        QSignalSpy changed(&draft, &DeviceDraft::deviceChanged);
        // The placeholder follows the draft's device at once, with no save needed.
        draft.setDevice(FastFlow::Device::Ipad);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(draft.namePlaceholder(), "Like \u201cQuen\u2019s iPad Air\u201d");
    }

    void deviceSheetWritesBackOnlyOnSave() {
        FlowFixture f;
        f.flow.setDeviceName(QStringLiteral("Old"));
        f.flow.setNote(QStringLiteral("Keep"));
        DeviceDraft draft;
        draft.load(&f.flow);
        QCOMPARE(draft.name(), "Old");
        QCOMPARE(draft.note(), "Keep");

        draft.setDevice(FastFlow::Device::Ipad);
        draft.setName(QStringLiteral("  Kitchen iPad \n"));
        draft.setNote(QStringLiteral("   "));
        // The flow starts on Device::Iphone and keeps its values until save.
        QCOMPARE(f.flow.device(), FastFlow::Device::Iphone);
        QCOMPARE(f.flow.deviceName(), "Old");

        draft.save(&f.flow);
        QCOMPARE(f.flow.device(), FastFlow::Device::Ipad);
        // Saving trims surrounding whitespace from the name, and a note of only spaces is stored
        // as an empty string.
        QCOMPARE(f.flow.deviceName(), "Kitchen iPad");
        QCOMPARE(f.flow.note(), QString());

        // Reopening starts from the flow, not from abandoned edits.
        draft.setName(QStringLiteral("abandoned"));
        // load() overwrites whatever the draft held, so the unsaved name is gone.
        draft.load(&f.flow);
        QCOMPARE(draft.name(), "Kitchen iPad");
    }

    void unlockSheetWritesBackOnlyOnDone() {
        FlowFixture f;
        QVERIFY(!f.flow.unlockPicked());
        const QDateTime before = f.flow.unlockAt();
        UnlockDraft draft;
        draft.load(&f.flow);
        draft.setUnlockAt(before.addDays(2));
        // Editing the draft leaves both the flow's time and its picked flag untouched.
        QCOMPARE(f.flow.unlockAt(), before);
        QVERIFY(!f.flow.unlockPicked());
        draft.save(&f.flow);
        QCOMPARE(f.flow.unlockAt(), before.addDays(2));
        QVERIFY(f.flow.unlockPicked());
    }

    void doneCountsAsPickWhenUnchanged() {
        FlowFixture f;
        UnlockDraft draft;
        draft.load(&f.flow);
        // Saving sets unlockPicked even when the draft's time equals the flow's.
        draft.save(&f.flow);
        QVERIFY(f.flow.unlockPicked());
    }
};

QTEST_GUILESS_MAIN(SheetDraftsTest)
#include "SheetDraftsTest.moc"
