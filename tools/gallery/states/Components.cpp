/*
 * Registers one state that draws the standalone Components.qml page from the resources instead of
 * the main window.
 */
#include "Registry.h"

namespace vt::gallery {

void addComponentsStates(Registry& registry) {
    registry.push_back({QStringLiteral("components"),
                        {},
                        nullptr,
                        QUrl(QStringLiteral("qrc:/gallery/Components.qml"))});
}

} // namespace vt::gallery
