#pragma once
#include "engine/scene/Node.h"

namespace engine {

/// \brief The root of a node tree shown by the director; covers the visible area.
class Scene : public Node {
public:
    /// \brief An empty scene the size of the visible area.
    static Scene* create();
    bool init() override;

    Scene() = default;
};

}  // namespace engine
