#pragma once

#include "screens/ScreenRig.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

namespace vt::gallery {

// One picture: the window put into a state by `setup`, or a page of its own.
struct State {
    QString name;
    test::ScreenRig::Options options;
    std::function<void(test::ScreenRig&)> setup;
    QUrl page; // set: this QML page instead of the main window
};

using Registry = std::vector<State>;

// Every state of every group, in the order the groups add them.
Registry allStates();

} // namespace vt::gallery
