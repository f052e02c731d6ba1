/*
 * Declares the QML element that reports whether iPhone Mirroring is running. The clock and probe
 * are held as QPointers, so either can be destroyed without leaving a dangling pointer, and
 * polling waits for componentComplete.
 */
#pragma once

#include "screens/MirroringProbe.h"
#include "screens/ScreenClock.h"
#include "screens/components/Repeater.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace vt {

// Whether iPhone Mirroring is running: asked when the watch comes on screen and then
// once a second until it goes.
class MirroringWatch : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(vt::ScreenClock* clock READ clock WRITE setClock NOTIFY inputChanged)
    Q_PROPERTY(vt::MirroringProbe* probe READ probe WRITE setProbe NOTIFY inputChanged)
    Q_PROPERTY(bool open READ open NOTIFY openChanged)

public:
    // One poll a second, not aligned to the wall clock, so a change in Mirroring can take up to
    // this long to show in `open`.
    static constexpr std::chrono::milliseconds kPollInterval{1000};

    explicit MirroringWatch(QObject* parent = nullptr);

    [[nodiscard]] ScreenClock* clock() const { return clock_; }
    void setClock(ScreenClock* clock);
    [[nodiscard]] MirroringProbe* probe() const { return probe_; }
    void setProbe(MirroringProbe* probe);
    [[nodiscard]] bool open() const { return open_; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void inputChanged();
    void openChanged();

private:
    void restart();
    void ask();

    Repeater repeater_;
    QPointer<ScreenClock> clock_;
    QPointer<MirroringProbe> probe_;
    // False until componentComplete, so property writes during QML construction do not start
    // polling.
    bool complete_ = false;
    bool open_ = false;
};

} // namespace vt
