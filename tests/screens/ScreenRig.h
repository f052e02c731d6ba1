#pragma once

#include "account/MemoryStore.h"
#include "backend/Supabase.h"
#include "model/AppModel.h"
#include "screens/MirroringProbe.h"
#include "screens/ScreenClock.h"
#include "support/ScriptedTransport.h"
#include "support/VirtualClock.h"
#include "support/mac/FakeMac.h"
#include "updates/FeedUpdateFramework.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

namespace vt::test {

// The real window on real model objects: a scripted server, a virtual clock and a fake
// Mac. Shared by the screen tests and the gallery.
class ScreenRig {
public:
    struct Options {
        bool configComplete = true;
        bool devBuild = false; // a development build has no update controller
        bool accessibility = true;
        int automationStatus = 0; // 0 granted, -1743 denied, -1744 would ask
    };

    // The date every rig starts at: Tuesday 10 March 2026, 17:00 UTC.
    static QDateTime startMoment();

    ScreenRig();
    explicit ScreenRig(Options options);
    ~ScreenRig();

    // Loads the main window; the session restore and the first permission check have run.
    QQuickWindow* load();

    // Signs in as `email` through the session, as a verified code does.
    void signIn(const QString& email = QStringLiteral("me@example.com"));
    // Signs in, then puts the fast flow on `step` and lets the window show it.
    void signInAt(FastFlow::Step step, const QString& email = QStringLiteral("me@example.com"));
    // Clicks the button of that name and lets the click's work run; false when there is
    // no such button.
    bool click(const QString& name);
    // Types `text` into the focused item, one key event a character; then a key.
    void type(const QString& text);
    void key(Qt::Key key);
    // Lets queued work and `seconds` of virtual time pass.
    void pass(int seconds = 0);

    [[nodiscard]] AppModel& model() const { return *model_; }
    [[nodiscard]] QQuickWindow* window() const { return window_; }
    // The one item or object of that name in the window (menus and dialogs included).
    [[nodiscard]] QObject* find(const QString& name) const;
    template <typename T> T* find(const QString& name) const {
        return qobject_cast<T*>(find(name));
    }

    VirtualClock clock{startMoment()};
    ScriptedTransport transport;
    Supabase supabase{transport, QStringLiteral("https://backend.test"), QStringLiteral("anon")};
    MemoryStore store;
    FakeMac mac;

private:
    // Until the Automation reading under way has come back from its thread.
    void waitForAutomationReading();
    FeedUpdateFramework updates_{transport, QStringLiteral("https://updates.test/feed.json"),
                                 QStringLiteral("1.0")};
    std::unique_ptr<AppModel> model_;
    ScreenClock screenClock_{clock};
    MirroringProbe probe_{mac};
    QQmlApplicationEngine engine_;
    QQuickWindow* window_ = nullptr;
};

} // namespace vt::test
