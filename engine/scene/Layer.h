#pragma once
#include "engine/scene/Node.h"

namespace engine {

/// \brief A full-screen container node: positioned by its bottom-left corner, the visible area's size.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    Layer() = default;
};

}  // namespace engine
