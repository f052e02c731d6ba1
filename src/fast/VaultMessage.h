#pragma once

#include "backend/Supabase.h"

#include <QString>

namespace vt::vault {

// The sentence shown for a failed vault request or access token.
[[nodiscard]] QString message(const Supabase::Failure& failure);

} // namespace vt::vault
