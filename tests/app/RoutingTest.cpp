#include "model/Routing.h"

#include <QtTest>

using namespace vt;
using Screen = Route::Screen;
using Kind = Auth::StateKind;

Q_DECLARE_METATYPE(RoutingInputs)
Q_DECLARE_METATYPE(RoutingDecision)

class RoutingTest : public QObject {
    Q_OBJECT
private slots:
    void picksOneScreen_data() {
        QTest::addColumn<RoutingInputs>("in");
        QTest::addColumn<RoutingDecision>("out");
        // {config, auth, automationChecking, allGranted, passcodeMayBeOnPhone}
        QTest::newRow("missing settings win over a session")
            << RoutingInputs{false, Kind::SignedIn, false, true, true}
            << RoutingDecision{Screen::ConfigMessage, false};
        QTest::newRow("missing settings while loading")
            << RoutingInputs{false, Kind::Loading, true, false, false}
            << RoutingDecision{Screen::ConfigMessage, false};
        QTest::newRow("restoring") << RoutingInputs{true, Kind::Loading, false, true, false}
                                   << RoutingDecision{Screen::Spinner, false};
        QTest::newRow("signed out") << RoutingInputs{true, Kind::SignedOut, false, true, false}
                                    << RoutingDecision{Screen::SignIn, false};
        QTest::newRow("signed out with a passcode on the phone: banner")
            << RoutingInputs{true, Kind::SignedOut, true, false, true}
            << RoutingDecision{Screen::SignIn, true};
        QTest::newRow("signed in, automation still checking")
            << RoutingInputs{true, Kind::SignedIn, true, false, false}
            << RoutingDecision{Screen::Spinner, false};
        QTest::newRow("signed in, all granted")
            << RoutingInputs{true, Kind::SignedIn, false, true, false}
            << RoutingDecision{Screen::FastFlow, false};
        QTest::newRow("signed in, a permission missing")
            << RoutingInputs{true, Kind::SignedIn, false, false, false}
            << RoutingDecision{Screen::Permissions, false};
        QTest::newRow("back after a forced sign-out: no banner once signed in")
            << RoutingInputs{true, Kind::SignedIn, false, true, true}
            << RoutingDecision{Screen::FastFlow, false};
    }
    void picksOneScreen() {
        QFETCH(RoutingInputs, in);
        QFETCH(RoutingDecision, out);
        const RoutingDecision got = route(in);
        QCOMPARE(got.screen, out.screen);
        QCOMPARE(got.expiredSignInBanner, out.expiredSignInBanner);
    }
};

QTEST_GUILESS_MAIN(RoutingTest)
#include "RoutingTest.moc"
