#pragma once
#include <cstddef>
#include <string>

namespace engine {
class Node;
}

namespace engine::ui {

/// \brief Builds node trees from layout files (JSON; the format is described in LAYOUT_FORMAT.md
/// next to this header).
///
/// The game names layout files as it always has ("MainScene/MainScene.csb"); the file found under that
/// name through the search paths holds the JSON. Nothing in a file can crash the reader: a file that
/// is missing, is not JSON or has no usable root gives a logged error naming the file and null; a bad
/// field, an unknown type or field, a size out of range, too deep nesting or too many nodes is logged
/// (naming the file and the node's path) and left out, and the rest of the tree is still built.
class LayoutLoader {
public:
    /// \brief Nodes deeper than this (the root is level 1) are left out.
    static constexpr int MAX_DEPTH = 64;
    /// \brief Nodes beyond this many in one file are left out.
    static constexpr size_t MAX_NODES = 20000;
    /// \brief Files larger than this are refused.
    static constexpr size_t MAX_FILE_BYTES = 8u << 20;
    /// \brief Largest width or height a node may be given.
    static constexpr float MAX_EXTENT = 16384.f;
    /// \brief Largest position coordinate (either sign).
    static constexpr float MAX_COORDINATE = 1.0e6f;

    /// \brief The tree of the layout file `file` (autoreleased), or null (logged) when unusable.
    static Node* createNode(const std::string& file);
    /// \brief Like `createNode` for JSON text already in memory; `name` is used in messages.
    static Node* createNodeFromString(const std::string& text, const std::string& name);
};

}  // namespace engine::ui
