#pragma once

#include "Keys.h"

#include <string>

// The keys of a project whose secret is 40 times 's', for the targets that
// check tokens.
inline const vt::server::Keys& projectKeys() {
    static const auto made = vt::server::Keys::fromSecret(std::string(40, 's'));
    return made;
}
