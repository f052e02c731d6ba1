#pragma once

#include "automation/MacServices.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vt {

// Asks the Mac whether iPhone Mirroring is running, for the get-ready screen's watch.
// Made by whoever builds the window; the Mac services must outlive it.
class MirroringProbe : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application hands the screens its Mac services.")

public:
    explicit MirroringProbe(MacServices& mac, QObject* parent = nullptr)
        : QObject(parent), mac_(mac) {}

    [[nodiscard]] bool mirroringRunning() const;

private:
    MacServices& mac_;
};

} // namespace vt
