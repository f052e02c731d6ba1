#include "platform/mac/SparkleUpdateFramework.h"
#include "updates/Updater.h"

#include <QtTest>

using namespace vt;

namespace {
class FixedAnswer final : public UpdateCheckDelegate {
public:
    explicit FixedAnswer(std::optional<UpdateRefusal> answer) : answer_(std::move(answer)) {}
    std::optional<UpdateRefusal> mayPerformUpdateCheck() override { return answer_; }

private:
    std::optional<UpdateRefusal> answer_;
};
} // namespace

// Sparkle hears the app's answer as an NSError; what it hears must be the refusal itself.
class UpdateBridgeTest : public QObject {
    Q_OBJECT
private slots:
    void aRefusalReachesSparkleAsTheAppsError() {
        FixedAnswer busy(Updater::refusal());
        const auto heard = mac::SparkleUpdateFramework::answerForSparkle(busy);
        QVERIFY(heard.has_value());
        QCOMPARE(heard->domain, QStringLiteral("Vantoria"));
        QCOMPARE(heard->code, 1);
        QCOMPARE(heard->description,
                 QStringLiteral("Finish or cancel the fast you're setting up first."));
    }

    void anAllowedCheckIsAllowed() {
        FixedAnswer idle(std::nullopt);
        QCOMPARE(mac::SparkleUpdateFramework::answerForSparkle(idle), std::nullopt);
    }

    void noFeedMeansNoController() {
        mac::SparkleUpdateFramework framework{QString()};
        const Updater updater(framework, false);
        QVERIFY(!updater.hasController());
        QVERIFY(!updater.canCheck());
    }
};

QTEST_GUILESS_MAIN(UpdateBridgeTest)
#include "UpdateBridgeTest.moc"
