/*
 * Models music as two flags and makes no sound: music counts as playing when it has been started
 * and is not paused, while effects are reduced to a counter that supplies non-zero ids.
 */
#include "engine/audio/NullAudioBackend.h"

namespace engine {

void NullAudioBackend::playMusic(const std::string&, bool) {
    hasMusic_ = true;
    paused_ = false;
}
void NullAudioBackend::stopMusic() {
    hasMusic_ = false;
    paused_ = false;
}
void NullAudioBackend::pauseMusic() {
    // Pausing with no music must leave no trace, so the flag is set only when there is something
    // to pause.
    if (hasMusic_) paused_ = true;
}
void NullAudioBackend::resumeMusic() {
    paused_ = false;
}
bool NullAudioBackend::isMusicPlaying() const {
    return hasMusic_ && !paused_;
}
unsigned NullAudioBackend::playEffect(const std::string&, bool) {
    if (++nextEffect_ == 0) ++nextEffect_;  // 0 means "nothing played"
    return nextEffect_;
}
void NullAudioBackend::stopEffect(unsigned) {}
void NullAudioBackend::stopAllEffects() {}
void NullAudioBackend::preloadEffect(const std::string&) {}
void NullAudioBackend::unloadEffect(const std::string&) {}
void NullAudioBackend::setMusicVolume(float) {}
void NullAudioBackend::setEffectsVolume(float) {}

}  // namespace engine
