/*
 * Checks FastFlow's Step variant in three ways: when two steps are equal, which steps keep the
 * step indicator in the title bar with and without a typing record, and how a step's payload
 * reaches views through Qt properties. Each data-driven slot gets its rows from its _data function
 * and reads them with QFETCH. Every check builds a fresh test::FlowFixture, so no row's step
 * carries over into the next. The last slot checks that the StepKind enum lines up with the
 * variant's alternatives.
 */
#include "FlowFixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace vt;
using test::utc;
using Step = FastFlow::Step;
using Stage = FastFlow::KeeperStage;

// Lets Step travel inside QVariant, which QTest::addColumn<Step> and QFETCH both need.
Q_DECLARE_METATYPE(vt::FastFlow::Step)

namespace {
// Differs from test::sampleFast() only in endsAt, one second later, so the "another end" row shows
// that endsAt alone decides equality.
FastFlow::RunningFast laterFast() {
    FastFlow::RunningFast fast = test::sampleFast();
    fast.endsAt = fast.endsAt.addSecs(1);
    return fast;
}

// Shared code for the rows; the "0998" below is used only because it differs from this value.
const QString kCode = QStringLiteral("0997");
} // namespace

class FastFlowStepTest : public QObject {
    Q_OBJECT
private slots:
    // Two steps are equal only when the alternative matches and, where there is one, the payload
    // matches too. The FastOver rows show that a code of QString() is a present value and is not
    // the same as std::nullopt.
    void stepsCompareByCaseAndPayload_data() {
        QTest::addColumn<Step>("a");
        QTest::addColumn<Step>("b");
        QTest::addColumn<bool>("equal");
        const auto fast = test::sampleFast();
        QTest::newRow("same case, no payload")
            << Step(FastFlow::Recovery{}) << Step(FastFlow::Recovery{}) << true;
        QTest::newRow("different cases")
            << Step(FastFlow::Loading{}) << Step(FastFlow::GetReady{}) << false;
        QTest::newRow("same stage") << Step(FastFlow::KeeperSetup{Stage::Password})
                                    << Step(FastFlow::KeeperSetup{Stage::Password}) << true;
        QTest::newRow("other stage") << Step(FastFlow::KeeperSetup{Stage::Email})
                                     << Step(FastFlow::KeeperSetup{Stage::Password}) << false;
        QTest::newRow("same running fast")
            << Step(FastFlow::Fasting{fast}) << Step(FastFlow::Fasting{fast}) << true;
        QTest::newRow("running fast with another end")
            << Step(FastFlow::Fasting{fast}) << Step(FastFlow::Fasting{laterFast()}) << false;
        QTest::newRow("fast over without and with code")
            << Step(FastFlow::FastOver{fast, std::nullopt}) << Step(FastFlow::FastOver{fast, kCode})
            << false;
        QTest::newRow("fast over with an empty code is not without")
            << Step(FastFlow::FastOver{fast, QString()})
            << Step(FastFlow::FastOver{fast, std::nullopt}) << false;
        QTest::newRow("canceled, same code")
            << Step(FastFlow::Canceled{kCode}) << Step(FastFlow::Canceled{kCode}) << true;
        QTest::newRow("canceled, other code")
            << Step(FastFlow::Canceled{kCode}) << Step(FastFlow::Canceled{QStringLiteral("0998")})
            << false;
    }
    // Besides operator==, checks that setStep uses the same equality: stepChanged fires only when
    // b differs from a. The spy is created after the first setStep so that step's own signal is
    // not counted.
    void stepsCompareByCaseAndPayload() {
        QFETCH(Step, a);
        QFETCH(Step, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);

        // Setting an equal step tells nobody.
        test::FlowFixture f;
        f.flow.setStep(a);
        QSignalSpy changed(&f.flow, &FastFlow::stepChanged);
        f.flow.setStep(b);
        QCOMPARE(changed.count(), equal ? 0 : 1);
    }

