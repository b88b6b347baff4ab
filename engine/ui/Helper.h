#pragma once
#include <string>

namespace engine {
class Node;
}

namespace engine::ui {

class Widget;

/// \brief Searches of widget trees loaded from layout files.
class Helper {
public:
    /// \brief The first widget called `name` in `root`'s subtree (root included), depth-first in child
    /// order; null when there is none. Nodes that are not widgets are searched through, not matched.
    static Widget* seekWidgetByName(Node* root, const std::string& name);
    /// \brief Like `seekWidgetByName`, matching the tag.
    static Widget* seekWidgetByTag(Node* root, int tag);
    /// \brief The first node of any kind called `name` in the subtree (root included), depth-first.
    static Node* seekNodeByName(Node* root, const std::string& name);
};

}  // namespace engine::ui
