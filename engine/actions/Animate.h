#pragma once
#include "engine/actions/ActionInterval.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;

/// \brief Plays an animation on a sprite: frame i shows from time i × delay.
///
/// On a node that is not a sprite it does nothing (logged).
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    ~Animate() override;

    Animate* clone() const override;
    /// \brief The frames played backwards.
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    Animation* getAnimation() const { return animation_.get(); }

protected:
    Animate() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    RefPtr<Animation> animation_;
    Sprite* sprite_ = nullptr;
    RefPtr<SpriteFrame> original_;
    long shown_ = -1;  // index (over all loops) of the frame on screen
};

}  // namespace engine
