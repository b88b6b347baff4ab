#pragma once
#include "engine/scene/Scene.h"

/// \brief The demonstration scenes the desktop shows until the game's own entry takes over.
///
/// The sprite demo: a gradient, sprites from the placeholder pack that move, scale, fade, rotate, tint
/// and flip, and a sprite dropped wherever the player touches. The widget sampler: the sampler layout
/// (buttons, labels in both font kinds, a loading bar, a page view) with fire and explosion particles.
class DemoScene : public engine::Scene {
public:
    enum class Kind { Sprites, Sampler };
    static DemoScene* create(Kind kind = Kind::Sprites);
    DemoScene() = default;
    bool initWithKind(Kind kind);

private:
    bool initSprites();
    bool initSampler();
    void spawnAt(const engine::Vec2& p);
    int spawned_ = 0;
};
