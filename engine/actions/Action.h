#pragma once
#include "engine/core/Ref.h"

namespace engine {

class Node;

/// \brief Something that changes a node over time: moves, fades, calls back, or composes others.
///
/// The action manager starts it on a target, steps it once per frame with the frame's dt and stops
/// it when it is done or removed. Composite actions drive their children through `update(t)`.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    /// \brief A fresh copy that has not been started.
    virtual Action* clone() const = 0;
    /// \brief The action that undoes this one, or null (logged) when there is none.
    virtual Action* reverse() const;

    /// \brief True once the action has nothing left to do.
    virtual bool isDone() const;
    /// \brief Binds the action to `target` and captures its starting state.
    virtual void startWithTarget(Node* target);
    /// \brief Unbinds the action; it does nothing more until started again.
    virtual void stop();
    /// \brief Advances by `dt` seconds of frame time.
    virtual void step(float dt);
    /// \brief Applies progress `t` (0 at the start, 1 at the end; eases may go beyond).
    virtual void update(float t);

    /// \brief The node being changed now (null when not running).
    Node* getTarget() const { return target_; }
    /// \brief The node the action was last started on.
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;

private:
    int tag_ = INVALID_TAG;
};

}  // namespace engine
