#pragma once

#include "fast/FastFlow.h"

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vt {

// The unlock sheet's private copy of the unlock moment; Done writes it back and counts
// as the person's pick even when unchanged.
class UnlockDraft : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime unlockAt READ unlockAt WRITE setUnlockAt NOTIFY unlockAtChanged)

public:
    using QObject::QObject;

    [[nodiscard]] QDateTime unlockAt() const { return unlockAt_; }
    void setUnlockAt(const QDateTime& unlockAt);

    Q_INVOKABLE void load(vt::FastFlow* flow);
    Q_INVOKABLE void save(vt::FastFlow* flow) const;

signals:
    void unlockAtChanged();

private:
    QDateTime unlockAt_;
};

} // namespace vt
