#pragma once
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

/// \brief Steps every running action once per frame. A running action retains its target.
///
/// Actions may be added or removed from inside another action's step (a call-function action that
/// stops its own node's actions, or removes the node) without harm. An action removed that way does
/// not step again, and one added during a frame takes its first step on the next frame.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    /// \brief Starts `action` on `target`; `paused` when the target is not running yet.
    void addAction(Action* action, Node* target, bool paused);
    /// \brief Stops every action of every target.
    void removeAllActions();
    /// \brief Stops every action of `target`.
    void removeAllActionsFromTarget(Node* target);
    /// \brief Stops one action (nothing when it is not running).
    void removeAction(Action* action);
    /// \brief Stops the first action of `target` with `tag`.
    void removeActionByTag(int tag, Node* target);
    /// \brief The first action of `target` with `tag`, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    /// \brief Actions of `target` not finished yet (started this frame included).
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    /// \brief Holds `target`'s actions where they are until `resumeTarget`.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    /// \brief Steps every action of every unpaused target by `dt`; finished actions are removed.
    void update(float dt);

private:
    struct Element;
    Element* find(const Node* target) const;
    /// \brief A fresh element from the pool (a new block of them when none is left).
    Element* newElement();
    /// \brief Gives an element back to the pool.
    void freeElement(Element* element);
    void deleteElementIfEmpty(Element* element);
    /// \brief Stops and drops one action, keeping the stepping loop's place right.
    void removeAt(Element* element, size_t index);
    /// \brief Deletes the elements left empty during a frame.
    void sweep();
    std::unordered_map<const Node*, Element*> targets_;
    std::vector<Element*> order_;  // insertion order, for a stable stepping order
    std::vector<Element*> dead_;   // scratch for sweep, kept to avoid reallocating
    // Elements live side by side in blocks, so that a frame steps through them as through an array.
    std::vector<std::unique_ptr<Element[]>> blocks_;
    std::vector<Element*> free_;    // pooled elements not in use, the next one to hand out last
    Element* current_ = nullptr;    // the element being stepped
    size_t currentIndex_ = 0;       // its next action to step this frame
    size_t currentLimit_ = 0;       // its actions that were there when the frame reached it
    Action* stepping_ = nullptr;    // the action whose step is running
    bool currentSalvaged_ = false;  // `stepping_` was removed during its own step
    bool updating_ = false;
    bool sweepNeeded_ = false;
};

}  // namespace engine
