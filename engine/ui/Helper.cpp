/*
 * Finds nodes in a subtree by name or tag. The three searches differ only in the test they hand to
 * one shared iterative walk, which stops at the first match.
 */
#include "engine/ui/Helper.h"

#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

namespace {
// Depth-first in child order without recursion: hand-built trees may be deeper than the stack likes.
template <typename Match>
Node* seek(Node* root, Match&& match) {
    if (!root) return nullptr;
    std::vector<Node*> stack{root};
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        if (match(node)) return node;
        const std::vector<Node*>& children = node->getChildren();
        // Children are pushed in reverse so the first is popped next: for children A and B the
        // stack holds B, A, and A's whole subtree is searched before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}
}  // namespace

Widget* Helper::seekWidgetByName(Node* root, const std::string& name) {
    return static_cast<Widget*>(
        seek(root, [&](Node* n) { return n->getName() == name && dynamic_cast<Widget*>(n) != nullptr; }));
}

Widget* Helper::seekWidgetByTag(Node* root, int tag) {
    return static_cast<Widget*>(
        seek(root, [&](Node* n) { return n->getTag() == tag && dynamic_cast<Widget*>(n) != nullptr; }));
}

Node* Helper::seekNodeByName(Node* root, const std::string& name) {
    return seek(root, [&](Node* n) { return n->getName() == name; });
}

}  // namespace engine::ui
