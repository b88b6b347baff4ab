#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

class SpriteFrame;

/// \brief The frames of a flip-book animation (retained), how long each shows, and how often it loops.
class Animation : public Ref {
public:
    /// \brief Frames shown `delayPerFrame` seconds each, `loops` times over. Null frames are skipped
    /// and a negative delay is taken as zero (both logged).
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerFrame,
                                             unsigned int loops = 1);
    ~Animation() override;

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    unsigned int getLoops() const { return loops_; }
    /// \brief frames × delay × loops, in seconds.
    float getDuration() const;
    /// \brief When set, a sprite goes back to the frame it had once the animation stops.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

protected:
    Animation() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0.f;
    unsigned int loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
