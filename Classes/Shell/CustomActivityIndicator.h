#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Action;
class SpriteFrame;
class Texture2D;
}  // namespace engine

/// \brief The spinning "please wait" shown while a purchase is under way: a looping animation in the
/// middle of the screen over a dimmed copy of whatever is behind it.
///
/// The caller adds it on top of its screen and removes it from its parent when the answer arrives.
class CustomActivityIndicator : public engine::Sprite {
public:
    /// \brief An indicator centred on the visible area with its dimmer and animation running, or null
    /// when its art cannot be found.
    static CustomActivityIndicator* create();

    /// \brief A one-pixel texture of `color` at half alpha (128), to be stretched over `rect`.
    static engine::Texture2D* textureWithSizeAndColor(const engine::Rect& rect, const engine::Color3B& color);
    /// \brief A solid half-transparent rectangle of `color` the size of `rect`, anchored at its centre and
    /// placed at the rectangle's centre.
    static engine::Sprite* rectangleSpriteWithSize(const engine::Rect& rect, const engine::Color3B& color);

    /// \brief The frames the spinner cycles through, in order.
    const std::vector<engine::RefPtr<engine::SpriteFrame>>& getAnimationFrames() const { return frames_; }
    /// \brief The looping animation (running while the indicator is on screen).
    engine::Action* getLoopAction() const { return loop_.get(); }

    ~CustomActivityIndicator() override;

protected:
    CustomActivityIndicator() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    bool initIndicator();

    std::vector<engine::RefPtr<engine::SpriteFrame>> frames_;
    engine::RefPtr<engine::Action> loop_;
};
