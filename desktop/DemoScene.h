#pragma once
#include "engine/scene/Scene.h"

/// \brief The demonstration scene the desktop shows until the game's own entry takes over: a gradient,
/// sprites from the placeholder pack that move, scale, fade, rotate, tint and flip, and a sprite
/// dropped wherever the player touches.
class DemoScene : public engine::Scene {
public:
    static DemoScene* create();
    DemoScene() = default;
    bool init() override;

private:
    void spawnAt(const engine::Vec2& p);
    int spawned_ = 0;
};
