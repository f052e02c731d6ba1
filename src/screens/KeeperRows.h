#pragma once

#include "fast/FastFlow.h"

#include <QString>

#include <optional>

namespace vt {

// How one row of the keeper setup looks, from its index and the entry being worked on.
struct KeeperRowLook {
    enum class Tone { Dim, Brass, Text };
    enum class Bottom { Nothing, CountdownText, ProgressBar, Button };

    bool done = false;
    bool active = false;
    Tone titleTone = Tone::Text;
    Bottom bottom = Bottom::Nothing;
    bool buttonPrimary = false;
    bool buttonEnabled = false;
    bool operator==(const KeeperRowLook&) const = default;

    // `countdown` is none while no typing run is under way.
    [[nodiscard]] static KeeperRowLook of(int index, int current, std::optional<int> countdown,
                                          bool hasButton, bool busy);
};

// The texts of the keeper setup screen.
namespace keeper_texts {
[[nodiscard]] QString title(FastFlow::KeeperStage stage);
[[nodiscard]] QString emailRowTitle(int current);
[[nodiscard]] QString passwordRowButton(int current); // empty: no button
[[nodiscard]] QString typingIn(int countdown);
} // namespace keeper_texts

} // namespace vt
