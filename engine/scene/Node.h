#pragma once
// Node: the scene-graph element every visible thing derives from.
//
// Sections: creation and tree · geometry and transforms · appearance · actions · schedules ·
// life cycle · drawing.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/AffineTransform.h"
#include "engine/core/Callback.h"
#include "engine/core/Color.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"

namespace engine {

class Action;
class DrawList;
class Scene;

/// \brief An element of the scene graph: children with z-order, tag and name; a transform; an
/// appearance; its own actions and schedules.
///
/// Children are retained by their parent. Children with a negative local z-order are drawn before
/// their parent, the rest after it; equal z-orders keep their order of arrival.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    /// \brief A plain node.
    static Node* create();
    ~Node() override;

    /// \brief Initialises an empty node; subclasses chain to it.
    virtual bool init();

    // ---- creation and tree ------------------------------------------------------------------

    /// \brief Adds a child (retained) with its z-order, tag and name. A child that already has a
    /// parent, or null, is refused with a log line.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    /// \brief Removes a child; `cleanup` also stops its actions and schedules.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    /// \brief Leaves the parent (safe to call from the node's own action or callback).
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    /// \brief Changes a child's z-order.
    void reorderChild(Node* child, int localZOrder);

    Node* getParent() const { return parent_; }
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    /// \brief First direct child with this tag, or null.
    Node* getChildByTag(int tag) const;
    /// \brief First direct child with this name, or null (containers that hold their children in an
    /// inner node, such as scroll views, look there).
    virtual Node* getChildByName(const std::string& name) const;
    /// \brief Typed form of `getChildByName` (null when absent or of another type).
    template <typename T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    /// \brief Follows a path of names separated by '/' ("popupBG/okButton"); null when any step is missing.
    Node* findByPath(const std::string& path) const;
    /// \brief Depth-first search of the whole subtree for a name; null when absent.
    Node* findDescendantByName(const std::string& name) const;
    /// \brief The scene this node is in, or null.
    Scene* getScene() const;

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int getLocalZOrder() const { return localZOrder_; }
    /// \brief Sets the z-order among siblings (re-sorts the parent's children on the next draw).
    void setLocalZOrder(int z);
    /// \brief Arbitrary game pointer carried by the node (not owned).
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }

    // ---- geometry and transforms ------------------------------------------------------------

    const Vec2& getPosition() const { return position_; }
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    /// \brief Position as a fraction of the parent's content size (applied when set).
    void setNormalizedPosition(const Vec2& fraction);

    const Vec2& getAnchorPoint() const { return anchor_; }
    virtual void setAnchorPoint(const Vec2& anchor);
    /// \brief The anchor in points (anchor × content size).
    Vec2 getAnchorPointInPoints() const;
    /// \brief When set, the node's position names its bottom-left corner whatever its anchor
    /// (scenes and layers).
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size);

    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setScale(float scale);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    /// \brief Rotation in degrees, clockwise.
    float getRotation() const { return rotation_; }
    virtual void setRotation(float degrees);

    /// \brief Transform from this node's space to its parent's.
    const AffineTransform& getNodeToParentTransform() const {
        if (transformDirty_) updateNodeToParentTransform();
        return transform_;
    }
    /// \brief Transform from this node's space to world (scene) space.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// \brief Like `convertToNodeSpace` but measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    /// \brief The content rectangle in the parent's space.
    virtual Rect getBoundingBox() const;

    // ---- appearance --------------------------------------------------------------------------

    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible);
    uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(uint8_t opacity);
    const Color3B& getColor() const { return color_; }
    virtual void setColor(const Color3B& color);
    /// \brief Opacity and colour after the parents' cascades.
    uint8_t getDisplayedOpacity() const { return displayed_.opacity; }
    const Color3B& getDisplayedColor() const { return displayed_.color; }
    /// \brief The displayed colour and opacity together, as a quad's corners take them.
    Color4B getDisplayedColor4B() const {
        Color4B c;
        std::memcpy(static_cast<void*>(&c), &displayed_, sizeof c);
        return c;
    }
    /// \brief When on, this node's opacity (colour) multiplies into its children's (off by default).
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // ---- actions ------------------------------------------------------------------------------

    /// \brief Starts an action on this node (it runs once the node is in the running scene).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // ---- schedules ----------------------------------------------------------------------------

    /// \brief Calls `update(dt)` every frame while the node runs.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    /// \brief Per-frame step; does nothing unless overridden.
    virtual void update(float dt);
    /// \brief Calls `selector(dt)` every `interval` seconds (0: every frame), `repeat` more times
    /// after the first (REPEAT_FOREVER by default), first after `delay`.
    void schedule(SEL_SCHEDULE selector, float interval = 0.f);
    void schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay);
    void schedule(std::function<void(float)> callback, float interval, const std::string& key);
    void schedule(std::function<void(float)> callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    /// \brief Calls once after `delay` seconds.
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(SEL_SCHEDULE selector);
    void unschedule(const std::string& key);
    bool isScheduled(SEL_SCHEDULE selector) const;
    bool isScheduled(const std::string& key) const;
    /// \brief Removes every schedule of this node (the update too).
    void unscheduleAllCallbacks();

    /// \brief Pauses this node's actions, schedules and touch listeners (not its children's).
    virtual void pause();
    /// \brief Resumes what `pause` stopped.
    virtual void resume();
    bool isPaused() const { return paused_; }

    // ---- life cycle ---------------------------------------------------------------------------

    /// \brief Called when the node enters the running scene (children after their parent).
    virtual void onEnter();
    /// \brief Called once a transition into the node's scene has finished.
    virtual void onEnterTransitionDidFinish();
    /// \brief Called when a transition out of the node's scene starts.
    virtual void onExitTransitionDidStart();
    /// \brief Called when the node leaves the running scene.
    virtual void onExit();
    /// \brief Stops every action and schedule of the node and its children.
    virtual void cleanup();
    /// \brief True between `onEnter` and `onExit`.
    bool isRunning() const { return running_; }

    // ---- drawing ------------------------------------------------------------------------------

    /// \brief Visits the subtree: children below, self, children above; skipped when invisible.
    virtual void visit(DrawList& list, const AffineTransform& parentToWorld, bool parentDirty);
    /// \brief Adds this node's own quads (nothing for a plain node).
    virtual void draw(DrawList& list, const AffineTransform& nodeToWorld);
    /// \brief Bumped whenever the z-order of any node changes, so touch dispatch can re-sort.
    static uint64_t globalOrderGeneration();
    /// \brief Sorts the children by (z-order, order of arrival) when something changed; cheap otherwise.
    void sortAllChildren();
    /// \brief Order in which this node was last visited (higher is drawn later, i.e. in front).
    uint32_t getVisitOrder() const { return visitOrder_; }

    Node();

protected:
    /// \brief Recomputes displayed opacity/colour for this subtree from the parent's values.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    // Works out `transform_` from position, rotation, scale and anchor.
    void updateNodeToParentTransform() const;
    void markTransformDirty() {
        transformDirty_ = true;
        worldDirty_ = true;
    }

private:
    /// \brief Works out the world transform from the parent's (and the node's own when it changed).
    void updateWorldTransform(const AffineTransform& parentToWorld);
    /// \brief The part of `visit` for a node with children: below, self, above.
    void visitWithChildren(DrawList& list, bool dirty);
    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool cleanup);

    // What a frame reads comes first, grouped by who reads it, so that a frame touches as few cache
    // lines of a node as it can. Beside the object header: what actions change every frame (position,
    // scale, rotation, opacity and the flags they raise) and what the visit reads first.
    Vec2 position_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    // Colour then opacity, laid out as a Color4B: a quad's corners take the four bytes in one read.
    struct Displayed {
        Color3B color;
        uint8_t opacity = 255;
    } displayed_;
    static_assert(sizeof(Displayed) == sizeof(Color4B) &&
                  offsetof(Displayed, opacity) == offsetof(Color4B, a));
    uint8_t opacity_ = 255;
    mutable bool transformDirty_ = true;
    bool worldDirty_ = true;
    bool worldIsLocal_ = false;  // the parent sits at the world's origin: the world transform is transform_
    bool visible_ = true;
    bool cascadeOpacity_ = false;
    bool ignoreAnchor_ = false;
    int localZOrder_ = 0;
    uint32_t visitOrder_ = 0;
    // Then the tree and what a changed transform is worked out into.
    std::vector<Node*> children_;
    mutable AffineTransform transform_;
    Vec2 anchorInPoints_;  // anchor_ × contentSize_, kept as either changes
    Node* parent_ = nullptr;
    AffineTransform worldTransform_;  // when not worldIsLocal_

    // What frames do not read.
    Vec2 anchor_;
    Size contentSize_;
    Color3B color_;
    bool cascadeColor_ = false;
    bool childrenOrderDirty_ = false;
    bool running_ = false;
    bool paused_ = false;
    bool updateScheduled_ = false;
    uint32_t orderOfArrival_ = 0;
    int updatePriority_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;
    void* userData_ = nullptr;
};

}  // namespace engine
