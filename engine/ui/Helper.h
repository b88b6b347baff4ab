#pragma once
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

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
    /// \brief The widget called `name` when it is a `T`; otherwise null and an error line naming
    /// `layoutFile`, so a screen whose layout lacks a part says which.
    template <typename T>
    static T* seekWidgetOfType(Node* root, const std::string& name, const char* layoutFile) {
        T* found = dynamic_cast<T*>(seekWidgetByName(root, name));
        if (!found) ENGINE_LOG_ERROR("%s has no usable widget \"%s\"", layoutFile, name.c_str());
        return found;
    }
};

}  // namespace engine::ui
