#pragma once

#include "fast/FastFlow.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vt {

// The looks a keeper row can take.
namespace RowLook {
Q_NAMESPACE
QML_ELEMENT
enum class Tone { Dim, Brass, Text };
Q_ENUM_NS(Tone)
enum class Bottom { Nothing, CountdownText, ProgressBar, Button };
Q_ENUM_NS(Bottom)
} // namespace RowLook

// How one row of the keeper setup looks, from its index and the entry being worked on.
struct KeeperRowLook {
    using Tone = RowLook::Tone;
    using Bottom = RowLook::Bottom;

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
