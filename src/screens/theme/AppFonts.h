#pragma once

#include <QStringList>

namespace vt {

// The app's own type, shipped in its resources so the window looks like its pictures:
// Inter in the weights the screens use, and "Vantoria Text": Inter whose bold is
// SemiBold, for styled text (whose emphasis can only be bold), and "Vantoria Digits":
// Inter Medium with equal-width digits, for the code field. On macOS the screens keep
// the system font.
struct AppFonts {
    // The resource paths of the faces: Inter regular to bold, then the derived ones.
    static QStringList faces();
    // Loads the faces and makes Inter the application font. False when a face is
    // missing from the resources (the application font is then left alone).
    static bool use();
};

} // namespace vt
