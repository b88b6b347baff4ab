#pragma once
// What the menu and popup tests share: a tap on the middle of a node, and a target that records the
// completions a popup runs.

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Node.h"
#include "engine/testing/TestApp.h"

namespace menutest {

/// \brief The middle of `node` in world (design) points.
inline engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

/// \brief A finger down and up on the middle of `node`, as a player would tap it.
inline void tapNode(engine::testing::TestApp& app, const engine::Node* node) {
    app.tap(centreOf(node));
}

/// \brief Records which completion ran, with which node.
class Recorder : public engine::Ref {
public:
    void dismissed(engine::Node* node) { calls.push_back({"dismissed", node}); }
    void closed(engine::Node* node) { calls.push_back({"closed", node}); }
    void plain() { calls.push_back({"plain", nullptr}); }
    struct Call {
        std::string what;
        engine::Node* node;
    };
    std::vector<Call> calls;
};

}  // namespace menutest
