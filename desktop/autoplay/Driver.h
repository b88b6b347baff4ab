#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Scene.h"

class DesktopAutoplay;

namespace autoplay {

/// \brief What the bot knows of one screen: how to recognise it, where to touch, what to print.
///
/// The loop (`DesktopAutoplay`) hears when the running scene changes and then asks every driver, in
/// the list's order, whether it recognises the new scene; on each frame it asks those that did to play,
/// in the same order, until one takes the frame. A driver touches only as a player would, through the
/// bot's finger (`DesktopAutoplay::tap`, `drag`, `press`), and reports through the bot (`shoot`, `say`).
///
/// A new screen's driver is one file in `desktop/autoplay/` defining `make<Name>()` and one line in
/// the list in `Drivers.cpp`.
class Driver {
public:
    virtual ~Driver() = default;
    /// \brief The screen's name as screenshots spell it: lower case, words joined by "-" ("round",
    /// "popup-welcome").
    virtual const char* name() const = 0;
    /// \brief The running scene is now `scene` (never null, never a fade): true when this driver's
    /// screen is on it, or may come on it (an overlay). Called once per change, so it may search the
    /// tree; a driver that says no is not asked to play until the next change.
    virtual bool recognise(engine::Scene* scene, DesktopAutoplay& bot) = 0;
    /// \brief One frame on a scene this driver recognised. True when it took the frame (the drivers
    /// after it wait for the next one); false when its screen is not showing now.
    virtual bool play(DesktopAutoplay& bot) = 0;
};

/// \brief Every driver, in the order the loop asks them: overlays first, then the screens.
std::vector<std::unique_ptr<Driver>> makeDrivers();

/// \brief The first node of type T under `root` (depth first, in child order), or null. For
/// `recognise`, which runs once per scene change; never call it every frame.
template <typename T>
T* findFirst(engine::Node* root) {
    if (!root) return nullptr;
    for (engine::Node* child : root->getChildren()) {
        if (auto* hit = dynamic_cast<T*>(child)) return hit;
        if (T* deeper = findFirst<T>(child)) return deeper;
    }
    return nullptr;
}

}  // namespace autoplay
