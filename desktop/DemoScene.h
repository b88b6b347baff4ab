#pragma once
#include "engine/scene/Scene.h"

/// \brief The demonstration scene the desktop shows until the game's own entry takes over: a gradient,
/// sprites from the placeholder pack that move, scale, fade, rotate, tint and flip, and a sprite
/// dropped wherever the player touches.
class DemoScene : public engine::Scene {
public:
    static DemoScene* create();
    bool init() override;

private:
    DemoScene() = default;
    void spawnAt(const engine::Vec2& p);
    int spawned_ = 0;
};
