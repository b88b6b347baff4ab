#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

/// \brief Steps every running action once per frame. A running action retains its target.
///
/// Actions may be added or removed from inside another action's step (a call-function action that
/// stops its own node's actions, or removes the node) without harm.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    /// \brief Starts `action` on `target`; `paused` when the target is not running yet.
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    /// \brief Steps every action of every unpaused target by `dt`; finished actions are removed.
    void update(float dt);

private:
    struct Element;
    Element* find(const Node* target) const;
    void deleteElementIfEmpty(Element* element);
    std::unordered_map<const Node*, Element*> targets_;
    std::vector<Element*> order_;  // insertion order, for a stable stepping order
    Element* current_ = nullptr;
    bool currentSalvaged_ = false;
};

}  // namespace engine
