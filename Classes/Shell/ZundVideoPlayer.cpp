/*
 * Makes the shared player, a ZundVideoPlayerJni, under a lock so that racing first calls get one
 * object; after a failed allocation the next call tries again.
 */
#include "Shell/ZundVideoPlayer.h"

#include <mutex>
#include <new>

#include "Shell/ZundVideoPlayerJni.h"

namespace {
std::mutex _vpMutex;
ZundVideoPlayer* _vpInstance = nullptr;
}  // namespace

ZundVideoPlayer* ZundVideoPlayer::sharedVideoPlayer() {
    std::lock_guard<std::mutex> lock(_vpMutex);
    if (!_vpInstance) _vpInstance = new (std::nothrow) ZundVideoPlayerJni();
    return _vpInstance;
}

void ZundVideoPlayer::playVideo(const std::string&, const std::string&) {}

void ZundVideoPlayer::videoFinishedCallback() {}