    // withoutTyping is stepsInTitleBar() with no typing record, and whileTyping is the value after
    // one is set. By these rows, only the KeeperSetup stages keep the title-bar steps while
    // typing. GetReady, RecoveryCheck and Recovery lose them, and the other steps never show them.
    void stepsInTitleBar_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<bool>("withoutTyping");
        QTest::addColumn<bool>("whileTyping");
        const auto fast = test::sampleFast();
        QTest::newRow("loading") << Step(FastFlow::Loading{}) << false << false;
        QTest::newRow("getReady") << Step(FastFlow::GetReady{}) << true << false;
        QTest::newRow("setPasscode") << Step(FastFlow::SetPasscode{}) << false << false;
        QTest::newRow("recoveryCheck") << Step(FastFlow::RecoveryCheck{}) << true << false;
        QTest::newRow("recovery") << Step(FastFlow::Recovery{}) << true << false;
        QTest::newRow("keeperSetup email")
            << Step(FastFlow::KeeperSetup{Stage::Email}) << true << true;
        QTest::newRow("keeperSetup password")
            << Step(FastFlow::KeeperSetup{Stage::Password}) << true << true;
        QTest::newRow("keeperSetup added")
            << Step(FastFlow::KeeperSetup{Stage::Added}) << true << true;
        QTest::newRow("fasting") << Step(FastFlow::Fasting{fast}) << false << false;
        QTest::newRow("fastOver") << Step(FastFlow::FastOver{fast, kCode}) << false << false;
        QTest::newRow("canceled") << Step(FastFlow::Canceled{kCode}) << false << false;
    }
    void stepsInTitleBar() {
        QFETCH(Step, step);
        QFETCH(bool, withoutTyping);
        QFETCH(bool, whileTyping);
        test::FlowFixture f;
        f.flow.setStep(step);
        QCOMPARE(f.flow.stepsInTitleBar(), withoutTyping);

        // The signal is expected only when typing really flips the value. For example, GetReady
        // goes from true to false and gives one signal, while Fasting stays false and gives none.
        QSignalSpy moved(&f.flow, &FastFlow::stepsInTitleBarChanged);
        f.flow.setTyping(FastFlow::Typing{QStringLiteral("Typing your passcode"), 1, 3});
        QCOMPARE(f.flow.stepsInTitleBar(), whileTyping);
        // Reading through the property system confirms that the Q_PROPERTY reports the same value
        // as the getter.
        QCOMPARE(f.flow.property("stepsInTitleBar").toBool(), whileTyping);
        QCOMPARE(moved.count(), withoutTyping == whileTyping ? 0 : 1);
    }

    // Each row says what a view should read for a step. The code is empty when the step has none
    // or holds nullopt. The keeper stage reads Stage::Email for every step that carries no stage.
    void stepPayloadIsReadableByViews_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<FastFlow::StepKind>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("hasFast");
        QTest::addColumn<FastFlow::KeeperStage>("stage");
        const auto fast = test::sampleFast();
        QTest::newRow("getReady") << Step(FastFlow::GetReady{}) << FastFlow::StepKind::GetReady
                                  << QString() << false << Stage::Email;
        QTest::newRow("keeperSetup")
            << Step(FastFlow::KeeperSetup{Stage::Added}) << FastFlow::StepKind::KeeperSetup
            << QString() << false << Stage::Added;
        QTest::newRow("fasting") << Step(FastFlow::Fasting{fast}) << FastFlow::StepKind::Fasting
                                 << QString() << true << Stage::Email;
        QTest::newRow("fastOver, no code yet")
            << Step(FastFlow::FastOver{fast, std::nullopt}) << FastFlow::StepKind::FastOver
            << QString() << true << Stage::Email;
        QTest::newRow("fastOver with code")
            << Step(FastFlow::FastOver{fast, kCode}) << FastFlow::StepKind::FastOver << kCode
            << true << Stage::Email;
        QTest::newRow("canceled") << Step(FastFlow::Canceled{kCode}) << FastFlow::StepKind::Canceled
                                  << kCode << false << Stage::Email;
    }
    void stepPayloadIsReadableByViews() {
        QFETCH(Step, step);
        QFETCH(FastFlow::StepKind, kind);
        QFETCH(QString, code);
        QFETCH(bool, hasFast);
        QFETCH(FastFlow::KeeperStage, stage);
        test::FlowFixture f;
        f.flow.setStep(step);
        // Only property() on a const QObject& is used, so each value is reached through the
        // meta-object, the way a view reads it.
        const QObject& view = f.flow;
        QCOMPARE(view.property("stepKind").value<FastFlow::StepKind>(), kind);
        QCOMPARE(view.property("stepCode").toString(), code);
        QCOMPARE(view.property("keeperStage").value<FastFlow::KeeperStage>(), stage);
        QCOMPARE(view.property("hasRunningFast").toBool(), hasFast);
        // Without a running fast, the end moment must be an invalid QDateTime, and the other fast
        // fields are not checked.
        if (!hasFast) {
            QVERIFY(!view.property("runningFastEndsAt").toDateTime().isValid());
            return;
        }
        const auto fast = test::sampleFast();
        QCOMPARE(view.property("runningFastName").toString(), fast.name);
        QCOMPARE(view.property("runningFastDevice").value<FastFlow::Device>(), fast.device);
        // Dereferences fast.note, so the sample fast has to carry a note.
        QCOMPARE(view.property("runningFastNote").toString(), *fast.note);
        QCOMPARE(view.property("runningFastStartedAt").toDateTime(), fast.startedAt);
        QCOMPARE(view.property("runningFastEndsAt").toDateTime(), fast.endsAt);
    }

    // StepKind must have exactly one key per Step alternative, and stepKind() must map a case to
    // the key with its own name. Two cases are checked by name.
    void stepKindsMatchTheirCases() {
        const QMetaEnum kinds = QMetaEnum::fromType<FastFlow::StepKind>();
        QCOMPARE(kinds.keyCount(), int(std::variant_size_v<Step>));
        test::FlowFixture f;
        f.flow.setStep(FastFlow::Canceled{kCode});
        QCOMPARE(QByteArray(kinds.valueToKey(int(f.flow.stepKind()))), QByteArray("Canceled"));
        f.flow.setStep(FastFlow::RecoveryCheck{});
        QCOMPARE(QByteArray(kinds.valueToKey(int(f.flow.stepKind()))), QByteArray("RecoveryCheck"));
    }
};

QTEST_GUILESS_MAIN(FastFlowStepTest)
#include "FastFlowStepTest.moc"
