#pragma once

#include "fast/FastFlow.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vt {

// The device sheet's private copy of the flow's device, name and note. Nothing reaches
// the flow before save(); the name keeps 60 characters and the note 200 (as a person
// counts them).
class DeviceDraft : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vt::FastFlow::Device device READ device WRITE setDevice NOTIFY deviceChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(QString namePlaceholder READ namePlaceholder NOTIFY deviceChanged)

public:
    static constexpr int kNameLimit = 60;
    static constexpr int kNoteLimit = 200;

    using QObject::QObject;

    [[nodiscard]] FastFlow::Device device() const { return device_; }
    void setDevice(FastFlow::Device device);
    [[nodiscard]] QString name() const { return name_; }
    void setName(const QString& name);
    [[nodiscard]] QString note() const { return note_; }
    void setNote(const QString& note);
    [[nodiscard]] QString namePlaceholder() const;

    Q_INVOKABLE void load(vt::FastFlow* flow);
    Q_INVOKABLE void save(vt::FastFlow* flow) const;

signals:
    void deviceChanged();
    void nameChanged();
    void noteChanged();

private:
    FastFlow::Device device_ = FastFlow::Device::Iphone;
    QString name_;
    QString note_;
};

} // namespace vt
