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

    // What the updater's delegate hands Sparkle when asked whether a check may run: none
    // to allow it, else the error's domain, code and description.
    static std::optional<UpdateRefusal> answerForSparkle(UpdateCheckDelegate& delegate);

private:
    QString feedURL_;
};

} // namespace vt::mac
