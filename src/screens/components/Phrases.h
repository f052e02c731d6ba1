#pragma once

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace vt {

// The date phrases for QML, in the person's locale and time zone.
class Phrases : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString versionText READ versionText CONSTANT)

public:
    using QObject::QObject;

    [[nodiscard]] Q_INVOKABLE QString unlockLabel(const QDateTime& date,
                                                  const QDateTime& now) const;
    [[nodiscard]] Q_INVOKABLE QString timeLeft(const QDateTime& until, const QDateTime& from) const;
    // "Version 1.2 beta", from the build's version string.
    [[nodiscard]] QString versionText() const;
    // The text with its first character upper-cased ("Tomorrow, 9:30 PM").
    [[nodiscard]] Q_INVOKABLE QString capitalized(const QString& text) const;
};

} // namespace vt
