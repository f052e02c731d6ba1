#pragma once

#include "updates/UpdateFramework.h"

#include <QString>

namespace vt::mac {

// Sparkle 2 as the update framework: its standard updater controller, started at once,
// with the app's delegate answering whether a check may run. Without a feed address
// (development and CI builds) there is nothing to check against and no controller.
class SparkleUpdateFramework final : public UpdateFramework {
public:
    explicit SparkleUpdateFramework(QString feedURL);
    std::unique_ptr<UpdateController> startController(UpdateCheckDelegate& delegate) override;

private:
    QString feedURL_;
};

} // namespace vt::mac
