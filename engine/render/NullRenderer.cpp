/*
 * Keeps running tallies of the command lists it is given and a settable frame size, without
 * touching a pixel; a refused size leaves the earlier one standing.
 */
#include "engine/render/NullRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/DrawList.h"

namespace engine {

void NullRenderer::render(const DrawList& list, const Size& designVisibleSize) {
    lastCommands_ = list.size();
    totalCommands_ += list.size();
    lastVisible_ = designVisibleSize;
    ++frames_;
}

bool NullRenderer::setFrameSize(const Size& frame) {
    if (frame.width < 1.f || frame.height < 1.f) {
        ENGINE_LOG_ERROR("NullRenderer: frame size %gx%g refused", frame.width, frame.height);
        return false;
    }
    frame_ = frame;
    return true;
}

}  // namespace engine
