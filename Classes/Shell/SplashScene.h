#pragma once
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

/// \brief The studio logo on white for four seconds, then a half-second fade through black.
class SplashScene : public engine::Layer {
public:
    /// \brief A plain scene holding one splash layer.
    static engine::Scene* createScene();
    static SplashScene* create();
    SplashScene() = default;
    bool init() override;

    /// \brief The white rectangle over the visible area, the centred logo, and the 4 s wait.
    void initBGElements();
    /// \brief Replaces the running scene with the loading scene through a 0.5 s fade via black.
    void dismissSplashScene();
};
