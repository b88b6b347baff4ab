#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class Button;
}

/// \brief The button that offers the Facebook link on the screens showing the leaderboards: "CONNECT
/// TO FACEBOOK!" over "Earn N" and a coin, N being the link's coin reward.
class FBConnectButton {
public:
    /// \brief The button's name, by which its screen tells its touches apart.
    static constexpr const char* kName = "fbConnectButton";
    static constexpr const char* kImage = "RoundComplete/fbConnectBtn.png";
    static constexpr const char* kFont = "Fonts/vecna/Vecna.ttf";

    /// \brief A new button, anchored at its bottom centre for its screen to place, its touches going to
    /// `handler` on `target`; null when its image cannot be loaded.
    static engine::ui::Button* create(engine::Ref* target, engine::ui::Widget::SEL_TouchEvent handler);
};
